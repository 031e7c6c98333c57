#include "support/fakedesktop.h"

namespace qel::test {

bool FakeDesktop::openUrl(const QUrl& url)
{
    urls << url;
    return true;
}

bool FakeDesktop::openFile(const QString& path)
{
    files << path;
    return true;
}

QString FakeFolderPicker::pickFolder(QWidget*, const QString& title)
{
    titles << title;
    return m_answers.isEmpty() ? QString() : m_answers.takeFirst();
}

} // namespace qel::test
