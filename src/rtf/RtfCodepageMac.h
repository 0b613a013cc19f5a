#pragma once
// Apple's Mac OS code pages where glibc's iconv falls short: the single-byte
// scripts it has no converter for, and the byte layout of the East Asian pages
// (Apple's single bytes beside the double-byte pairs the Windows pages convert).

namespace rtf::detail {

// Bytes 0x80-0xFF of Mac Greek, Turkish, Croatian, Romanian, Arabic, Hebrew and
// Thai (0 where the page defines nothing); nullptr for every other page.
const char16_t *macHighHalf(int codePage);

// Mac Japanese (10001), Traditional Chinese (10002), Korean (10003) and
// Simplified Chinese (10008).
bool isMacDoubleByte(int codePage);
bool isMacLeadByte(int codePage, unsigned char b);
// A byte outside the lead range that Apple defines apart from the Windows page:
// its character, 0 to drop it, or -1 when the Windows page's meaning holds.
int macDoubleByteSingle(int codePage, unsigned char b);

} // namespace rtf::detail
