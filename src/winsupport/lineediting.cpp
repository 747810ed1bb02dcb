#include "winsupport/lineediting.h"

#include "db/dataset.h"
#include "db/query.h"
#include "ui/dialogs.h"
#include "winsupport/tfrm_datamodule.h"

namespace kesif::lineediting {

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
    lines->remove();
    // What the database figures for the other lines changes with it.
    lines->reopen();
    return true;
}

void setOnEveryLine(db::DataSet* lines, const QString& table, const QString& parentColumn, const QVariant& parentId,
                    const QString& field, const QVariant& value)
{
    if (lines->isEditing())
        lines->post();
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
    lines->append();
    for (const auto& [field, value] : values)
        lines->setValue(field, value);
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
    const int current = satir->currentRow();
    const QVariant stokId = satir->value(QStringLiteral("STOK_ID"));
    const int stokColumn = satir->fieldIndex(QStringLiteral("STOK_ID"));
    for (int row = 0; row < satir->rowCount(); ++row) {
        if (row != current && !stokId.isNull() && satir->value(row, stokColumn) == stokId)
            satir->refreshRow(row);
    }
}

} // namespace kesif::lineediting
