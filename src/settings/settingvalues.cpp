/*
 * Turns the values of check boxes, option buttons and sliders into the texts kept in the settings
 * store, and reads those texts back. Both integer readers go through toInteger, which calls
 * parseInteger with the limits of the target type. The option reader takes "True" or "False" in
 * any case, or else any decimal number, which it judges by parseNumberIsNonZero. A text that
 * cannot be read sets *ok to false when ok is given, and gives 0 or false.
 */
#include "settings/settingvalues.h"

#include <limits>

namespace qel {

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

QStringView stripBlanks(QStringView text)
{
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

// Blanks, an optional sign and decimal digits, within [low, high].
bool parseInteger(QStringView text, qint64 low, qint64 high, qint64& result)
{
    text = stripBlanks(text);
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text = text.sliced(1);
    }
    if (text.isEmpty())
        return false;
    qint64 magnitude = 0;
    for (const QChar c : text) {
        if (!isDigit(c))
            return false;
        magnitude = magnitude * 10 + (c.unicode() - u'0');
        // Stopping at high + 1 rather than high still lets the one extra magnitude of a negative
        // minimum through. For qint16, "-32768" reaches 32768, which equals high + 1, so the loop
        // goes on and the sign brings it in range. "99999" exceeds 32768 at its fifth digit and is
        // refused there.
        if (magnitude > high + 1) // already out of range either way; stop before overflow
            return false;
    }
    result = negative ? -magnitude : magnitude;
    // The range is checked only once the sign has been applied, which is what lets "-32768" pass
    // and "32768" fail for qint16.
    return result >= low && result <= high;
}

template <typename Int> Int toInteger(QStringView text, bool* ok)
{
    qint64 value = 0;
    const bool good =
        parseInteger(text, std::numeric_limits<Int>::min(), std::numeric_limits<Int>::max(), value);
    if (ok)
        *ok = good;
    return good ? Int(value) : Int(0);
}

// Blanks, an optional sign and a decimal number with an optional fraction.
// Gives whether the number is non-zero.
bool parseNumberIsNonZero(QStringView text, bool& nonZero)
{
    text = stripBlanks(text);
    // The sign is dropped unread, because it cannot change whether the number is zero.
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-'))
        text = text.sliced(1);
    bool digits = false;
    bool point = false;
    nonZero = false;
    for (const QChar c : text) {
        if (isDigit(c)) {
            digits = true;
            nonZero = nonZero || c != u'0';
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    // At least one digit is needed: "." and "+" fail, while "1.", ".5" and "0.0" pass. "0.0"
    // passes with nonZero false. A second point fails.
    return digits;
}

} // namespace

QString checkBoxText(int value)
{
    return QString::number(value);
}

qint16 checkBoxValue(QStringView text, bool* ok)
{
    return toInteger<qint16>(text, ok);
}

QString optionText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

bool optionValue(QStringView text, bool* ok)
{
    const QStringView word = stripBlanks(text);
    bool good = true;
    bool value = false;
    if (word.compare(u"True", Qt::CaseInsensitive) == 0)
        value = true;
    else if (word.compare(u"False", Qt::CaseInsensitive) == 0)
        value = false;
    else
        good = parseNumberIsNonZero(word, value);
    if (ok)
        *ok = good;
    // A text that cannot be read also gives false here, because good is false.
    return good && value;
}

QString sliderText(int position)
{
    return QString::number(position);
}

qint32 sliderValue(QStringView text, bool* ok)
{
    return toInteger<qint32>(text, ok);
}

} // namespace qel
