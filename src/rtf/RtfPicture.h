#pragma once
// Pictures of \pict groups: decoded when Qt can, otherwise a framed box of the
// picture's size. The original bytes always ride along for the writer.

#include "rtf/RtfReaderState.h"

#include <QImage>
#include <QTextImageFormat>

namespace rtf::detail {

inline constexpr qsizetype kMaxPictureBytes = 64 * 1024 * 1024;

struct Picture {
    QImage image;             // what the document shows
    QTextImageFormat format;  // size and Pict* properties; the caller sets the name
};

// Nothing (a null image) when the group held no data.
Picture makePicture(const PictRec &pict);

// A white box with a grey frame, at most 1024 pixels a side.
QImage placeholderImage(int width, int height);

// Appends the bytes of hex digit pairs; other characters are skipped.
void appendHex(PictRec &pict, const char *text, std::size_t length);

} // namespace rtf::detail
