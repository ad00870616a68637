#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// JPEG files as QImage, through libjpeg-turbo (platform/Jpeg) rather than
// Qt's image plugins, so every JPEG the program reads or writes goes through
// the same decoder and encoder.
namespace JpegImage {

// Decodes the file into an RGB32 image. With minSize the decoder reduces the
// picture by DCT scaling as far as it stays at least that large. A null
// image on failure, with the decoder's reason in *error.
QImage Read(const QString &path, QString *error = nullptr, QSize minSize = {}, QSize *sourceSize = nullptr);

// Encodes the image as baseline JPEG and replaces the file atomically; false
// when it cannot be encoded or written.
bool Write(const QImage &image, const QString &path, int quality = 90);

} // namespace JpegImage
