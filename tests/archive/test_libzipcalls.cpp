/*
 * Checks the loader of libzip's calls. The library the program was built with loads once, with its
 * calls filled in and no error. A library that cannot be found, or that loads but lacks a call,
 * gives null and an error that names it.
 */
#include "archive/libzipcalls.h"

#include <gtest/gtest.h>

using namespace qel;

TEST(LibzipCalls, TheLibraryTheProgramWasBuiltWithLoadsWithEveryCall)
{
    const libzip::Calls* calls = libzip::calls();
    ASSERT_NE(calls, nullptr) << libzip::loadError().toStdString();
    EXPECT_TRUE(libzip::loadError().isEmpty());
    EXPECT_EQ(libzip::calls(), calls); // loaded once
    EXPECT_NE(calls->zip_open, nullptr);
    EXPECT_NE(calls->zip_stat_init, nullptr);
}

// A library that is missing, or that lacks a call, is refused with the reason.
TEST(LibzipCalls, RefusesALibraryThatIsMissingOrLacksACall)
{
    struct Case {
        const char* file;
        const char* reasonNames;
    };
    for (const Case& c :
         {Case{"libqel-no-such-library.so.1", "libqel-no-such-library"}, Case{"libz.so.1", "zip_close"}}) {
        QString error;
        EXPECT_EQ(libzip::load(QString::fromLatin1(c.file), &error), nullptr) << c.file;
        EXPECT_TRUE(error.contains(QLatin1String(c.reasonNames))) << error.toStdString();
    }
}
