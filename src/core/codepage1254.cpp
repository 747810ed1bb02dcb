/*
 * The functions test whether Unicode text fits code page 1254 and turn bytes of that code page
 * into text. The 0x80-0x9F bytes come from a 32-entry table, where 0 marks an empty slot. The rest
 * follow Latin-1 except for six Turkish positions. contains and decode share that same table and
 * the same six positions.
 */
#include "core/codepage1254.h"


namespace kesif::cp1254 {

namespace {

// 0x80-0x9F; 0 where the code page has no character.
constexpr char16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0,      0,       // 88
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0,      0x0178,  // 98
};

} // namespace

bool contains(char32_t c)
{
    // The zero slots of the table can never match a non-ASCII character, because every value below
    // 0x80 returns here.
    if (c < 0x80)
        return true;
    if (c >= 0xA0 && c <= 0xFF) {
        // Ğ İ Ş ğ ı ş sit where Latin-1 has Ð Ý Þ ð ý þ.
        switch (c) {
        case 0xD0: case 0xDD: case 0xDE: case 0xF0: case 0xFD: case 0xFE:
            return false;
        default:
            return true;
        }
    }
    switch (c) {
    case 0x011E: case 0x0130: case 0x015E: case 0x011F: case 0x0131: case 0x015F:
        return true;
    default:
        break;
    }
    // The table holds only 16-bit values, so a character beyond the BMP cannot be in it.
    if (c > 0xFFFF)
        return false;
    // Whatever is left, including the code points 0x80-0x9F themselves, fits only if it appears in
    // the table.
    for (char16_t h : kHigh) {
        if (h == c)
            return true;
    }
    return false;
}

namespace {

// The width (1 or 2) and code point of the character at i; a lone surrogate is U+FFFD.
char32_t codePointAt(QStringView text, qsizetype i, qsizetype* width)
{
    const QChar c = text[i];
    *width = 1;
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        *width = 2;
        return QChar::surrogateToUcs4(c, text[i + 1]);
    }
    // A surrogate without its partner cannot stand for any character, so U+FFFD replaces it.
    return c.isSurrogate() ? 0xFFFD : c.unicode();
}

} // namespace

QString firstUnstorable(QStringView text)
{
    qsizetype width = 1;
    for (qsizetype i = 0; i < text.size(); i += width) {
        if (!contains(codePointAt(text, i, &width)))
            return text.mid(i, width).toString();
    }
    return {};
}

QString decode(QByteArrayView bytes)
{
    QString text;
    // Each byte gives exactly one UTF-16 unit.
    text.reserve(bytes.size());
    for (const char b : bytes) {
        const auto c = static_cast<unsigned char>(b);
        char16_t u = c;
        if (c >= 0x80 && c < 0xA0) {
            u = kHigh[c - 0x80];
            if (u == 0)
                u = 0xFFFD;
        } else {
            switch (c) {
            case 0xD0: u = 0x011E; break;
            case 0xDD: u = 0x0130; break;
            case 0xDE: u = 0x015E; break;
            case 0xF0: u = 0x011F; break;
            case 0xFD: u = 0x0131; break;
            case 0xFE: u = 0x015F; break;
            // All other bytes keep their value, as in Latin-1; for example, byte 0xE7 stays
            // U+00E7.
            default: break;
            }
        }
        text.append(QChar(u));
    }
    return text;
}

} // namespace kesif::cp1254
