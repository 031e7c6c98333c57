/*
 * Test doubles that record each request. The desktop answers with takesHandOffs, and the folder
 * picker returns its queued answers in order, then empty text.
 */
#include "support/fakedesktop.h"

namespace qel::test {

bool FakeDesktop::openUrl(const QUrl& url)
{
    urls << url;
    return takesHandOffs;
}

bool FakeDesktop::openFile(const QString& path)
{
    files << path;
    return takesHandOffs;
}

QString FakeFolderPicker::pickFolder(QWidget*, const QString& title, const QString& startFolder)
{
    titles << title;
    startFolders << startFolder;
    return m_answers.isEmpty() ? QString() : m_answers.takeFirst();
}

} // namespace qel::test
