#pragma once

#include <QObject>

namespace qel {

class CheatsTab;

// The cheat code panel's handlers. "Use Cheat Codes" switches the frame on and
// off; ticking the code-list option disables the five slot ticks; "Remove
// Selected Cheat Code" empties the ticked slots. Ticks and texts are never
// checked here: the launch takes them as they stand.
class CheatsController : public QObject {
    Q_OBJECT
public:
    explicit CheatsController(CheatsTab& tab, QObject* parent = nullptr);

private:
    void useCheatCodes(int value);
    // Shared by COption(1) to COption(6); which one was clicked does not matter.
    void codeOptionClicked();
    void removeSelectedCodes();

    CheatsTab& m_tab;
};

} // namespace qel
