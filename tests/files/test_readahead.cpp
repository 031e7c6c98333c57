#include "files/readahead.h"
#include "support/tempfolder.h"

#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>

using namespace qel;
using folderscan::ReadAhead;

namespace {

// Dates the folder's last change back by a minute, as for a folder nobody touched lately.
void settle(const QString& folder)
{
    struct timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 60, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(folder).constData(), times, 0), 0);
}

} // namespace

TEST(FolderReadAhead, GivesWhatItReadWhileTheFolderIsUnchanged)
{
    test::TempFolder dir;
    dir.write("Roms/Tetris.gb");
    dir.mkdir("Roms/Sub");
    dir.mkdir("Other");
    const QString roms = dir.filePath("Roms");
    settle(roms);

    {
        // Asked by another spelling, and for another folder first: what was read stays for its folder.
        ReadAhead ahead(dir.filePath("ROMS/"));
        EXPECT_FALSE(ahead.take(dir.filePath("Other")).has_value());
        std::optional<folderscan::FolderListing> listing = ahead.take(roms);
        ASSERT_TRUE(listing.has_value());
        EXPECT_EQ(listing->files.toList(), QStringList({"Tetris.gb"}));
        EXPECT_EQ(listing->folders.toList(), QStringList({"Sub"}));
        EXPECT_FALSE(ahead.take(roms).has_value()) << "given once";
    }
    {
        // Changed after the read: the read is not used.
        ReadAhead ahead(roms);
        ASSERT_FALSE(ahead.take(dir.filePath("Other")).has_value()); // the read has ended
        dir.write("Roms/Zelda.gb");
        EXPECT_FALSE(ahead.take(roms).has_value());
    }
    {
        // Changed just before the read, within the clock's step: not used either.
        ReadAhead ahead(roms);
        EXPECT_FALSE(ahead.take(roms).has_value());
    }

    settle(roms);
    EXPECT_FALSE(ReadAhead(dir.filePath("missing")).take(dir.filePath("missing")).has_value());
    EXPECT_FALSE(ReadAhead("Roms").take(roms).has_value()) << "a relative path starts nothing";
    EXPECT_TRUE(ReadAhead(roms).take(roms).has_value());
}
