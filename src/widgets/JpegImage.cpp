/*
 * Reads and writes JPEG files through the platform JPEG codec. Read decodes a file into packed RGB
 * bytes and copies them into a 32-bit QImage. Write packs an image's rows into RGB bytes, encodes
 * them and saves the result through QSaveFile.
 */
#include "widgets/JpegImage.h"

#include "platform/Jpeg.h"

#include <QSaveFile>

namespace JpegImage {

QImage Read(const QString &path, QString *error, QSize minSize, QSize *sourceSize)
{
    const Jpeg::TRgbPicture picture =
        Jpeg::DecodeFile(path, error, std::max(0, minSize.width()), std::max(0, minSize.height()));
    if (picture.IsNull())
        return {};
    if (sourceSize)
        *sourceSize = QSize(picture.SourceWidth, picture.SourceHeight);
    // The QImage only wraps the decoded bytes, rows of Width * 3 with no padding; converting to
    // RGB32 gives it data of its own before picture is destroyed.
    return QImage(reinterpret_cast<const uchar *>(picture.Pixels.constData()), picture.Width, picture.Height,
                  picture.Width * 3, QImage::Format_RGB888)
        .convertToFormat(QImage::Format_RGB32);
}

bool Write(const QImage &image, const QString &path, int quality)
{
    if (image.isNull())
        return false;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    Jpeg::TRgbPicture picture;
    picture.Width = rgb.width();
    picture.Height = rgb.height();
    picture.Pixels.reserve(static_cast<qsizetype>(rgb.width()) * rgb.height() * 3);
    // Rows are copied one at a time because QImage pads each scan line to four bytes: at width 5 a
    // line holds 16 bytes, of which 15 are pixels.
    for (int y = 0; y < rgb.height(); ++y)
        picture.Pixels.append(reinterpret_cast<const char *>(rgb.constScanLine(y)), rgb.width() * 3);
    const QByteArray data = Jpeg::Encode(picture, quality);
    if (data.isEmpty())
        return false;
    QSaveFile file(path);
    // QSaveFile writes to a temporary file, so an early return without commit leaves any existing
    // file at path untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        return false;
    return file.commit();
}

} // namespace JpegImage
