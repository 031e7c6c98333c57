#pragma once

#include "services/desktopservices.h"
#include "services/folderpicker.h"

#include <QList>
#include <QStringList>
#include <QUrl>

namespace qel::test {

// Records the links and files handed to the desktop. With `takesHandOffs` clear it answers as a
// desktop with no program set for them.
class FakeDesktop : public DesktopServices {
public:
    bool openUrl(const QUrl& url) override;
    bool openFile(const QString& path) override;
    QList<QUrl> urls;
    QStringList files;
    bool takesHandOffs = true;
};

// Answers with the folders queued by the test (the empty text: cancelled).
class FakeFolderPicker : public FolderPicker {
public:
    QString pickFolder(QWidget* owner, const QString& title, const QString& startFolder) override;
    void answerNext(const QString& folder) { m_answers << folder; }
    QStringList titles;
    QStringList startFolders; // where each pick opened; empty for the home folder

private:
    QStringList m_answers;
};

} // namespace qel::test
