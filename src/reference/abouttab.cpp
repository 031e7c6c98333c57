/*
 * Builds the About tab as a grid of frames under a header and two trademark lines. The constructor
 * calls one make function per part; each creates its widgets, keeps those the accessors hand out
 * in members, and returns a layout or frame for the constructor to place. Nothing in this file
 * connects a signal or fills the version, file or option fields.
 */
#include "reference/abouttab.h"

#include "reference/productinfo.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace qel {

namespace {

// The font is a copy of the widget's own, so only its size and weight change and the family it
// inherits is kept.
QFont fontOf(const QWidget* widget, qreal points, bool bold)
{
    QFont font = widget->font();
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// The program was made for Windows, whose start the box once named; elsewhere
// it is the desktop session that starts QEL.
QString startWithDesktopCaption()
{
#ifdef Q_OS_WIN
    return QStringLiteral("Start QEL with Windows");
#else
    return QStringLiteral("Start QEL with the desktop");
#endif
}

} // namespace

AboutTab::AboutTab(QWidget* parent) : QWidget(parent)
{
    // Product sits over Kivu on the left and Options spans both rows on the right, while Contact
    // runs across both columns in row 2.
    auto* columns = new QGridLayout;
    columns->addWidget(makeProductFrame(), 0, 0);
    columns->addWidget(makeKivuFrame(), 1, 0);
    columns->addWidget(makeOptionsFrame(), 0, 1, 2, 1);
    columns->addWidget(makeContactFrame(), 2, 0, 1, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(makeHeader());
    layout->addLayout(makeTrademarks());
    // Stretch 1 gives all spare height to the frames, so the header and the trademark lines keep
    // their natural height.
    layout->addLayout(columns, 1);
}

// The title and copyright on grey over a rule, with "BETA" in red beside them.
QLayout* AboutTab::makeHeader()
{
    m_appTitle = makeLabel("Title", "AppTitle", this);
    QFont titleFont = fontOf(m_appTitle, 24, true);
    titleFont.setFamilies(formFamilies());
    m_appTitle->setFont(titleFont);
    // A label paints its palette's Window colour only with autoFillBackground, so without it the
    // grey would not show.
    m_appTitle->setAutoFillBackground(true);
    QPalette grey = m_appTitle->palette();
    grey.setColor(QPalette::Window, QColor(192, 192, 192));
    grey.setColor(QPalette::WindowText, Qt::black);
    m_appTitle->setPalette(grey);
    m_label7 = makeLabel(product::copyrightLine(), "Label7", this);
    m_label7->setFont(fontOf(m_label7, 9.75, false));
    m_label7->setAutoFillBackground(true);
    m_label7->setPalette(grey);
    auto* rule = named(new Line(this, 2), "lin_HorizontalLine1");
    // label8 stays local because no accessor hands it out.
    auto* label8 = makeLabel("BETA", "Label8", this);
    QFont betaFont = fontOf(label8, 63.75, true);
    betaFont.setFamilies(formFamilies());
    label8->setFont(betaFont);
    QPalette red = label8->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    label8->setPalette(red);

    auto* header = new QGridLayout;
    auto* titleBox = new QVBoxLayout;
    titleBox->setSpacing(0);
    titleBox->addWidget(m_appTitle, 0, Qt::AlignLeft);
    titleBox->addWidget(m_label7, 0, Qt::AlignLeft);
    header->addLayout(titleBox, 0, 0);
    // BETA spans both header rows at the right, while the rule lies only under the title column.
    header->addWidget(label8, 0, 1, 2, 1, Qt::AlignRight | Qt::AlignVCenter);
    header->addWidget(rule, 1, 0);
    return header;
}

QLayout* AboutTab::makeTrademarks()
{
    auto* label1 = makeLabel("Gameboy is a registered trademark of Nintendo.", "Label1", this);
    auto* label6 = makeLabel("Game Genie is a trademark of Galoob.", "Label6", this);
    // The text is aligned right inside each label, and each label is aligned right in the layout,
    // so the text stays right even when a label grows wider.
    label1->setAlignment(Qt::AlignRight);
    label6->setAlignment(Qt::AlignRight);
    auto* marks = new QVBoxLayout;
    marks->addWidget(label1, 0, Qt::AlignRight);
    marks->addWidget(label6, 0, Qt::AlignRight);
    return marks;
}

QWidget* AboutTab::makeProductFrame()
{
    auto* frame3 = named(new Frame("Product Information"), "Frame3");
    // The label starts with the bare word "Version"; the version itself is not set here.
    m_verLabel = makeLabel("Version", "VerLabel");
    m_verLabel->setFont(fontOf(m_verLabel, 9.75, true));
    (new QVBoxLayout(frame3))->addWidget(m_verLabel);
    return frame3;
}

QWidget* AboutTab::makeKivuFrame()
{
    auto* frame6 = named(new Frame("Kivu Information"), "Frame6");
    m_text5 = named(new TextBox("Kivu.exe"), "Text5", "Kivu program");
    m_text6 = named(new TextBox("File Size"), "Text6", "Kivu program size");
    m_text7 = named(new TextBox("Date and Time"), "Text7", "Kivu program date and time");
    auto* infoLayout = new QVBoxLayout(frame6);
    infoLayout->addWidget(m_text5);
    infoLayout->addWidget(m_text6);
    infoLayout->addWidget(m_text7);
    return frame6;
}

QWidget* AboutTab::makeOptionsFrame()
{
    auto* frame5 = named(new Frame("Options"), "Frame5");
    m_sendTray = named(new QPushButton("Send to &Tray"), "SendTray", "Send to Tray");
    // Send to Tray and Backup RTS start disabled, and nothing in this file enables them.
    m_sendTray->setEnabled(false);
    m_backRTS = named(new CheckBox("Backup RTS (Real Time Save) Files"), "BackRTS");
    m_backRTS->setEnabled(false);
    m_noSave = named(new CheckBox("Do Not Save Settings on Exit"), "NoSave");
    m_startWin = named(new CheckBox(startWithDesktopCaption()), "StartWin");
    m_inTray = named(new CheckBox("Run QEL in System Tray"), "InTray");
    auto* optionsLayout = new QVBoxLayout(frame5);
    for (QWidget* w : {static_cast<QWidget*>(m_backRTS), static_cast<QWidget*>(m_noSave),
                       static_cast<QWidget*>(m_startWin), static_cast<QWidget*>(m_inTray)})
        optionsLayout->addWidget(w);
    // The button goes last and is aligned left, so it keeps its own width instead of spanning the
    // frame.
    optionsLayout->addWidget(m_sendTray, 0, Qt::AlignLeft);
    return frame5;
}

QWidget* AboutTab::makeContactFrame()
{
    auto* frame1 = named(new Frame("Contact Information"), "Frame1");
    // The maker lines come from the product functions and are bold at 9.75 points, like the
    // version label.
    m_label4 = makeLabel(product::makerName(), "Label4");
    m_label4->setFont(fontOf(m_label4, 9.75, true));
    m_label5 = makeLabel(product::makerCompany(), "Label5");
    m_label5->setFont(fontOf(m_label5, 9.75, true));
    m_homePage = named(new QPushButton("&HomePage"), "HomePage", "HomePage");
    m_email = named(new QPushButton("&Email"), "Email", "Email");
    auto* contactLayout = new QGridLayout(frame1);
    contactLayout->addWidget(m_label4, 0, 0);
    contactLayout->addWidget(m_label5, 1, 0);
    contactLayout->addWidget(m_homePage, 0, 1);
    contactLayout->addWidget(m_email, 1, 1);
    // Column 0 takes all spare width, keeping both buttons at their natural width on the right.
    contactLayout->setColumnStretch(0, 1);
    return frame1;
}

} // namespace qel
