#pragma once

#include "services/printservice.h"

#include <QList>
#include <QString>

namespace qel::test {

// Records each print request and answers as queued (printed when empty).
class FakePrintService : public PrintService {
public:
    struct Request {
        bool selectionOffered = false;
        QString wholeText;
        QString selectionText;
    };

    PrintResult print(QWidget* owner, const QTextDocument& whole, const QTextDocument* selection) override;

    void answerNext(PrintResult result) { m_answers << result; }
    QList<Request> requests;

private:
    QList<PrintResult> m_answers;
};

} // namespace qel::test
