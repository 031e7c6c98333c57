#include "app/splash.h"

#include "reference/productinfo.h"
#include "widgets/appresources.h"
#include "widgets/controls.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QSysInfo>
#include <QVBoxLayout>

namespace qel {

namespace {

// Each label gets an object name and a font from formFamilies() at the given point size and
// weight; the layout that receives it becomes its owner.
QLabel* label(const QString& name, const QString& text, qreal pointSize, bool bold)
{
    auto* l = new QLabel(text);
    l->setObjectName(name);
    QFont font = l->font();
    font.setFamilies(formFamilies());
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    l->setFont(font);
    return l;
}

} // namespace

Splash::Splash(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    loadResources();
    setObjectName("frmSplash");
    // Without this, closing the splash while it is the only window would count as the last window
    // closing and quit the application before the main window appears.
    setAttribute(Qt::WA_QuitOnClose, false);

    m_frame1 = new QGroupBox;
    m_frame1->setObjectName("Frame1");
    m_imgLogo = new QLabel;
    m_imgLogo->setObjectName("imgLogo");
    m_imgLogo->setPixmap(QIcon(QStringLiteral(":/qel/qel.png")).pixmap(32, 32));
    m_lblProductName = label("lblProductName", "Product", 32.25, true);
    m_lblPlatform = label("lblPlatform", platformName(), 15.75, true);
    m_lblVersion = label("lblVersion", "Version", 12, true);
    m_lblCopyright = label("lblCopyright", product::copyrightLine(), 8.25, false);
    for (QLabel* l : {m_lblProductName, m_lblPlatform, m_lblVersion})
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* grid = new QGridLayout(m_frame1);
    grid->addWidget(m_imgLogo, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(m_lblProductName, 0, 1);
    grid->addWidget(m_lblPlatform, 1, 1);
    grid->addWidget(m_lblVersion, 2, 1);
    grid->addWidget(m_lblCopyright, 3, 0, 1, 2);
    // Only column 1 stretches, so the logo column stays as narrow as the logo and the
    // right-aligned texts sit against the right edge.
    grid->setColumnStretch(1, 1);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(m_frame1);

    m_timer1 = new QTimer(this);
    m_timer1->setObjectName("Timer1");
    connect(m_timer1, &QTimer::timeout, this, &Splash::tick);

    // What the splash does as it loads.
    m_lblVersion->setText(product::versionText());
    m_lblProductName->setText(product::title());
    // A display time of 0 makes the timer fire on the event loop's next pass, so the splash closes
    // almost at once.
    m_timer1->start(displayTime());

    // 352 x 143 pixels, or what the desktop's fonts need when they are larger.
    setFixedSize(sizeHint().expandedTo(QSize(352, 143)));
}

int Splash::displayTime()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("QEL_SPLASH_MS", &ok);
    // For example, QEL_SPLASH_MS=500 gives 500; an unset variable, non-numeric text such as "abc",
    // or -1 all give 2000.
    return ok && ms >= 0 ? ms : DisplayTimeMs;
}

QString Splash::platformName()
{
    const QString kernel = QSysInfo::kernelType();
    // The kernel types listed here get a short fixed name; any other system is named by its full
    // product name.
    if (kernel == QLatin1String("linux"))
        return QStringLiteral("Linux");
    if (kernel == QLatin1String("freebsd"))
        return QStringLiteral("FreeBSD");
    if (kernel == QLatin1String("winnt"))
        return QStringLiteral("Windows");
    if (kernel == QLatin1String("darwin"))
        return QStringLiteral("macOS");
    return QSysInfo::prettyProductName();
}

void Splash::tick()
{
    // Stopping the timer first keeps a repeating timer from calling tick again after the window
    // has closed.
    m_timer1->stop();
    // This flag must be set before close(), because closeEvent rejects every close while it is
    // false.
    m_done = true;
    close();
    emit finished();
}

void Splash::showEvent(QShowEvent* event)
{
    // The available geometry leaves out panels and docks, so the window is centred on the usable
    // area of the screen.
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    QWidget::showEvent(event);
}

void Splash::closeEvent(QCloseEvent* event)
{
    // Only the end of its time closes the splash.
    if (m_done)
        event->accept();
    else
        event->ignore();
}

void Splash::keyPressEvent(QKeyEvent* event)
{
    // Accepting the event without handing it on means no key press closes or changes the splash.
    event->accept();
}

void Splash::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

} // namespace qel
