#pragma once

#include <QString>
#include <QStringView>

// How control values are kept as texts in the settings store, and read back.
// A text that cannot be read back sets *ok to false and gives 0 (false).
namespace qel {

// Check box: "0" unticked, "1" ticked (the decimal text of its value).
QString checkBoxText(int value);
// Read back as a 16-bit integer: optional blanks and sign around the digits.
qint16 checkBoxValue(QStringView text, bool* ok = nullptr);

// Option button: "True" or "False".
QString optionText(bool value);
// Read back as a truth value: "True" or "False" in any case, or a number
// (non-zero is true), with optional blanks around it.
bool optionValue(QStringView text, bool* ok = nullptr);

// Slider: the decimal text of its position.
QString sliderText(int position);
// Read back as a 32-bit integer, with the rules of checkBoxValue.
qint32 sliderValue(QStringView text, bool* ok = nullptr);

} // namespace qel
