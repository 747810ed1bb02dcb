/*
 * Builds the column lists of list statements from two fixed, space-separated name lists, each
 * split once on first use and kept in a function-local static. stock and account prefix every name
 * with the alias and join them with commas, quoting MINIMUM on the way.
 */
#include "winsupport/listcolumns.h"

namespace kesif::listcolumns {

namespace {

// Empty parts are dropped, so doubled spaces give no empty names.
QStringList names(const char* blankSeparated)
{
    return QString::fromLatin1(blankSeparated).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Example: ID and MINIMUM with alias s give s.ID, s."MINIMUM".
QString qualified(const QStringList& columns, const QString& alias)
{
    QStringList parts;
    for (const QString& c : columns) {
        // MINIMUM is a reserved word.
        const QString name = c == QLatin1String("MINIMUM") ? QStringLiteral("\"MINIMUM\"") : c;
        parts << alias + QLatin1Char('.') + name;
    }
    return parts.join(QStringLiteral(", "));
}

} // namespace

QStringList stockNames()
{
    static const QStringList list = names(
        "ID STOK_GRUP_ID STOK_TIPI STOK_KODU BARKOD URETICI_KODU STOK_ADI MARKA MODEL URETICI BIRIM KDV ALIS_FIYAT "
        "SATIS_FIYAT AGIRLIK OZELKOD1 OZELKOD2 OZELKOD3 GOZ RAF MINIMUM MAKSIMUM TEST_SAYISI");
    return list;
}

QStringList accountNames()
{
    static const QStringList list = names(
        "ID CARI_GRUP_ID KODU UNVANI ADRES ADRES_DEVAMI TELEFON_1 TELEFON_2 VERGI_DAIRESI VERGI_NO RISK_LIMITI "
        "KREDI_LIMITI INDIRIM_MIKTAR INDIRIM_ORAN VADE I_ISIM I_TELEFON_1 I_TELEFON_2 I_FAKS I_EPOSTA I_WEB");
    return list;
}

QString stock(const QString& alias)
{
    return qualified(stockNames(), alias);
}

QString account(const QString& alias)
{
    return qualified(accountNames(), alias);
}

} // namespace kesif::listcolumns
