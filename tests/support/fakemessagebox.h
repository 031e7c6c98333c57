#pragma once

#include "platform/messagebox.h"

#include <QList>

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
    const QList<Shown>& shown() const { return m_shown; }
    void clear() { m_shown.clear(); }

private:
    QList<Shown> m_shown;
    QList<int> m_answers;
};

} // namespace qel::test
