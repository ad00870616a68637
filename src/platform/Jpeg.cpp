#include "platform/Jpeg.h"

#include <QFile>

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

// The body of Decode between setjmp and the end: no object with a
// destructor lives here, so a longjmp out of libjpeg leaves nothing behind.
bool DecodeInto(jpeg_decompress_struct &info, const QByteArray &data, int minWidth, int minHeight,
                TRgbPicture &out)
{
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(data.constData()),
                 static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    out.SourceWidth = static_cast<int>(info.image_width);
    out.SourceHeight = static_cast<int>(info.image_height);
    info.out_color_space = JCS_RGB;
    info.scale_num = 1;
    info.scale_denom = 1;
    if (minWidth > 0 && minHeight > 0) {
        for (unsigned denom : {8u, 4u, 2u}) {
            if (info.image_width / denom >= static_cast<unsigned>(minWidth) &&
                info.image_height / denom >= static_cast<unsigned>(minHeight)) {
                info.scale_denom = denom;
                break;
            }
        }
    }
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
    DecodeInto(info, data, minWidth, minHeight, picture);
    jpeg_destroy_decompress(&info);
    return picture;
}

TRgbPicture DecodeFile(const QString &path, QString *error, int minWidth, int minHeight)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        SetError(error, file.errorString());
        return {};
    }
    return Decode(file.readAll(), error, minWidth, minHeight);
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
        auto *row = reinterpret_cast<JSAMPROW>(const_cast<char *>(picture.Pixels.constData()) +
                                               stride * info.next_scanline);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    QByteArray encoded(reinterpret_cast<const char *>(buffer), static_cast<qsizetype>(size));
    std::free(buffer);
    return encoded;
}

} // namespace Jpeg
