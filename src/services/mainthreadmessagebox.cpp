/*
 * Passes each question to the wrapped box through LongWork::onMainThread and returns that box's
 * answer.
 */
#include "services/mainthreadmessagebox.h"

#include "work/longwork.h"

namespace qel {

int MainThreadMessageBox::show(const QString& text, int style, const QString& title)
{
    return LongWork::onMainThread([&] { return m_box.show(text, style, title); });
}

} // namespace qel
