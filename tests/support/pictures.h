#pragma once

#include <QColor>
#include <QString>

namespace qel {
class PictureView;
}

namespace qel::test {

// Writes an 8 x 8 picture of one colour in the given format ("JPG", "BMP", ...).
QString writePicture(const QString& path, Qt::GlobalColor colour, const char* format = "JPG");

// The colour in the middle of the picture a view shows, named roughly since
// JPEG blurs colours a little; an invalid colour when it shows nothing.
QColor shownColour(const PictureView* view);

} // namespace qel::test
