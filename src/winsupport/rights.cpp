/*
 * Tests the rights flags of the user on the current row of Tbl_Kullanicilar, with or without a
 * warning box.
 */
#include "winsupport/rights.h"

#include "winsupport/tfrm_datamodule_firma.h"
#include "ui/dialogs.h"

namespace kesif {

namespace {

QString columnOf(Right right)
{
    switch (right) {
    case Right::Ekle:
        return QStringLiteral("EKLE");
    case Right::Sil:
        return QStringLiteral("SIL");
    case Right::Degistir:
        return QStringLiteral("DEGISTIR");
    case Right::Incele:
        return QStringLiteral("INCELE");
    case Right::Yonetici:
        return QStringLiteral("YONETICI");
    }
    // Reached only for a value outside the enum; the empty column name gives no "True" text.
    return {};
}

} // namespace

bool grants(const TFrm_DataModule_Firma& registry, Right right)
{
    const db::DataSet* user = registry.Tbl_Kullanicilar;
    // With the table closed or no current row, no user is known, so nothing is granted.
    if (!user->isOpen() || user->currentRow() < 0)
        return false;
    // Only the exact text "True" grants; "true", "1" or a null value do not.
    return user->value(columnOf(right)).toString() == QLatin1String("True");
}

bool hasRight(const TFrm_DataModule_Firma& registry, Right right, QWidget* parent)
{
    if (grants(registry, right))
        return true;
    // Yonetici gets its own wording; every other right shares the same message.
    ui::Dialogs::warning(parent, right == Right::Yonetici ? QStringLiteral("Giriş Yetkiniz Yok !")
                                                          : QStringLiteral("Yetkiniz Yok !"));
    return false;
}

} // namespace kesif
