#pragma once

#include <QLatin1String>
#include <QString>

namespace kesif {

// Reads the remembered password that older installations left in Acilis.ini
// (key "SIFRE"): 6 bits per character over alphabet(), characters of 8 bits,
// no padding. The program never writes this form again; the password now lives
// in the desktop's secret store.
class LegacyPasswordCodec
{
public:
    static constexpr QLatin1String alphabet()
    {
        return QLatin1String("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
    }

    // Decoding stops at the first character outside the alphabet and returns
    // what was decoded before it; bits left over at the end are dropped.
    static QString decode(const QString& stored);
};

} // namespace kesif
