#pragma once

#include "desktop/trayicon.h"

#include <QSystemTrayIcon>

#include <memory>

namespace qel {

// The real tray icon, on QSystemTrayIcon. A left click reports a left button
// press, a context request a right button release, as the program expects.
class QtTrayIcon : public TrayIcon {
    Q_OBJECT
public:
    explicit QtTrayIcon(QObject* parent = nullptr);
    ~QtTrayIcon() override;

    bool isAvailable() const override;
    void request(TrayRequest request, const TrayIconData& data) override;

    // The mouse message a Qt activation stands for.
    static int mouseMessageFor(QSystemTrayIcon::ActivationReason reason);

private:
    void apply(const TrayIconData& data);

    std::unique_ptr<QSystemTrayIcon> m_icon;
};

} // namespace qel
