#include "printing/FastCompression.h"

#include <zlib.h>

namespace {
thread_local int t_depth = 0;
// zlib's own memory level for deflateInit, which its header does not export.
constexpr int kDefaultMemLevel = 8;
} // namespace

FastCompression::FastCompression()
{
    ++t_depth;
}

FastCompression::~FastCompression()
{
    --t_depth;
}

bool FastCompression::active()
{
    return t_depth > 0;
}

// Defined by the program, so the dynamic linker gives this one to Qt (and to zlib's own
// compress()) in place of zlib's; it does what zlib's does, with the level above.
extern "C" int deflateInit_(z_streamp strm, int level, const char *version, int streamSize)
{
    if (level == Z_DEFAULT_COMPRESSION && t_depth > 0) level = Z_BEST_SPEED;
    return deflateInit2_(strm, level, Z_DEFLATED, MAX_WBITS, kDefaultMemLevel, Z_DEFAULT_STRATEGY, version,
                         streamSize);
}
