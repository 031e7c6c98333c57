#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QTimer>
#include <QWidget>

namespace qel {

// The splash window frmSplash: product name, platform, version and copyright,
// shown without a title bar in the middle of the screen for a fixed time.
// Nothing dismisses it early; at the end of its time it closes itself and
// reports `finished`.
class Splash : public QWidget {
    Q_OBJECT
public:
    static constexpr int DisplayTimeMs = 2000;

    explicit Splash(QWidget* parent = nullptr);

    // How long the splash stays: 2000 ms, unless QEL_SPLASH_MS names another
    // time (the tests use it so as not to wait two seconds each).
    static int displayTime();

    // The system the program runs on, as the splash names it.
    static QString platformName();

    QGroupBox* Frame1() const { return m_frame1; }
    QLabel* imgLogo() const { return m_imgLogo; }
    QLabel* lblProductName() const { return m_lblProductName; }
    QLabel* lblPlatform() const { return m_lblPlatform; }
    QLabel* lblVersion() const { return m_lblVersion; }
    QLabel* lblCopyright() const { return m_lblCopyright; }
    QTimer* Timer1() const { return m_timer1; }

signals:
    // The splash has closed for good; the main window is next.
    void finished();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void tick();

    QGroupBox* m_frame1;
    QLabel* m_imgLogo;
    QLabel* m_lblProductName;
    QLabel* m_lblPlatform;
    QLabel* m_lblVersion;
    QLabel* m_lblCopyright;
    QTimer* m_timer1;
    bool m_done = false;
};

} // namespace qel
