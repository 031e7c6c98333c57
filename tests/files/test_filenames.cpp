#include "files/filenames.h"

#include "support/tempfolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

using namespace qel;

TEST(FileNames, DecodeWithoutLossAndEncodeBackToTheSameBytes)
{
    struct Case {
        QByteArray bytes;
        QString text; // what the name reads as
        bool raw;     // holds bytes that are not UTF-8
    };
    const Case cases[] = {
        {"tetris.gb", "tetris.gb", false},
        {"Stra\xc3\x9f"
         "e.gb",
         QString::fromUtf8("Straße.gb"), false},
        {"\xf0\x9f\x8e\xae.gb", QString::fromUtf8("🎮.gb"), false},
        // Latin-1 é: one byte that UTF-8 does not allow there
        {"pok\xe9mon.gb", QString("pok") + QChar(0xDCE9) + "mon.gb", true},
        // a sequence cut short, an overlong "/", an encoded surrogate, a stray continuation
        {"a\xe2\x82", QString("a") + QChar(0xDCE2) + QChar(0xDC82), true},
        {"\xc0\xaf", QString(QChar(0xDCC0)) + QChar(0xDCAF), true},
        {"\xed\xa0\x80", QString(QChar(0xDCED)) + QChar(0xDCA0) + QChar(0xDC80), true},
        {"\x80", QString(QChar(0xDC80)), true},
        {"\xff\xfe", QString(QChar(0xDCFF)) + QChar(0xDCFE), true},
        // a real character whose second UTF-16 half lies in the range of the raw bytes
        {"\xf0\x90\x82\x80", QString::fromUcs4(U"\U00010080", 1), false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        const QString text = fs::decodeName(c.bytes);
        EXPECT_EQ(text, c.text) << c.bytes.toHex().constData();
        EXPECT_EQ(fs::encodeName(text), c.bytes) << c.bytes.toHex().constData();
        EXPECT_EQ(fs::holdsRawBytes(text), c.raw) << c.bytes.toHex().constData();
    }
}

TEST(FileNames, EveryByteSurvivesTheRoundTrip)
{
    for (int first = 0x01; first <= 0xFF; ++first) {
        for (int second : {0x00, 0x41, 0x80, 0xA9, 0xBF, 0xC3, 0xFF}) {
            QByteArray bytes;
            bytes += char(first);
            if (second)
                bytes += char(second);
            ASSERT_EQ(fs::encodeName(fs::decodeName(bytes)), bytes) << bytes.toHex().constData();
        }
    }
}

TEST(FileNames, ANameReadFromAFolderNamesThatFileAgain)
{
    test::TempFolder dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    const QByteArray raw = "pok\xe9mon \xff.gb";
    const int fd = ::open((folder + '/' + raw).constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);

    DIR* listing = ::opendir(folder.constData());
    ASSERT_NE(listing, nullptr);
    QString listed;
    while (const dirent* entry = ::readdir(listing)) {
        if (entry->d_name[0] != '.')
            listed = fs::decodeName(QByteArray(entry->d_name));
    }
    ::closedir(listing);

    EXPECT_EQ(fs::encodeName(dir.path() + '/' + listed), folder + '/' + raw);
    // Qt's own mapping would name another file
    EXPECT_FALSE(QFile::exists(dir.path() + '/' + QFile::decodeName(raw)));
}
