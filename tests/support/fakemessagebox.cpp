/*
 * Records each box shown, runs the test's hook, then answers from the queue or with the style's
 * default answer.
 */
#include "support/fakemessagebox.h"

namespace qel::test {

int FakeMessageBox::show(const QString& text, int style, const QString& title)
{
    m_shown.append({text, style, title});
    if (whileShown)
        whileShown(text);
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    return decodeMessageStyle(style).defaultAnswer;
}

} // namespace qel::test
