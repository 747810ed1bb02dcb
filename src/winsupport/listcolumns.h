#pragma once

#include <QString>
#include <QStringList>

namespace kesif {

// The columns list statements read from the stock and account tables: every
// column but the long ones (pictures and memos), which a list would otherwise
// read, decode and keep for each of its rows. Windows that show a picture or
// a note of one row read it by the row's key.
namespace listcolumns {

// "stok.ID, stok.STOK_GRUP_ID, ..." without URUN_RESMI and NOTLAR.
QString stock(const QString& alias = QStringLiteral("stok"));
// "cari.ID, cari.CARI_GRUP_ID, ..." without ACIKLAMA and I_ADRES.
QString account(const QString& alias = QStringLiteral("cari"));

// The bare names of those columns (MINIMUM unquoted), for update column lists.
QStringList stockNames();
QStringList accountNames();

} // namespace listcolumns
} // namespace kesif
