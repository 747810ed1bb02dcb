#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace kesif {

// Windows code page 1254 (Turkish), the character set of the company
// databases: which characters a text column can hold. ASCII, the Latin-1
// letters with the six Turkish letters in place of Icelandic ones, and the
// typographic marks and € of 0x80-0x9F.
namespace cp1254 {

// The character (a Unicode code point) has a byte in the code page.
bool contains(char32_t c);

// The first character of the text the code page cannot hold (a pair of
// surrogates stays one character); empty when every character fits.
QString firstUnstorable(QStringView text);

// Text in the code page's bytes; a byte without a character becomes U+FFFD.
QString decode(QByteArrayView bytes);

} // namespace cp1254

} // namespace kesif
