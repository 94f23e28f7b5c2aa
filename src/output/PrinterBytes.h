#pragma once

#include <QChar>

// A printer code byte of a layout ("<027112000025250>") must reach the printer as that byte,
// whatever the code page. Bytes below 128 stand for themselves in a rendered line; bytes from
// 128 on are held as private characters (U+F780 to U+F7FF) until the line is encoded, so they
// are never taken for letters and re-encoded.
namespace PrinterBytes {

constexpr char16_t heldBase = 0xF700;

inline QChar fromByte(int byte)
{
    const auto b = char16_t(byte & 0xFF);
    return QChar(b >= 0x80 ? char16_t(heldBase + b) : b);
}

inline bool isHeldByte(QChar c)
{
    return c.unicode() >= heldBase + 0x80 && c.unicode() <= heldBase + 0xFF;
}

inline unsigned char heldByte(QChar c)
{
    return static_cast<unsigned char>(c.unicode() - heldBase);
}

} // namespace PrinterBytes
