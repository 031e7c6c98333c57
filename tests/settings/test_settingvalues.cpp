/*
 * Table-driven tests of the text forms of setting values: checkBoxValue reads a 16-bit integer,
 * sliderValue a 32-bit integer and optionValue a truth value. Each reports success through an
 * optional ok flag and returns zero or false on failure. Every parameterized case gives the text,
 * whether reading should succeed and the expected value. Further tests check that checkBoxText,
 * optionText and sliderText write forms that read back unchanged, and that the ok pointer may be
 * left out.
 */
#include "settings/settingvalues.h"

#include <gtest/gtest.h>

using namespace qel;

namespace {

// One row of an integer table. Its value is checked only when ok is true, and qint64 holds both
// the 16-bit and 32-bit ranges.
struct IntCase {
    const char16_t* text;
    bool ok;
    qint64 value;
};

// Shows each case as its quoted text, so a failing row names its input.
void PrintTo(const IntCase& c, std::ostream* os)
{
    *os << '"' << QString::fromUtf16(c.text).toStdString() << '"';
}

class CheckBoxValue : public ::testing::TestWithParam<IntCase> {};

TEST_P(CheckBoxValue, ReadsA16BitInteger)
{
    const IntCase c = GetParam();
    // Starts ok as the opposite of the expected answer, so the row fails unless the reader really
    // writes the flag.
    bool ok = !c.ok;
    const qint16 value = checkBoxValue(QStringView(c.text), &ok);
    EXPECT_EQ(ok, c.ok);
    // A failed read must give 0, not a clamped or partial number. For example, "32768" is one past
    // the qint16 maximum and must give ok false and 0.
    EXPECT_EQ(value, c.ok ? c.value : 0);
}

// Spaces and tabs around the number are accepted, but a trailing newline is not. The exact qint16
// bounds pass and one past either bound fails. Bare signs, inner spaces, decimals, exponents, hex,
// words, paths and a non-ASCII character are all rejected.
INSTANTIATE_TEST_SUITE_P(
    Table, CheckBoxValue,
    ::testing::Values(IntCase{u"0", true, 0}, IntCase{u"1", true, 1}, IntCase{u"2", true, 2},
                      IntCase{u"-1", true, -1}, IntCase{u"+1", true, 1}, IntCase{u"  1", true, 1},
                      IntCase{u"1  ", true, 1}, IntCase{u"\t-7\t", true, -7}, IntCase{u"007", true, 7},
                      IntCase{u"32767", true, 32767}, IntCase{u"-32768", true, -32768},
                      IntCase{u"32768", false, 0}, IntCase{u"-32769", false, 0},
                      IntCase{u"99999999999999999999999", false, 0}, IntCase{u"", false, 0},
                      IntCase{u"   ", false, 0}, IntCase{u"-", false, 0}, IntCase{u"+", false, 0},
                      IntCase{u"- 1", false, 0}, IntCase{u"1 1", false, 0}, IntCase{u"1.0", false, 0},
                      IntCase{u"1e2", false, 0}, IntCase{u"0x1", false, 0}, IntCase{u"True", false, 0},
                      IntCase{u"one", false, 0}, IntCase{u"/home/ann", false, 0},
                      IntCase{u"\u0661", false, 0}, IntCase{u"1\n", false, 0}));

class SliderValue : public ::testing::TestWithParam<IntCase> {};

TEST_P(SliderValue, ReadsA32BitInteger)
{
    const IntCase c = GetParam();
    bool ok = !c.ok;
    const qint32 value = sliderValue(QStringView(c.text), &ok);
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(value, c.ok ? c.value : 0);
}

// The same contract over the qint32 range. The minimum is written with LL because 2147483648 alone
// does not fit in an int.
INSTANTIATE_TEST_SUITE_P(
    Table, SliderValue,
    ::testing::Values(IntCase{u"0", true, 0}, IntCase{u"50", true, 50}, IntCase{u" 100 ", true, 100},
                      IntCase{u"-5", true, -5}, IntCase{u"40000", true, 40000},
                      IntCase{u"2147483647", true, 2147483647}, IntCase{u"-2147483648", true, -2147483648LL},
                      IntCase{u"2147483648", false, 0}, IntCase{u"-2147483649", false, 0},
                      IntCase{u"", false, 0}, IntCase{u"50%", false, 0}, IntCase{u"5.5", false, 0},
                      IntCase{u"loud", false, 0}));

struct BoolCase {
    const char16_t* text;
    bool ok;
    bool value;
};

void PrintTo(const BoolCase& c, std::ostream* os)
{
    *os << '"' << QString::fromUtf16(c.text).toStdString() << '"';
}

class OptionValue : public ::testing::TestWithParam<BoolCase> {};

TEST_P(OptionValue, ReadsATruthValue)
{
    const BoolCase c = GetParam();
    bool ok = !c.ok;
    const bool value = optionValue(QStringView(c.text), &ok);
    EXPECT_EQ(ok, c.ok);
    // A failed read must give false, which c.ok && c.value folds into the expected value.
    EXPECT_EQ(value, c.ok && c.value);
}

// True and False are accepted in any letter case and with spaces around them. Any plain decimal
// number is accepted and is true unless it equals zero, so "0.0" and "-0" are false while ".5",
// "5." and a number past 64 bits are true. Abbreviations, extra words, exponents and hex fail.
INSTANTIATE_TEST_SUITE_P(
    Table, OptionValue,
    ::testing::Values(
        BoolCase{u"True", true, true}, BoolCase{u"False", true, false}, BoolCase{u"true", true, true},
        BoolCase{u"FALSE", true, false}, BoolCase{u"tRuE", true, true}, BoolCase{u" True ", true, true},
        BoolCase{u"0", true, false}, BoolCase{u"1", true, true}, BoolCase{u"-1", true, true},
        BoolCase{u"+2", true, true}, BoolCase{u"0.0", true, false}, BoolCase{u"-0", true, false},
        BoolCase{u"0.5", true, true}, BoolCase{u".5", true, true}, BoolCase{u"5.", true, true},
        BoolCase{u"100000000000000000000000", true, true}, BoolCase{u"", false, false},
        BoolCase{u"  ", false, false}, BoolCase{u"Yes", false, false}, BoolCase{u"T", false, false},
        BoolCase{u"Truee", false, false}, BoolCase{u"True False", false, false}, BoolCase{u".", false, false},
        BoolCase{u"-", false, false}, BoolCase{u"1.2.3", false, false}, BoolCase{u"1e3", false, false},
        BoolCase{u"0x10", false, false}, BoolCase{u"Screenshots", false, false}));

TEST(SettingValues, WritesTheTextForms)
{
    EXPECT_EQ(checkBoxText(0), u"0");
    EXPECT_EQ(checkBoxText(1), u"1");
    EXPECT_EQ(optionText(true), u"True");
    EXPECT_EQ(optionText(false), u"False");
    EXPECT_EQ(sliderText(0), u"0");
    EXPECT_EQ(sliderText(-12), u"-12");
}

// Round-trips each type's extreme values. Writing -2147483647 - 1 gives the qint32 minimum without
// an int literal that overflows.
TEST(SettingValues, TextFormsReadBack)
{
    for (const int value : {0, 1, 2, -1, 32767, -32768}) {
        bool ok = false;
        EXPECT_EQ(checkBoxValue(checkBoxText(value), &ok), value);
        EXPECT_TRUE(ok);
    }
    for (const bool value : {false, true}) {
        bool ok = false;
        EXPECT_EQ(optionValue(optionText(value), &ok), value);
        EXPECT_TRUE(ok);
    }
    for (const int position : {0, 1, 100, -7, 2147483647, -2147483647 - 1}) {
        bool ok = false;
        EXPECT_EQ(sliderValue(sliderText(position), &ok), position);
        EXPECT_TRUE(ok);
    }
}

// Without an ok pointer, bad text still reads as 0 or false.
TEST(SettingValues, OkMayBeLeftOut)
{
    EXPECT_EQ(checkBoxValue(u"1"), 1);
    EXPECT_EQ(checkBoxValue(u"x"), 0);
    EXPECT_TRUE(optionValue(u"True"));
    EXPECT_FALSE(optionValue(u"x"));
    EXPECT_EQ(sliderValue(u"x"), 0);
}

} // namespace
