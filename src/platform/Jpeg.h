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

// What a picture may ask of the decoder; a file over any of them is not
// decoded (it reads as unreadable): pixels as the file declares them,
// checked before any decoding; scans of a progressive file (each one another
// pass over the whole picture); bytes of the file; memory the decoder may
// take besides the decoded picture.
constexpr long long MaxPixels = 50'000'000;
constexpr int MaxScans = 100;
constexpr long long MaxFileBytes = 128LL * 1024 * 1024;
constexpr long long MaxDecoderMemory = 512LL * 1024 * 1024;

// Decodes JPEG data. With minWidth/minHeight above 0 the decoder scales the
// picture down while decoding (DCT scaling, in eighths: 1/8, 2/8, ... 7/8)
// to the smallest size that is still at least that large. On failure, and
// for a picture over the budget above, returns a null picture and puts the
// reason in *error.
TRgbPicture Decode(const QByteArray &data, QString *error = nullptr, int minWidth = 0, int minHeight = 0);
TRgbPicture DecodeFile(const QString &path, QString *error = nullptr, int minWidth = 0, int minHeight = 0);

// Encodes the picture as baseline JPEG (quality 1..100); empty on failure.
QByteArray Encode(const TRgbPicture &picture, int quality = 90, QString *error = nullptr);

} // namespace Jpeg
