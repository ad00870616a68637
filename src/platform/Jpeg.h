#pragma once

#include <QByteArray>
#include <QString>

// JPEG pictures through libjpeg-turbo: decoding into a plain RGB buffer
// (optionally reduced by DCT scaling while decoding, for thumbnails) and
// encoding such a buffer. QtCore only; the windows make a QImage of it.
namespace Jpeg {

// Three bytes (R, G, B) per pixel, rows of Width * 3 bytes one after another.
struct TRgbPicture {
    int Width = 0;
    int Height = 0;
    QByteArray Pixels;
    // The size of the picture in the file (before any scaling).
    int SourceWidth = 0;
    int SourceHeight = 0;

    bool IsNull() const { return Width <= 0 || Height <= 0; }
};

// Decodes JPEG data. With minWidth/minHeight above 0 the decoder scales the
// picture down by the largest of 1/2, 1/4 and 1/8 that keeps it at least that
// large. On failure returns a null picture and puts the decoder's reason in
// *error.
TRgbPicture Decode(const QByteArray &data, QString *error = nullptr, int minWidth = 0, int minHeight = 0);
TRgbPicture DecodeFile(const QString &path, QString *error = nullptr, int minWidth = 0, int minHeight = 0);

// Encodes the picture as baseline JPEG (quality 1..100); empty on failure.
QByteArray Encode(const TRgbPicture &picture, int quality = 90, QString *error = nullptr);

} // namespace Jpeg
