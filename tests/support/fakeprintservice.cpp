/*
 * Records each print request as plain text and answers from a queue, first in, first out.
 */
#include "support/fakeprintservice.h"

#include <QTextDocument>

namespace qel::test {

PrintResult FakePrintService::print(QWidget*, const QTextDocument& whole, const QTextDocument* selection)
{
    requests << Request{selection != nullptr, whole.toPlainText(),
                        selection ? selection->toPlainText() : QString()};
    // An empty queue gives a default-constructed PrintResult.
    return m_answers.isEmpty() ? PrintResult{} : m_answers.takeFirst();
}

} // namespace qel::test
