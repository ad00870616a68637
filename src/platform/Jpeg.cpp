#include "platform/Jpeg.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace Jpeg {
namespace {

// libjpeg reports fatal errors through error_exit, which must not return:
// it jumps back to the call that started the work, carrying the message.
struct TErrorManager {
    jpeg_error_mgr Base;
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
};

void ErrorExit(j_common_ptr info)
{
    auto *manager = reinterpret_cast<TErrorManager *>(info->err);
    (*info->err->format_message)(info, manager->Message);
    std::longjmp(manager->Jump, 1);
}

void OutputMessage(j_common_ptr)
{
    // Warnings (a truncated file, extraneous bytes) stay silent; the picture
    // decodes as far as the data goes.
}

void SetError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// Stops the decoder with the message, as a fatal error of its own would.
[[noreturn]] void Refuse(j_common_ptr info, const char *message)
{
    auto *manager = reinterpret_cast<TErrorManager *>(info->err);
    std::snprintf(manager->Message, sizeof manager->Message, "%s", message);
    std::longjmp(manager->Jump, 1);
}

// Called by the decoder as it reads a progressive file scan by scan.
void CountScans(j_common_ptr info)
{
    const auto *decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number > MaxScans)
        Refuse(info, "Too many scans in a progressive JPEG");
}

// The smallest scale in eighths whose output is at least min (the decoder
// rounds the scaled size up).
unsigned ScaleInEighths(unsigned size, int min)
{
    for (unsigned eighths = 1; eighths < 8; ++eighths)
        if ((static_cast<unsigned long long>(size) * eighths + 7) / 8 >= static_cast<unsigned>(min))
            return eighths;
    return 8;
}

// The body of Decode between setjmp and the end: no object with a
// destructor lives here, so a longjmp out of libjpeg leaves nothing behind.
bool DecodeInto(jpeg_decompress_struct &info, const QByteArray &data, int minWidth, int minHeight, TRgbPicture &out)
{
    info.mem->max_memory_to_use = MaxDecoderMemory;
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(data.constData()),
                 static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    out.SourceWidth = static_cast<int>(info.image_width);
    out.SourceHeight = static_cast<int>(info.image_height);
    // The size the file declares, before a pixel is decoded.
    if (static_cast<long long>(info.image_width) * info.image_height > MaxPixels)
        Refuse(reinterpret_cast<j_common_ptr>(&info), "Picture larger than 50 megapixels");
    info.out_color_space = JCS_RGB;
    info.scale_num = 8;
    info.scale_denom = 8;
    if (minWidth > 0 && minHeight > 0)
        info.scale_num =
            std::max(ScaleInEighths(info.image_width, minWidth), ScaleInEighths(info.image_height, minHeight));
    jpeg_start_decompress(&info);
    out.Width = static_cast<int>(info.output_width);
    out.Height = static_cast<int>(info.output_height);
    const qsizetype stride = static_cast<qsizetype>(out.Width) * 3;
    out.Pixels.resize(stride * out.Height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(out.Pixels.data() + stride * info.output_scanline);
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    return true;
}

} // namespace

TRgbPicture Decode(const QByteArray &data, QString *error, int minWidth, int minHeight)
{
    TRgbPicture picture;
    if (data.isEmpty()) {
        SetError(error, QStringLiteral("Empty JPEG file"));
        return {};
    }
    jpeg_decompress_struct info{};
    TErrorManager manager{};
    info.err = jpeg_std_error(&manager.Base);
    manager.Base.error_exit = ErrorExit;
    manager.Base.output_message = OutputMessage;
    if (setjmp(manager.Jump)) {
        jpeg_destroy_decompress(&info);
        SetError(error, QString::fromLocal8Bit(manager.Message));
        return {};
    }
    jpeg_create_decompress(&info);
    jpeg_progress_mgr progress{};
    progress.progress_monitor = CountScans;
    info.progress = &progress;
    DecodeInto(info, data, minWidth, minHeight, picture);
    jpeg_destroy_decompress(&info);
    return picture;
}

TRgbPicture DecodeFile(const QString &path, QString *error, int minWidth, int minHeight)
{
    // Only a regular file: a named pipe would hold the open.
    if (!QFileInfo(path).isFile()) {
        SetError(error, QStringLiteral("Not a regular file: ") + path);
        return {};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        SetError(error, file.errorString());
        return {};
    }
    if (file.size() > MaxFileBytes) {
        SetError(error, QStringLiteral("JPEG file larger than 128 MB"));
        return {};
    }
    return Decode(file.read(MaxFileBytes), error, minWidth, minHeight);
}

QByteArray Encode(const TRgbPicture &picture, int quality, QString *error)
{
    if (picture.IsNull() || picture.Pixels.size() < static_cast<qsizetype>(picture.Width) * picture.Height * 3) {
        SetError(error, QStringLiteral("No picture to encode"));
        return {};
    }
    jpeg_compress_struct info{};
    TErrorManager manager{};
    info.err = jpeg_std_error(&manager.Base);
    manager.Base.error_exit = ErrorExit;
    manager.Base.output_message = OutputMessage;
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    if (setjmp(manager.Jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        SetError(error, QString::fromLocal8Bit(manager.Message));
        return {};
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(picture.Width);
    info.image_height = static_cast<JDIMENSION>(picture.Height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    const qsizetype stride = static_cast<qsizetype>(picture.Width) * 3;
    while (info.next_scanline < info.image_height) {
        auto *row =
            reinterpret_cast<JSAMPROW>(const_cast<char *>(picture.Pixels.constData()) + stride * info.next_scanline);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    QByteArray encoded(reinterpret_cast<const char *>(buffer), static_cast<qsizetype>(size));
    std::free(buffer);
    return encoded;
}

} // namespace Jpeg
