/*
 * Line operations shared by the voucher and estimate windows, each acting on the data module's
 * line datasets. startVoucherLine and startEstimateLine copy the parent record's key and fields
 * into a new line through startLine, which moves to the end before appending. The window fills the
 * line and calls storeVoucherLine or storeEstimateLine to post it. Deleting a line or storing an
 * estimate line reads again the other fetched lines of the same stock; setOnEveryLine updates all
 * lines of a parent in one statement and reopens the dataset.
 */
#include "winsupport/lineediting.h"

#include "db/dataset.h"
#include "db/query.h"
#include "ui/dialogs.h"
#include "winsupport/tfrm_datamodule.h"

namespace kesif::lineediting {

namespace {

// Reads again the fetched lines of the stock but the one at except.
void refreshLinesOfStock(db::DataSet* lines, const QVariant& stokId, int except)
{
    // A line without a stock has no other lines to read again.
    if (stokId.isNull())
        return;
    const int stokColumn = lines->fieldIndex(QStringLiteral("STOK_ID"));
    // Only rows fetched so far are visited; except is a row index, and -1 skips none.
    for (int row = 0; row < lines->rowCount(); ++row) {
        if (row != except && lines->value(row, stokColumn) == stokId)
            lines->refreshRow(row);
    }
}

} // namespace

bool deleteFocusedLine(db::DataSet* lines, QWidget* parent, const QString& emptyText)
{
    if (lines->isEmpty()) {
        ui::Dialogs::information(parent, emptyText);
        return false;
    }
    if (!ui::Dialogs::ask(parent, QStringLiteral("Dikkat"), QStringLiteral("Seçili kaydı silmek istiyor musunuz ?"),
                          ui::MsgIcon::Warning))
        return false;
    if (lines->isEditing())
        lines->post();
    // The stock is read before the remove, while the line is still the current row.
    const QVariant stokId = lines->value(QStringLiteral("STOK_ID"));
    lines->remove();
    // What the database figures per stock changes for the stock's other lines.
    refreshLinesOfStock(lines, stokId, -1);
    return true;
}

void setOnEveryLine(db::DataSet* lines, const QString& table, const QString& parentColumn, const QVariant& parentId,
                    const QString& field, const QVariant& value)
{
    // An open edit is posted first, inside the same transaction as the update.
    if (lines->isEditing())
        lines->post();
    // table, field and parentColumn go into the statement text as given; only value and parentId
    // are bound as parameters.
    db::Query::exec(lines->database(), lines->transaction(),
                    QStringLiteral("update %1 set %2 = :v where %3 = :p").arg(table, field, parentColumn),
                    {{QStringLiteral("v"), value}, {QStringLiteral("p"), parentId}});
    lines->reopen();
}

void startLine(db::DataSet* lines, const QList<QPair<QString, QVariant>>& values)
{
    // The lines fetched so far are all the lines once the first is added:
    // appending after a partly read result would meet the new row again.
    lines->last();
    lines->append(values);
}

void startVoucherLine(TFrm_DataModule& dm, const QVariant& stokId)
{
    db::DataSet* islem = dm.Tbl_Islem;
    QList<QPair<QString, QVariant>> values{{QStringLiteral("ISLEM_ID"), islem->value(QStringLiteral("ID"))}};
    for (const char* column : {"GIRIS_CIKIS", "DEPO_ID", "SARF_ID"})
        values.append({QString::fromLatin1(column), islem->value(QString::fromLatin1(column))});
    values.append({QStringLiteral("STOK_ID"), stokId});
    startLine(dm.Tbl_Islem_Satir, values);
}

void storeVoucherLine(TFrm_DataModule& dm, const QVariant& alisFiyat, const QVariant& satisFiyat)
{
    db::DataSet* satir = dm.Tbl_Islem_Satir;
    // Direction 1 takes the purchase price and 2 the sale price; any other value leaves FIYAT as
    // it is before the post.
    const qint64 direction = dm.Tbl_Islem->field(QStringLiteral("GIRIS_CIKIS")).asInt(0);
    if (direction == 1)
        satir->setValue(QStringLiteral("FIYAT"), alisFiyat);
    else if (direction == 2)
        satir->setValue(QStringLiteral("FIYAT"), satisFiyat);
    satir->post();
}

void startEstimateLine(TFrm_DataModule& dm, const QVariant& stokId)
{
    db::DataSet* kesif = dm.Tbl_Kesif;
    startLine(dm.Tbl_Kesif_Satir, {{QStringLiteral("KESIF_ID"), kesif->value(QStringLiteral("ID"))},
                                   {QStringLiteral("SARF_ID"), kesif->value(QStringLiteral("SARF_ID"))},
                                   {QStringLiteral("STOK_ID"), stokId}});
}

void storeEstimateLine(TFrm_DataModule& dm)
{
    db::DataSet* satir = dm.Tbl_Kesif_Satir;
    satir->post();
    // The stored line's own row is skipped; only the other fetched rows of its stock are read
    // again.
    refreshLinesOfStock(satir, satir->value(QStringLiteral("STOK_ID")), satir->currentRow());
}

} // namespace kesif::lineediting
