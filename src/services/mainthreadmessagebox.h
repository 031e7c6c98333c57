#pragma once

#include "services/messagebox.h"

namespace qel {

// A message box whose boxes are shown on the main thread, for work that asks the user
// questions from a worker thread (longwork.h). Answers come back in the order the questions
// were asked.
class MainThreadMessageBox : public MessageBox {
public:
    explicit MainThreadMessageBox(MessageBox& box) : m_box(box) {}
    int show(const QString& text, int style, const QString& title = QString()) override;

private:
    MessageBox& m_box;
};

} // namespace qel
