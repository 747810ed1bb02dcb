/*
 * Decodes the legacy stored password by collecting 6 bits per alphabet character and emitting each
 * full 8 bits as one character.
 */
#include "core/legacypasswordcodec.h"

namespace kesif {

QString LegacyPasswordCodec::decode(const QString& stored)
{
    QString result;
    unsigned accumulator = 0;
    int bits = 0;
    for (QChar c : stored) {
        const qsizetype position = alphabet().indexOf(c);
        if (position < 0)
            break;
        accumulator = accumulator * 64 + static_cast<unsigned>(position);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            // Example: "QQ" gives 16*64+16 = 1040 over 12 bits; 1040>>4 = 65 is 'A', and 4 bits
            // remain.
            result += QChar(static_cast<char16_t>((accumulator >> bits) % 256));
            accumulator %= 1u << bits;
        }
    }
    return result;
}

} // namespace kesif
