/*
 * Builds the main data module. It makes one database object and four transactions on it, then
 * every shared dataset with its select, its transaction, the table and key it writes, its
 * generator and, for detail sets, the master whose current row feeds its parameter. makeDataSet is
 * the single place a dataset gets its name, transaction and select. The constructor then narrows
 * the writable columns or adds a one-row refresh statement where the select joins other tables.
 * The two drafts are made last, once every dataset they reach through the module exists.
 * connectCompany repoints the connection at a company; the decimal methods read the current
 * Tbl_Tanimlar row.
 */
#include "winsupport/tfrm_datamodule.h"

#include "core/dbsettings.h"
#include "db/dberror.h"
#include "ui/lookupbox.h"
#include "winsupport/listcolumns.h"
#include "winsupport/voucherdraft.h"

namespace kesif {

namespace {

// Turns a brace list of Latin-1 literals into a QStringList, so column lists can be written
// plainly; columns({"ID", "KODU"}) gives the two strings "ID" and "KODU".
QStringList columns(std::initializer_list<const char*> names)
{
    QStringList list;
    for (const char* n : names)
        list << QString::fromLatin1(n);
    return list;
}

// Columns a stock card writes; MINIMUM is a reserved word and goes quoted.
const QStringList kStokColumns = columns(
    {"ID", "STOK_GRUP_ID", "STOK_TIPI", "STOK_KODU", "BARKOD", "URETICI_KODU", "STOK_ADI", "MARKA", "MODEL",
     "URETICI", "BIRIM", "KDV", "ALIS_FIYAT", "SATIS_FIYAT", "AGIRLIK", "OZELKOD1", "OZELKOD2", "OZELKOD3", "GOZ",
     "RAF", "MINIMUM", "MAKSIMUM", "URUN_RESMI", "NOTLAR"});

// The columns an account card writes through setUpdateTable; other CARI columns are read by the
// card's select but left out of its writes.
const QStringList kCariColumns = columns(
    {"ID", "CARI_GRUP_ID", "KODU", "UNVANI", "ACIKLAMA", "ADRES", "ADRES_DEVAMI", "TELEFON_1", "TELEFON_2",
     "VERGI_DAIRESI", "VERGI_NO", "RISK_LIMITI", "KREDI_LIMITI", "INDIRIM_MIKTAR", "INDIRIM_ORAN", "VADE", "I_ISIM",
     "I_ADRES", "I_TELEFON_1", "I_TELEFON_2", "I_FAKS", "I_EPOSTA", "I_WEB"});

// Voucher header select without a where clause and ending in a space, so a refresh appends "where
// islem.id=:OLD_ID" and narrowTo appends its own key filter. The left joins keep vouchers that
// have no account, type, warehouse or consumption place.
const QString kIslemSelect = QStringLiteral(
    "select islem.*, cari.unvani, cari.ADRES, cari.ADRES_DEVAMI, CARI.VERGI_DAIRESI, CARI.VERGI_NO, "
    "islem_tipi.islem_tipi, sarf_yeri.sarfyeri, depo.depo_adi "
    "from islem "
    "left join cari on (islem.cari_id = cari.id) "
    "left join islem_tipi on (islem.islem_tipi_id = islem_tipi.id) "
    "left join depo on (islem.depo_id = depo.id) "
    "left join sarf_yeri on (islem.sarf_id = sarf_yeri.id) ");

// The lines show the stock's texts; its notes and picture stay on the card.
const QString kIslemSatirSelect = QStringLiteral(
    "select islem_satir.*, depo.depo_adi, sarf_yeri.sarfyeri, stok.stok_kodu, stok.barkod, stok.birim, stok.raf, "
    "stok.goz, stok.marka, stok.model, stok.uretici, stok.uretici_kodu, stok.stok_adi "
    "from islem_satir "
    "left join stok on (islem_satir.stok_id = stok.id) "
    "left join depo on (islem_satir.depo_id = depo.id) "
    "left join sarf_yeri on (islem_satir.sarf_id = sarf_yeri.id) ");

// Estimate header select, built the same way as the voucher's: no where clause, trailing space,
// left joins so estimates without an account or consumption place still show.
const QString kKesifSelect = QStringLiteral(
    "select kesif.*, cari.unvani, cari.ADRES, cari.ADRES_DEVAMI, CARI.VERGI_DAIRESI, CARI.VERGI_NO, "
    "sarf_yeri.sarfyeri "
    "from kesif "
    "left outer join cari on (kesif.cari_id = cari.id) "
    "left join sarf_yeri on (kesif.sarf_id = sarf_yeri.id) ");

// Each estimate line joins SP_KESIF_STOK on the estimate and the line's stock, for GIDEN, IADE,
// STOK_MEVCUT, KALAN and IHTIYAC. These figures are per stock, not per line, which is why a change
// to one line makes VoucherDraft refresh the other lines of the same stock.
const QString kKesifSatirSelect = QStringLiteral(
    "select kesif_stok.*, SP_KESIF_STOK.GIDEN, SP_KESIF_STOK.IADE, SP_KESIF_STOK.STOK_MEVCUT, "
    "SP_KESIF_STOK.KALAN, SP_KESIF_STOK.IHTIYAC, stok_grup.pr_name, sarf_yeri.sarfyeri, stok.stok_kodu, "
    "stok.barkod, stok.birim, stok.raf, stok.goz, stok.marka, stok.model, stok.uretici, stok.uretici_kodu, "
    "stok.stok_adi "
    "from kesif_stok "
    "left outer join stok on (kesif_stok.stok_id = stok.id) "
    "left join sarf_yeri on (kesif_stok.sarf_id = sarf_yeri.id) "
    "left join stok_grup on (stok.stok_grup_id = stok_grup.pr_id) "
    "left join SP_KESIF_STOK on ((kesif_stok.kesif_id = SP_KESIF_STOK.kesif_id2) "
    "and (kesif_stok.stok_id=SP_KESIF_STOK.stok_id) ) ");

// The lists read every column but the memos and pictures.
const QString kCariListeSelect = QStringLiteral("SELECT ") + listcolumns::account()
    + QStringLiteral(",cari_grup.pr_name from CARI "
                     "left outer join cari_grup on (cari.cari_grup_id = cari_grup.pr_id) ");

// Label rows with the stock list columns of their stock; the trailing space lets the constructor
// append either an order by or a refresh where clause.
const QString kBarkodSelect = QStringLiteral("select barkod2.*, ") + listcolumns::stock()
    + QStringLiteral(" from barkod2 left join stok on (barkod2.stok_kart_id = stok.id) ");

} // namespace

// Every transaction and format is parented to the module, so Qt deletes them with it; all four
// transactions run on the one IBDatabase.
TFrm_DataModule::TFrm_DataModule(QObject* parent)
    : QObject(parent)
    , IBDatabase(new db::Database(this))
    , Tr_List(new db::Transaction(IBDatabase, this))
    , Tr_Tanim(new db::Transaction(IBDatabase, this))
    , Tr_Edit1(new db::Transaction(IBDatabase, this))
    , Tr_Edit(new db::Transaction(IBDatabase, this))
    , para_ondalik_format(new NumberFormat(NumberFormat::Kind::Money, this))
    , miktar_ondalik_format(new NumberFormat(NumberFormat::Kind::Quantity, this))
{
    IBDatabase->setObjectName(QStringLiteral("IBDatabase"));
    Tr_List->setObjectName(QStringLiteral("Tr_List"));
    Tr_Tanim->setObjectName(QStringLiteral("Tr_Tanim"));
    Tr_Edit1->setObjectName(QStringLiteral("Tr_Edit1"));
    Tr_Edit->setObjectName(QStringLiteral("Tr_Edit"));
    para_ondalik_format->setObjectName(QStringLiteral("para_ondalik_format"));
    miktar_ondalik_format->setObjectName(QStringLiteral("miktar_ondalik_format"));

    // Accounts
    // The two cards show one row, chosen by its key (no key: no row).
    Tbl_Cari_Kart = makeDataSet("Tbl_Cari_Kart", Tr_Edit1, QStringLiteral("select * from CARI where ID = :ID"),
                                QStringLiteral("CARI"), QStringLiteral("GEN_CARI_ID"));
    // Sets the update table again, now with its key and the explicit column list, replacing the
    // bare table name makeDataSet gave.
    Tbl_Cari_Kart->setUpdateTable(QStringLiteral("CARI"), QStringLiteral("ID"), kCariColumns);
    Tbl_Cari_Kart->setParam(QStringLiteral("ID"), QVariant());
    // The account list is ordered by ID and runs on the read-only list transaction.
    Tbl_Cari_Liste = makeDataSet("Tbl_Cari_Liste", Tr_List, kCariListeSelect + QStringLiteral("order by cari.id"));
    // The list writes only what it reads: never the memos it leaves out.
    Tbl_Cari_Liste->setUpdateTable(QStringLiteral("CARI"), QStringLiteral("ID"), listcolumns::accountNames());
    // After a post the list re-reads the one row by its old key with the group name joined in,
    // instead of reopening the whole list.
    Tbl_Cari_Liste->setRefreshSql(kCariListeSelect + QStringLiteral("where cari.id=:OLD_ID"));
    // The account boxes of the voucher and the estimate search as the user
    // types: the rows of the last search, never the whole table.
    Tbl_Cari_Lkp = makeDataSet(
        "Tbl_Cari_Lkp", Tr_List,
        ui::LookupBox::searchSql(QStringLiteral("CARI"), {QStringLiteral("ID"), QStringLiteral("KODU"), QStringLiteral("UNVANI")},
                                 QStringLiteral("UNVANI")));
    Tbl_Cari_Lkp->setParam(ui::LookupBox::kSearchParam, QStringLiteral("%"));
    // The search result only feeds lookup boxes, so it is opened read-only.
    Tbl_Cari_Lkp->setMayModify(false);
    Tbl_Cari_Grup = makeDataSet("Tbl_Cari_Grup", Tr_Tanim, QStringLiteral("select * from cari_grup"));
    // The account groups are keyed by PR_ID, not ID, and take new keys from GEN_CARI_GRUP_ID.
    Tbl_Cari_Grup->setUpdateTable(QStringLiteral("CARI_GRUP"), QStringLiteral("PR_ID"));
    Tbl_Cari_Grup->setGenerator(QStringLiteral("GEN_CARI_GRUP_ID"));

    // Stocks
    Tbl_Stok_Kart = makeDataSet("Tbl_Stok_Kart", Tr_Edit1, QStringLiteral("select * from stok where ID = :ID"));
    Tbl_Stok_Kart->setParam(QStringLiteral("ID"), QVariant());
    // The stock card writes only the columns of kStokColumns, with ID as key.
    Tbl_Stok_Kart->setUpdateTable(QStringLiteral("STOK"), QStringLiteral("ID"), kStokColumns);
    Tbl_Stok_Kart->setGenerator(QStringLiteral("GEN_STOK_ID"));
    Tbl_Stok_Barkod = makeDataSet("Tbl_Stok_Barkod", Tr_Edit1,
                                  QStringLiteral("select * from barkod where stok_id=:id order by id"),
                                  QStringLiteral("BARKOD"), QStringLiteral("GEN_BARKOD_ID"));
    // The barcode rows follow the stock card: the card's current ID fills the :id parameter of
    // this select.
    Tbl_Stok_Barkod->setMaster(Tbl_Stok_Kart, {QStringLiteral("id")});
    Tbl_Stok_Grup = makeDataSet("Tbl_Stok_Grup", Tr_Tanim, QStringLiteral("select * from stok_grup"));
    // The stock groups are keyed by PR_ID, like the account groups.
    Tbl_Stok_Grup->setUpdateTable(QStringLiteral("STOK_GRUP"), QStringLiteral("PR_ID"));
    Tbl_Stok_Grup->setGenerator(QStringLiteral("GEN_STOK_GRUP_ID"));

    // Lookup lists
    Tbl_Birim = makeDataSet("Tbl_Birim", Tr_Tanim, QStringLiteral("select * from BIRIM"), QStringLiteral("BIRIM"),
                            QStringLiteral("GEN_BIRIM_ID"));
    Tbl_Marka = makeDataSet("Tbl_Marka", Tr_Tanim, QStringLiteral("select * from marka"), QStringLiteral("MARKA"),
                            QStringLiteral("GEN_MARKA_ID"));
    Tbl_Raf = makeDataSet("Tbl_Raf", Tr_Tanim, QStringLiteral("select * from raf"), QStringLiteral("RAF"),
                          QStringLiteral("GEN_RAF_ID"));
    Tbl_Uretici = makeDataSet("Tbl_Uretici", Tr_Tanim, QStringLiteral("select * from uretici"),
                              QStringLiteral("URETICI"), QStringLiteral("GEN_URETICI_ID"));
    Tbl_Stok_Tipi = makeDataSet("Tbl_Stok_Tipi", Tr_Tanim, QStringLiteral("select * from stok_tipi"),
                                QStringLiteral("STOK_TIPI"), QStringLiteral("GEN_STOK_TIPI_ID"));
    Tbl_Depo = makeDataSet("Tbl_Depo", Tr_Tanim, QStringLiteral("select * from depo"), QStringLiteral("DEPO"),
                           QStringLiteral("GEN_DEPO_ID"));
    // A second, read-only view of the warehouses on the list transaction, apart from the editable
    // Tbl_Depo on the definitions transaction.
    Tbl_Depo_Lkp = makeDataSet("Tbl_Depo_Lkp", Tr_List, QStringLiteral("select * from depo"));
    Tbl_Depo_Lkp->setMayModify(false);
    Tbl_Depo_Tipi = makeDataSet("Tbl_Depo_Tipi", Tr_Tanim, QStringLiteral("select * from depo_tipi"),
                                QStringLiteral("DEPO_TIPI"), QStringLiteral("GEN_DEPO_TIPI_ID"));
    Tbl_Islem_Tipi = makeDataSet("Tbl_Islem_Tipi", Tr_Tanim, QStringLiteral("select * from islem_tipi"),
                                 QStringLiteral("ISLEM_TIPI"), QStringLiteral("GEN_ISLEM_TIPI_ID"));
    Tbl_SarfYeri = makeDataSet("Tbl_SarfYeri", Tr_Tanim, QStringLiteral("select * from sarf_yeri"),
                               QStringLiteral("SARF_YERI"), QStringLiteral("GEN_SARF_YERI_ID"));

    // Vouchers, lines and serial numbers
    Tbl_Islem = makeDataSet("Tbl_Islem", Tr_Edit, kIslemSelect, QStringLiteral("ISLEM"), QStringLiteral("GEN_ISLEM_ID"));
    // After posting a voucher header, only that row is read again, with its account, type,
    // warehouse and consumption place joined in.
    Tbl_Islem->setRefreshSql(kIslemSelect + QStringLiteral("where islem.id=:OLD_ID"));
    Tbl_Islem_Satir = makeDataSet("Tbl_Islem_Satir", Tr_Edit,
                                  kIslemSatirSelect + QStringLiteral("WHERE islem_id=:id order by islem_satir.id"),
                                  QStringLiteral("ISLEM_SATIR"), QStringLiteral("GEN_ISLEM_SATIR_ID"));
    Tbl_Islem_Satir->setRefreshSql(kIslemSatirSelect + QStringLiteral("where islem_satir.id=:OLD_ID"));
    // The voucher lines follow the voucher header's current ID through :id.
    Tbl_Islem_Satir->setMaster(Tbl_Islem, {QStringLiteral("id")});
    Tbl_Giris_SeriNo = makeDataSet("Tbl_Giris_SeriNo", Tr_Edit,
                                   QStringLiteral("select * from serino where stok_giris=:id order by id"),
                                   QStringLiteral("SERINO"), QStringLiteral("GEN_SERINO_ID"));
    // The entry serial numbers of the current voucher line, matched on stok_giris.
    Tbl_Giris_SeriNo->setMaster(Tbl_Islem_Satir, {QStringLiteral("id")});
    Tbl_Cikis_SeriNo = makeDataSet("Tbl_Cikis_SeriNo", Tr_Edit,
                                   QStringLiteral("select * from serino where stok_cikis=:id order by id"),
                                   QStringLiteral("SERINO"), QStringLiteral("GEN_SERINO_ID"));
    // The exit serial numbers of the current voucher line, matched on stok_cikis.
    Tbl_Cikis_SeriNo->setMaster(Tbl_Islem_Satir, {QStringLiteral("id")});
    Tbl_SeriNo = makeDataSet("Tbl_SeriNo", Tr_Edit,
                             QStringLiteral("select * from serino WHERE stok_id=:stok_id and giris_cikis=1 and "
                                            "cikis=0 order by MIAD,SERINO"),
                             QStringLiteral("SERINO"), QStringLiteral("GEN_SERINO_ID"));
    // Unlike the other serial sets, this one takes the line's stok_id, not its ID. It lists the
    // serial rows of that stock kept by the where clause, ordered by MIAD and then SERINO.
    Tbl_SeriNo->setMaster(Tbl_Islem_Satir, {QStringLiteral("stok_id")});

    // Estimates
    Tbl_Kesif = makeDataSet("Tbl_Kesif", Tr_Edit, kKesifSelect, QStringLiteral("KESIF"), QStringLiteral("GEN_KESIF_ID"));
    Tbl_Kesif->setRefreshSql(kKesifSelect + QStringLiteral("where kesif.id=:OLD_ID"));
    // No table is passed here, because the select also joins a stored procedure and other tables.
    // The update table below names KESIF_STOK with only its own columns, so the joined figures are
    // never written.
    Tbl_Kesif_Satir = makeDataSet("Tbl_Kesif_Satir", Tr_Edit,
                                  kKesifSatirSelect + QStringLiteral("where kesif_id=:id order by kesif_stok.id"));
    Tbl_Kesif_Satir->setUpdateTable(QStringLiteral("KESIF_STOK"), QStringLiteral("ID"),
                                    columns({"ID", "KESIF_ID", "STOK_ID", "ACIKLAMA", "SARF_ID", "MIKTAR"}));
    Tbl_Kesif_Satir->setGenerator(QStringLiteral("GEN_KESIF_STOK_ID"));
    Tbl_Kesif_Satir->setRefreshSql(kKesifSatirSelect + QStringLiteral("where kesif_stok.id=:OLD_ID"));
    // Estimate lines follow the estimate header's current ID.
    Tbl_Kesif_Satir->setMaster(Tbl_Kesif, {QStringLiteral("id")});

    // Templates, labels, settings
    // The templates of one kind of printing (p1), set by the template list.
    Tbl_Sablon = makeDataSet("Tbl_Sablon", Tr_Edit1,
                             QStringLiteral("select * from sablon where ISLEM_YERI=:p1 ORDER BY ID"),
                             QStringLiteral("SABLON"), QStringLiteral("GEN_SABLON_ID"));
    // Label rows are written to BARKOD2 through the narrow column list below; the joined stock
    // columns are only shown.
    Tbl_Barkod = makeDataSet("Tbl_Barkod", Tr_Edit1, kBarkodSelect + QStringLiteral("order by barkod2.id"));
    Tbl_Barkod->setUpdateTable(QStringLiteral("BARKOD2"), QStringLiteral("ID"),
                               columns({"ID", "STOK_KART_ID", "BASIM_ADEDI", "OZELALAN1", "OZELALAN2", "OZELALAN3"}));
    Tbl_Barkod->setGenerator(QStringLiteral("GEN_BARKOD2_ID"));
    Tbl_Barkod->setRefreshSql(kBarkodSelect + QStringLiteral("where barkod2.id=:OLD_ID"));
    Tbl_Tanimlar = makeDataSet("Tbl_Tanimlar", Tr_Edit1, QStringLiteral("select * from tanimlar"),
                               QStringLiteral("TANIMLAR"), QStringLiteral("GEN_TANIMLAR_ID"));


    // Each draft keeps a reference to this module and reaches its datasets and Tr_Edit through it;
    // one draft is for vouchers and one for estimates.
    m_voucherDraft = std::make_unique<VoucherDraft>(*this, VoucherDraft::Kind::Voucher);
    m_estimateDraft = std::make_unique<VoucherDraft>(*this, VoucherDraft::Kind::Estimate);
}

// Errors from close are swallowed so the destructor never throws.
TFrm_DataModule::~TFrm_DataModule()
{
    // Closing commits what is still open.
    try {
        IBDatabase->close();
    } catch (const db::DbError&) {
    }
}

// An empty table or generator skips that setting, so a caller can set it later with a key and
// column list. Every dataset is parented to the module, which sharedDataSets relies on.
db::DataSet* TFrm_DataModule::makeDataSet(const char* name, db::Transaction* tr, const QString& select,
                                          const QString& table, const QString& generator)
{
    auto* ds = new db::DataSet(IBDatabase, tr, this);
    ds->setObjectName(QString::fromLatin1(name));
    ds->setSelectSql(select);
    if (!table.isEmpty())
        ds->setUpdateTable(table);
    if (!generator.isEmpty())
        ds->setGenerator(generator);
    return ds;
}

// Returns only direct DataSet children, which are exactly the sets makeDataSet created; datasets
// deeper in the object tree are left out.
QList<db::DataSet*> TFrm_DataModule::sharedDataSets() const
{
    return findChildren<db::DataSet*>(QString(), Qt::FindDirectChildrenOnly);
}

// The connection is closed before the new name and credentials are set, so they apply to the next
// open. Missing indexes are created before foreign keys are added, and the rows that blocked a
// foreign key are returned.
QList<db::BrokenReference> TFrm_DataModule::connectCompany(const DbSettings& settings, const QString& dataYol)
{
    IBDatabase->close();
    IBDatabase->setName(settings.companyPath(dataYol));
    IBDatabase->setUser(settings.dbUser);
    IBDatabase->setPassword(settings.dbPassword);
    IBDatabase->open();
    db::createMissingIndexes(IBDatabase, QStringLiteral("company"));
    return db::addMissingForeignKeys(IBDatabase, QStringLiteral("company"));
}

// Returns 0 when the settings set is closed or has no row; otherwise reads the column from the
// current row, with 0 as the default asInt gets.
int TFrm_DataModule::tanimlarValue(const char* column) const
{
    if (!Tbl_Tanimlar->isOpen() || Tbl_Tanimlar->isEmpty())
        return 0;
    return int(Tbl_Tanimlar->field(QString::fromLatin1(column)).asInt(0));
}

void TFrm_DataModule::Para_Ondalik()
{
    // The money format takes PARA_ONDALIK; applyDecimals gets 0 when Tbl_Tanimlar is closed or
    // empty.
    para_ondalik_format->applyDecimals(tanimlarValue("PARA_ONDALIK"));
}

void TFrm_DataModule::Miktar_Ondalik()
{
    // The quantity format takes MIKTAR_ONDALIK, read the same way.
    miktar_ondalik_format->applyDecimals(tanimlarValue("MIKTAR_ONDALIK"));
}

} // namespace kesif
