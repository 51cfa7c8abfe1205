// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#include "map/source/jpegreader.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#if !defined(JCS_ALPHA_EXTENSIONS)
#error "The map picture needs libjpeg-turbo (cropped decoding and 32-bit pixel output)"
#endif

namespace Veltrana {

namespace {

constexpr qint64 BytesPerPixel = 4;

// 0xffRRGGBB in memory, which is what QImage::Format_RGB32 holds.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr J_COLOR_SPACE PixelLayout = JCS_EXT_BGRA;
#else
constexpr J_COLOR_SPACE PixelLayout = JCS_EXT_ARGB;
#endif

// The decoder's error handling: the first message is kept, and an error
// jumps back to the caller.
struct DecoderErrors {
    jpeg_error_mgr manager; // first, so that the decoder's pointer is ours
    std::jmp_buf failed;
    char message[JMSG_LENGTH_MAX] = {};
};

DecoderErrors *errorsOf(j_common_ptr info) { return reinterpret_cast<DecoderErrors *>(info->err); }

void keepMessage(j_common_ptr info)
{
    DecoderErrors *errors = errorsOf(info);
    if (!errors->message[0])
        (*info->err->format_message)(info, errors->message);
}

// An error's message replaces any warning before it.
[[noreturn]] void abandonDecoding(j_common_ptr info)
{
    (*info->err->format_message)(info, errorsOf(info)->message);
    std::longjmp(errorsOf(info)->failed, 1);
}

void watchErrors(jpeg_decompress_struct &info, DecoderErrors &errors)
{
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = abandonDecoding;
    // Warnings (such as a truncated file) are not fatal: what decodes is
    // drawn, and the first warning is kept to be reported.
    errors.manager.output_message = keepMessage;
}

void readFrom(jpeg_decompress_struct &info, const QByteArray &jpeg)
{
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(jpeg.constData()),
        static_cast<unsigned long>(jpeg.size()));
}

void releasePixels(void *pixels) { std::free(pixels); }

} // namespace

qint64 jpegDecodedBytes(int scale, const QRect &part)
{
    // At most four blocks of colour samples, and one column a side.
    const int widening = 2 * (4 * scale + 1);
    return qint64(part.width() + widening) * part.height() * BytesPerPixel;
}

QSize jpegSize(const QByteArray &jpeg, QString &problem)
{
    jpeg_decompress_struct info;
    DecoderErrors errors;
    watchErrors(info, errors);
    if (setjmp(errors.failed)) {
        jpeg_destroy_decompress(&info);
        problem = QString::fromLatin1(errors.message);
        return {};
    }
    jpeg_create_decompress(&info);
    readFrom(info, jpeg);
    jpeg_read_header(&info, TRUE);
    const QSize size(int(info.image_width), int(info.image_height));
    jpeg_destroy_decompress(&info);
    if (size.isEmpty())
        problem = QStringLiteral("no picture in the data");
    return size;
}

DecodedPart decodeJpeg(QByteArray jpeg, int scale, QRect wanted)
{
    DecodedPart result;
    if (scale < 1 || scale > JpegFullScale) {
        result.problem = QStringLiteral("no such scale");
        return result;
    }

    // libjpeg reports errors by jumping back here, past no destructor: the
    // pixels are plain malloc'ed memory until the decoder is done with them.
    jpeg_decompress_struct info;
    DecoderErrors errors;
    watchErrors(info, errors);
    uchar *volatile pixels = nullptr;
    if (setjmp(errors.failed)) {
        jpeg_destroy_decompress(&info);
        std::free(pixels);
        result.problem = QString::fromLatin1(errors.message);
        return result;
    }
    jpeg_create_decompress(&info);
    readFrom(info, jpeg);
    jpeg_read_header(&info, TRUE);
    info.scale_num = unsigned(scale);
    info.scale_denom = JpegFullScale;
    info.out_color_space = PixelLayout;
    jpeg_calc_output_dimensions(&info);
    const int fullWidth = int(info.output_width);
    const QRect part = wanted.intersected(QRect(0, 0, fullWidth, int(info.output_height)));
    if (part.isEmpty()) {
        jpeg_destroy_decompress(&info);
        return result;
    }
    jpeg_start_decompress(&info);

    // Columns outside the part are neither transformed nor converted; rows
    // above it are only entropy-decoded. Smooth upsampling of subsampled
    // colour needs each pixel's neighbours, so one more column is decoded on
    // each side and not kept.
    JDIMENSION left = JDIMENSION(std::max(0, part.x() - 1));
    JDIMENSION width = JDIMENSION(std::min(fullWidth, part.right() + 2)) - left;
    if (int(width) < fullWidth)
        jpeg_crop_scanline(&info, &left, &width);
    else
        left = 0;
    const size_t stride = size_t(width) * BytesPerPixel;
    pixels = static_cast<uchar *>(std::malloc(stride * size_t(part.height())));
    if (!pixels) {
        jpeg_destroy_decompress(&info);
        result.problem = QStringLiteral("out of memory");
        return result;
    }
    if (part.y() > 0)
        jpeg_skip_scanlines(&info, JDIMENSION(part.y()));
    for (int row = 0; row < part.height(); ++row) {
        JSAMPROW line = pixels + size_t(row) * stride;
        jpeg_read_scanlines(&info, &line, 1);
    }
    if (info.output_scanline == info.output_height)
        jpeg_finish_decompress(&info);
    else
        jpeg_abort_decompress(&info);
    jpeg_destroy_decompress(&info);

    const int first = left > 0 ? int(left) + 1 : 0;
    const int end = int(left + width) < fullWidth ? int(left + width) - 1 : fullWidth;
    result.area = QRect(first, part.y(), end - first, part.height());
    result.image = QImage(pixels + size_t(first - int(left)) * BytesPerPixel, end - first,
        part.height(), qsizetype(stride), QImage::Format_RGB32, releasePixels, pixels);
    result.problem = QString::fromLatin1(errors.message);
    return result;
}

} // namespace Veltrana
