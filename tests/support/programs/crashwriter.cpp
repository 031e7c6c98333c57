// Saves one file again and again, alternating two versions, until killed.
// Usage is described in crashwriter.h.
#include "support/programs/crashwriter.h"

#include "archive/zipunpacker.h"
#include "collection/gameslist.h"
#include "files/replacementfile.h"
#include "services/messagebox.h"
#include "settings/settingsstore.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace qel;
using namespace qel::test;

namespace {

// Flushes at once, so a test reading the pipe sees each line as soon as it is printed rather than
// when a buffer fills.
void say(const char* line)
{
    std::fputs(line, stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    // Status 90 means too few arguments.
    if (argc < 3)
        return 90;
    const QString target = QString::fromLocal8Bit(argv[2]);

    if (std::strcmp(argv[1], "settings") == 0) {
        SettingsStore store(target);
        const QString values[] = {crashSettingValue(0), crashSettingValue(1)};
        say("ready\n");
        // Starting at 1 makes the first write version 1, since the test has laid out version 0; i
        // is unsigned, so wrapping past the top is defined and the parity keeps alternating.
        for (unsigned i = 1;; ++i) {
            store.write(QStringLiteral("Options"), QStringLiteral("Payload"), values[i % 2]);
            say("wrote\n");
        }
    }
    if (std::strcmp(argv[1], "replace") == 0 && argc == 5) {
        const QByteArray bytes = crashReplacement(std::atoi(argv[3]));
        const int count = std::atoi(argv[4]);
        // Each round uses a fresh ReplacementFile; the && chain stops at the first failing step,
        // and file.error() is printed as text.
        for (int i = 0; i < count; ++i) {
            ReplacementFile file(target, ReplacementFile::Links::Follow);
            if (!(file.open() && file.write(bytes) && file.sync() && file.commit())) {
                std::fprintf(stderr, "replacement %d of %s failed: %s\n", i, argv[2],
                             std::strerror(file.error()));
                return 1;
            }
        }
        return 0;
    }
    if (std::strcmp(argv[1], "settings-batch") == 0) {
        SettingsStore store(target);
        say("ready\n");
        for (unsigned i = 1;; ++i) {
            // One batch spans all crashBatchKeys() writes and is committed once per round, so a
            // kill can land inside a batch or between two batches.
            SettingsStore::Batch batch(store);
            for (int key = 0; key < crashBatchKeys(); ++key)
                store.write(QStringLiteral("Options"), QStringLiteral("Key%1").arg(key),
                            crashBatchValue(int(i % 2), key));
            batch.commit();
            say("wrote\n");
        }
    }
    if (std::strcmp(argv[1], "collection") == 0) {
        const GamesList list(target);
        const QList<CollectionItem> versions[] = {crashGamesList(0), crashGamesList(1)};
        say("ready\n");
        for (unsigned i = 1;; ++i) {
            list.update(versions[i % 2]);
            say("wrote\n");
        }
    }
    if (std::strcmp(argv[1], "unzip") == 0 && argc == 5) {
        const QString archives[] = {QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4])};
        // Every overwrite question is answered Yes, so unpacking never stops to ask.
        const OverwriteQuestion replace = [](const QString&) { return AnswerYes; };
        say("ready\n");
        for (unsigned i = 1;; ++i) {
            // Round 1 unpacks argv[4], and then the two archives alternate.
            unpackArchive(archives[i % 2], target, replace);
            say("wrote\n");
        }
    }
    // Status 91 means an unknown mode, or a known mode given the wrong number of arguments.
    return 91;
}
