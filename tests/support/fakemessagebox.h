#pragma once

#include "services/messagebox.h"

#include <QList>

#include <functional>

namespace qel::test {

// Records every box shown and answers from a queue (OK when empty).
class FakeMessageBox : public MessageBox {
public:
    struct Shown {
        QString text;
        int style = 0;
        QString title;
    };

    int show(const QString& text, int style, const QString& title = QString()) override;

    void answerNext(int answer) { m_answers << answer; }
    // Runs while each box is shown, before it is answered: what comes while a real box waits.
    std::function<void(const QString& text)> whileShown;
    const QList<Shown>& shown() const { return m_shown; }
    void clear() { m_shown.clear(); }

private:
    QList<Shown> m_shown;
    QList<int> m_answers;
};

} // namespace qel::test
