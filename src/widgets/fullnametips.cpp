/*
 * Shows an entry's or a box's whole text as its tool tip while the control cuts that text.
 * showFullNamesAsTips puts a FullNameTips filter on the widget that receives the tool-tip events:
 * a view's viewport, an editable drop-down's line edit, or else the control itself. On each
 * ToolTip event the filter measures the text, through cutEntry for item views and cutText for line
 * edits. A cut text is shown together with the control's own tip. Otherwise the event passes on,
 * and the control's usual tip appears.
 */
#include "widgets/fullnametips.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QComboBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QStyleOptionViewItem>
#include <QToolTip>

namespace qel {

namespace {

QString withOwnTip(const QString& name, const QWidget& control)
{
    // The control's own tip goes below the name, after a line break.
    return control.toolTip().isEmpty() ? name : name + QLatin1Char('\n') + control.toolTip();
}

// The entry under the pointer, when the view cuts its text: its whole text and where it stands.
bool cutEntry(const QAbstractItemView& view, const QPoint& at, QString* text, QRect* where)
{
    const QModelIndex index = view.indexAt(at);
    if (!index.isValid())
        return false;
    const QString shown = index.data(Qt::DisplayRole).toString();
    // The tip is for reading the name: without the blanks that indent a folder list's entries.
    *text = shown.trimmed();
    if (text->isEmpty())
        return false;
    const QRect rect = view.visualRect(index);
    QStyleOptionViewItem option;
    option.initFrom(view.viewport());
    option.font = view.font();
    option.fontMetrics = view.fontMetrics();
    option.rect = rect;
    // A view with no valid icon size is measured as though its icons were 16 by 16.
    option.decorationSize = view.iconSize().isValid() ? view.iconSize() : QSize(16, 16);
    option.features = QStyleOptionViewItem::HasDisplay;
    if (index.data(Qt::CheckStateRole).isValid())
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
    if (index.data(Qt::DecorationRole).isValid())
        option.features |= QStyleOptionViewItem::HasDecoration;
    option.text = shown;
    const QAbstractItemDelegate* delegate = view.itemDelegateForIndex(index);
    const int needed = delegate != nullptr ? delegate->sizeHint(option, index).width()
                                           : view.fontMetrics().horizontalAdvance(shown);
    // What of the entry the list shows: it may run under the list's right edge.
    const QRect visible = rect.intersected(view.viewport()->rect());
    *where = visible;
    // For example, an entry whose rect starts at 0 in a viewport 100 wide, with visible.right() at
    // 99, is cut when it needs more than 100, say 120.
    return rect.left() + needed > visible.right() + 1;
}

bool cutText(const QLineEdit& box)
{
    // A contents rect 100 wide leaves room for 92.
    const QRect room = box.contentsRect().adjusted(4, 0, -4, 0); // the box's own text margins
    return box.fontMetrics().horizontalAdvance(box.text()) > room.width();
}

class FullNameTips : public QObject {
public:
    // The watched widget becomes the filter's parent, so the filter is deleted together with that
    // widget.
    FullNameTips(QWidget& control, QWidget& watched) : QObject(&watched), m_control(control) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ToolTip)
            return false;
        auto* help = static_cast<QHelpEvent*>(event);
        auto* widget = static_cast<QWidget*>(watched);
        QString text;
        QRect where;
        // The test uses m_control, not the watched viewport. For a drop-down, m_control is the
        // combo box, and the line edit is matched through `widget`.
        if (auto* view = qobject_cast<QAbstractItemView*>(&m_control)) {
            if (!cutEntry(*view, help->pos(), &text, &where))
                return false;
        } else if (auto* box = qobject_cast<QLineEdit*>(widget)) {
            if (!cutText(*box))
                return false;
            text = box->text();
            where = box->rect();
        } else {
            return false;
        }
        // Passing `where` limits the tip to that area, so it goes once the pointer leaves the
        // entry or the box.
        QToolTip::showText(help->globalPos(), withOwnTip(text, m_control), widget, where);
        // Returning true keeps the control's default handling from putting up its own tip over
        // this one.
        return true;
    }

private:
    QWidget& m_control;
};

} // namespace

void showFullNamesAsTips(QWidget& control)
{
    QWidget* watched = &control;
    if (auto* view = qobject_cast<QAbstractItemView*>(&control))
        watched = view->viewport();
    else if (auto* combo = qobject_cast<QComboBox*>(&control);
             combo != nullptr && combo->lineEdit() != nullptr)
        watched = combo->lineEdit();
    watched->installEventFilter(new FullNameTips(control, *watched));
}

} // namespace qel
