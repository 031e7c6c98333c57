#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>

namespace qel {
class PictureView;
}

namespace qel::test {

// An 8 x 8 picture of one colour in the given format ("JPG", "BMP", ...).
QByteArray pictureBytes(Qt::GlobalColor colour, const char* format = "JPG");

// Writes that picture to `path` (a name that is not UTF-8 included); returns the path.
QString writePicture(const QString& path, Qt::GlobalColor colour, const char* format = "JPG");

// The colour in the middle of the picture a view shows, named roughly since
// JPEG blurs colours a little; an invalid colour when it shows nothing.
QColor shownColour(const PictureView* view);

} // namespace qel::test
