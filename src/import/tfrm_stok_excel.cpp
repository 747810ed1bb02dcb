/*
 * Sets up the stock-card and account-card import windows on CardImportWindow. Each window passes
 * its object name, its prompt, its list of fields (the caption of a column box and the database
 * column it fills) and the data module's group table with a prompt for choosing the group. Each
 * also passes a group of names for the card table: the table, a GEN_ name, the group column, the
 * code and name columns with their captions, and the tables and columns that refer to a card, each
 * with a phrase naming that place. The stock list has twenty fields, the last eight marked true;
 * "\"MINIMUM\"" is written quoted so the SQL uses it as a quoted identifier.
 */
#include "import/tfrm_stok_excel.h"

#include "winsupport/tfrm_datamodule.h"

namespace kesif {

namespace {

// The fields in the order a row sets them.
const QList<CardImportWindow::Field> kStockFields{
    {"Ürün Kodu Kolon No :", "STOK_KODU"},       {"Ürün Adı Kolon No :", "STOK_ADI"},
    {"Barkod Kodu Kolon No :", "BARKOD"},        {"Üretici Kodu Kolon No :", "URETICI_KODU"},
    {"Üretici Kolon No :", "URETICI"},           {"Ürün Tipi Kolon No :", "STOK_TIPI"},
    {"Marka Kolon No :", "MARKA"},               {"Model Kolon No :", "MODEL"},
    {"Birim Kolon No :", "BIRIM"},               {"Kdv Oranı Kolon No :", "KDV"},
    {"Alış Fiyatı Kolon No :", "ALIS_FIYAT"},    {"Satış Fiyatı Kolon No :", "SATIS_FIYAT"},
    {"Özel Alan 1 Kolon No :", "OZELKOD1", true}, {"Özel Alan 2 Kolon No :", "OZELKOD2", true},
    {"Özel Alan 3 Kolon No :", "OZELKOD3", true}, {"Ağırlık Kolon No :", "AGIRLIK", true},
    {"Raf Kolon No :", "RAF", true},             {"Göz Kolon No :", "GOZ", true},
    {"Minimum Kolon No :", "\"MINIMUM\"", true}, {"Maksimum Kolon No :", "MAKSIMUM", true},
};

// Sixteen account fields, the last seven marked true. The captions "Adres", "Telefon 1" and
// "Telefon 2" appear twice, once for the card's own columns and once for the I_ columns.
const QList<CardImportWindow::Field> kAccountFields{
    {"Cari Ünvanı Kolon No :", "UNVANI"},
    {"Cari Kodu Kolon No :", "KODU"},
    {"Açıklama Kolon No :", "ACIKLAMA"},
    {"Adres Kolon No :", "ADRES"},
    {"Adres Devamı Kolon No :", "ADRES_DEVAMI"},
    {"Telefon 1 Kolon No :", "TELEFON_1"},
    {"Telefon 2 Kolon No :", "TELEFON_2"},
    {"Vergi Dairesi Kolon No :", "VERGI_DAIRESI"},
    {"Vergi No Kolon No :", "VERGI_NO"},
    {"İletişim İsim Kolon No :", "I_ISIM", true},
    {"Adres Kolon No :", "I_ADRES", true},
    {"Telefon 1 Kolon No :", "I_TELEFON_1", true},
    {"Telefon 2 Kolon No :", "I_TELEFON_2", true},
    {"Faks No Kolon No :", "I_FAKS", true},
    {"E-Mail Kolon No :", "I_EPOSTA", true},
    {"Web Kolon No :", "I_WEB", true},
};

} // namespace

// Stock cards go to STOK, sorted into groups by STOK_GRUP_ID from Tbl_Stok_Grup. Five tables and
// columns that refer to a stock card are listed; BARKOD2 refers to it through STOK_KART_ID rather
// than STOK_ID.
TFrm_Stok_Excel::TFrm_Stok_Excel(AppContext& context, QWidget* parent)
    : CardImportWindow(context, QStringLiteral("TFrm_Stok_Excel"),
                       QStringLiteral("Aktarım yapılacak alanların excel'deki kolon numaralarını giriniz."), kStockFields,
                       context.dm->Tbl_Stok_Grup, QStringLiteral("Aktarım yapılacak ürün grubunu seçiniz."),
                       {QStringLiteral("STOK"),
                        QStringLiteral("GEN_STOK_ID"),
                        QStringLiteral("STOK_GRUP_ID"),
                        QStringLiteral("STOK_KODU"),
                        QStringLiteral("STOK_ADI"),
                        QStringLiteral("Ürün Kodu"),
                        QStringLiteral("Ürün Adı"),
                        {{QStringLiteral("ISLEM_SATIR"), QStringLiteral("STOK_ID"), QStringLiteral("fiş satırlarında")},
                         {QStringLiteral("KESIF_STOK"), QStringLiteral("STOK_ID"), QStringLiteral("keşiflerde")},
                         {QStringLiteral("SERINO"), QStringLiteral("STOK_ID"), QStringLiteral("seri numaralarında")},
                         {QStringLiteral("BARKOD"), QStringLiteral("STOK_ID"), QStringLiteral("ek barkodlarda")},
                         {QStringLiteral("BARKOD2"), QStringLiteral("STOK_KART_ID"),
                          QStringLiteral("barkod etiket listesinde")}}},
                       parent)
{
}

// Account cards go to CARI, sorted into groups by CARI_GRUP_ID from Tbl_Cari_Grup. Two tables,
// ISLEM and KESIF, refer to a card through CARI_ID.
TFrm_Cari_Excel::TFrm_Cari_Excel(AppContext& context, QWidget* parent)
    : CardImportWindow(context, QStringLiteral("TFrm_Cari_Excel"),
                       QStringLiteral("Aktarım yapılacak alanların Excel'deki  Kolon numaralarını giriniz :"),
                       kAccountFields, context.dm->Tbl_Cari_Grup, QStringLiteral("Aktarım yapılacak cari grubu seçiniz."),
                       {QStringLiteral("CARI"),
                        QStringLiteral("GEN_CARI_ID"),
                        QStringLiteral("CARI_GRUP_ID"),
                        QStringLiteral("KODU"),
                        QStringLiteral("UNVANI"),
                        QStringLiteral("Cari Kodu"),
                        QStringLiteral("Ünvanı"),
                        {{QStringLiteral("ISLEM"), QStringLiteral("CARI_ID"), QStringLiteral("fişlerde")},
                         {QStringLiteral("KESIF"), QStringLiteral("CARI_ID"), QStringLiteral("keşiflerde")}}},
                       parent)
{
}

} // namespace kesif
