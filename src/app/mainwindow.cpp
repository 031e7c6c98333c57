#include "app/mainwindow.h"

#include "widgets/appresources.h"
#include "widgets/keyboard.h"

#include "browser/romoptionstab.h"
#include "cheats/cheatstab.h"
#include "collection/gamestab.h"
#include "favorites/favoritestab.h"
#include "favorites/slotsection.h"
#include "kivuoptions/kivuoptionstab.h"
#include "reference/abouttab.h"
#include "reference/boxarttab.h"
#include "reference/manualstab.h"
#include "reference/productinfo.h"
#include "services/windowhints.h"
#include "settings/settingschema.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QScreen>
#include <QVBoxLayout>

namespace qel {

QIcon applicationIcon()
{
    loadResources();
    return QIcon(QStringLiteral(":/qel/qel.png"));
}

MainWindow::MainWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName("frmKivu");
    setWindowTitle(product::title() + QLatin1Char(' ') + product::copyrightLine());
    QFont base = font();
    base.setFamilies(formFamilies());
    base.setPointSizeF(8.25);
    setFont(base);

    m_ssTab1 = named(new QTabWidget, "SSTab1", "Sections");
    m_kivuOptions = new KivuOptionsTab;
    m_romOptions = new RomOptionsTab;
    m_favorites = new FavoritesTab;
    m_cheats = new CheatsTab;
    m_manuals = new ManualsTab;
    m_games = new GamesTab;
    m_boxArt = new BoxArtTab;
    m_about = new AboutTab;
    m_ssTab1->addTab(m_kivuOptions, "Kivu Options");
    m_ssTab1->addTab(m_romOptions, "ROM Options");
    m_ssTab1->addTab(m_favorites, "Favorites");
    m_ssTab1->addTab(m_cheats, "Cheat Codes");
    m_ssTab1->addTab(m_manuals, "Manuals");
    m_ssTab1->addTab(m_games, "Games");
    m_ssTab1->addTab(m_boxArt, "Box Art");
    m_ssTab1->addTab(m_about, "About");
    m_ssTab1->setCurrentIndex(AboutTabIndex);
    m_ssTab1->setUsesScrollButtons(false);
    addTabKeys(*m_ssTab1, *this);
    addMenuKey(*this);

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_ssTab1, 0, 0, 1, 4);
    buildBottomRow(layout);
    buildMenus();

    m_picture1 = named(new QLabel(this), "Picture1");
    m_picture1->setPixmap(applicationIcon().pixmap(32, 32));
    m_picture1->hide();
    setWindowIcon(applicationIcon());

    // A generous fixed size that keeps every tab readable with the desktop's fonts.
    m_ssTab1->setMinimumSize(m_ssTab1->fontMetrics().averageCharWidth() * 100,
                             m_ssTab1->fontMetrics().height() * 27);
    // Close comes first (it holds the focus at start), then the tabs and the shown tab's controls,
    // then the row below the tabs, the command line before Close.
    setTabOrder(m_closeKivu, m_ssTab1);
    setTabOrder(m_clearGame, m_kvCommand);
    fixSize();
}

void MainWindow::fixSize()
{
    // A widget takes its style's fonts and margins when it is polished, which
    // Qt leaves until it is first shown: a window that followed its size hint
    // would change size as each tab is first visited. Everything is polished
    // now, and the window keeps the one size that results, from its first paint.
    ensurePolished();
    for (QWidget* child : findChildren<QWidget*>())
        child->ensurePolished();
    layout()->setSizeConstraint(QLayout::SetNoConstraint);
    layout()->invalidate();
    layout()->activate();
    setFixedSize(sizeHint());
}

MainWindow::~MainWindow() = default;

void MainWindow::buildBottomRow(QGridLayout* layout)
{
    m_lastGame = named(new TextBox(schema::initial::LastGame), "LastGame", "Last game");
    m_playGame = named(new QPushButton("&Play"), "PlayGame", "Play");
    QFont bold = m_playGame->font();
    bold.setBold(true);
    m_playGame->setFont(bold);
    m_clearGame = named(new QPushButton("Clear &Last Game"), "ClearGame", "Clear Last Game");
    m_closeKivu = named(new QPushButton("Cl&ose"), "CloseKivu", "Close");
    m_kvCommand = named(new TextBox(schema::initial::CommandLine), "KVCommand", "Kivu command line");
    layout->addWidget(m_lastGame, 1, 0);
    layout->addWidget(m_playGame, 1, 1);
    layout->addWidget(m_clearGame, 1, 2);
    layout->addWidget(m_closeKivu, 1, 3);
    layout->addWidget(m_kvCommand, 2, 0, 1, 4);
    layout->setColumnStretch(0, 1);
}

void MainWindow::buildMenus()
{
    m_mnuPopUp = named(new QMenu("PopUp", this), "mnuPopUp");
    m_mnuFav = named(m_mnuPopUp->addMenu("Favorites"), "mnuFav");
    for (int i = 0; i < schema::SlotCount; ++i)
        m_mnuRCFav[i] =
            named(m_mnuFav->addAction(favorites::emptySlotText()), QStringLiteral("mnuRCFav(%1)").arg(i + 1));
    m_mnuExit = named(m_mnuPopUp->addAction("Exit"), "mnuExit");
    QFont bold = m_mnuExit->font();
    bold.setBold(true);
    m_mnuExit->setFont(bold);
    m_mnuPopUp->setDefaultAction(m_mnuExit);

    m_mnuRC = named(new QMenu("FileRightClick", this), "mnuRC");
    m_mnuRCPlay = named(m_mnuRC->addAction("Play"), "mnuRCPlay");
    m_mnuRCFavorite = named(m_mnuRC->addMenu("Add to Favorites"), "mnuRCFavorite");
    for (int i = 0; i < schema::SlotCount; ++i)
        m_mnuSlot[i] = named(m_mnuRCFavorite->addAction(favorites::emptySlotText()),
                             QStringLiteral("mnuSlot(%1)").arg(i + 1));
}

void MainWindow::centreOnScreen()
{
    adjustSize();
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
}

void MainWindow::showEvent(QShowEvent* event)
{
    // Each time, as the hint goes with the window when it is hidden in the tray.
    leaveOutOfTaskbar(*this);
    if (!m_shownOnce) {
        m_shownOnce = true;
        centreOnScreen();
        m_closeKivu->setFocus();
    }
    QWidget::showEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // An exit save now would write controls the load has not restored yet, or a list the work
    // is still changing.
    if (closeMustWait && closeMustWait()) {
        event->ignore();
        emit closeHeld();
        return;
    }
    // Otherwise unloading is never refused: the exit work runs and the window goes.
    emit unloading();
    event->accept();
}

} // namespace qel
