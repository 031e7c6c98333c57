/*
 * Makes small single-colour pictures, writes them under names of any bytes, and reads back which
 * colour a picture view shows.
 */
#include "support/pictures.h"

#include "files/filenames.h"
#include "widgets/controls.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace qel::test {

QByteArray pictureBytes(Qt::GlobalColor colour, const char* format)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QString writePicture(const QString& path, Qt::GlobalColor colour, const char* format)
{
    // Written by the name's exact bytes: QImage::save would change a name that is not UTF-8.
    const QByteArray bytes = pictureBytes(colour, format);
    // O_TRUNC lets a picture overwrite an older file; the process umask reduces the 0666 mode.
    const int fd = ::open(fs::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd >= 0) {
        if (::write(fd, bytes.constData(), size_t(bytes.size())) != ssize_t(bytes.size()))
            ADD_FAILURE() << "the picture " << qPrintable(path) << " could not be written whole";
        ::close(fd);
    }
    // Returning the path lets a call stand wherever the path is needed.
    return path;
}

QColor shownColour(const PictureView* view)
{
    if (!view->hasPicture())
        return QColor();
    const QImage image = view->pixmap().toImage();
    // Samples the middle pixel of whatever pixmap the view holds.
    const QColor c = image.pixelColor(image.width() / 2, image.height() / 2);
    // Strong channels snap to a named colour: a JPEG red read as (250, 3, 0) returns Qt::red;
    // anything else is returned as read.
    if (c.red() > 200 && c.green() < 60 && c.blue() < 60)
        return Qt::red;
    if (c.blue() > 200 && c.red() < 60 && c.green() < 60)
        return Qt::blue;
    if (c.green() > 200 && c.red() < 60 && c.blue() < 60)
        return Qt::green;
    return c;
}

} // namespace qel::test
