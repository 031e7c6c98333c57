#include "support/pictures.h"

#include "widgets/controls.h"

#include <QImage>

namespace qel::test {

QString writePicture(const QString& path, Qt::GlobalColor colour, const char* format)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    image.save(path, format);
    return path;
}

QColor shownColour(const PictureView* view)
{
    if (!view->hasPicture())
        return QColor();
    const QImage image = view->pixmap().toImage();
    const QColor c = image.pixelColor(image.width() / 2, image.height() / 2);
    if (c.red() > 200 && c.green() < 60 && c.blue() < 60)
        return Qt::red;
    if (c.blue() > 200 && c.red() < 60 && c.green() < 60)
        return Qt::blue;
    if (c.green() > 200 && c.red() < 60 && c.blue() < 60)
        return Qt::green;
    return c;
}

} // namespace qel::test
