#pragma once

#include "core/numberformat.h"
#include "db/database.h"
#include "db/dataset.h"
#include "db/scriptrunner.h"
#include "db/transaction.h"

#include <QObject>

#include <memory>

namespace kesif {

class DbSettings;
class VoucherDraft;

// The main data module: the one connection to the current company database,
// its four transactions by role, the shared datasets the windows bind to and
// the shared money and quantity formats.
//
//   Tr_List   read-only lists and lookups
//   Tr_Tanim  the small definition lists and the two group trees
//   Tr_Edit1  cards and settings
//   Tr_Edit   vouchers, estimates, serial numbers
//
// Windows end their work with commit- or rollback-retaining only; closing the
// connection (company switch, end of the program) commits what is open.
class TFrm_DataModule : public QObject
{
    Q_OBJECT
public:
    explicit TFrm_DataModule(QObject* parent = nullptr);
    ~TFrm_DataModule() override;

    // The company database of a company: data folder + "/" + DATA_YOL + ".Fdb".
    // Closes the connection (committing what is open) and connects to it.
    // A company made from an older template gets the indexes and foreign
    // keys it lacks; the rows that keep a foreign key out are returned.
    QList<db::BrokenReference> connectCompany(const DbSettings& settings, const QString& dataYol);

    // Apply the company's numbers of decimals from the current row of
    // Tbl_Tanimlar (the caller opens it). A value out of range changes nothing;
    // a settings table without rows reads as 0.
    void Para_Ondalik();
    void Miktar_Ondalik();

    db::Database* IBDatabase;
    db::Transaction* Tr_List;
    db::Transaction* Tr_Tanim;
    db::Transaction* Tr_Edit1;
    db::Transaction* Tr_Edit;

    db::DataSet* Tbl_Cari_Kart;
    db::DataSet* Tbl_Cari_Liste;
    db::DataSet* Tbl_Cari_Lkp;
    db::DataSet* Tbl_Cari_Grup;
    db::DataSet* Tbl_Stok_Kart;
    db::DataSet* Tbl_Stok_Barkod;
    db::DataSet* Tbl_Stok_Grup;
    db::DataSet* Tbl_Birim;
    db::DataSet* Tbl_Marka;
    db::DataSet* Tbl_Raf;
    db::DataSet* Tbl_Uretici;
    db::DataSet* Tbl_Stok_Tipi;
    db::DataSet* Tbl_Depo;
    db::DataSet* Tbl_Depo_Lkp;
    db::DataSet* Tbl_Depo_Tipi;
    db::DataSet* Tbl_Islem_Tipi;
    db::DataSet* Tbl_SarfYeri;
    db::DataSet* Tbl_Islem;
    db::DataSet* Tbl_Islem_Satir;
    db::DataSet* Tbl_Giris_SeriNo;
    db::DataSet* Tbl_Cikis_SeriNo;
    db::DataSet* Tbl_SeriNo;
    db::DataSet* Tbl_Kesif;
    db::DataSet* Tbl_Kesif_Satir;
    db::DataSet* Tbl_Sablon;
    db::DataSet* Tbl_Barkod;
    db::DataSet* Tbl_Tanimlar;

    NumberFormat* para_ondalik_format;
    NumberFormat* miktar_ondalik_format;

    // Every shared dataset, for code that treats them alike.
    QList<db::DataSet*> sharedDataSets() const;

    // The voucher and the estimate being edited, over Tbl_Islem and
    // Tbl_Kesif with their lines: every change of their rows goes through these.
    VoucherDraft& voucherDraft() const { return *m_voucherDraft; }
    VoucherDraft& estimateDraft() const { return *m_estimateDraft; }

signals:
    // Stock figures changed by a commit outside the edit transactions (a
    // voucher or voucher line deleted from a list): what counts them reads
    // them again.
    void stockFiguresChanged();

private:
    std::unique_ptr<VoucherDraft> m_voucherDraft;
    std::unique_ptr<VoucherDraft> m_estimateDraft;

    db::DataSet* makeDataSet(const char* name, db::Transaction* tr, const QString& select,
                             const QString& table = {}, const QString& generator = {});
    int tanimlarValue(const char* column) const;
};

} // namespace kesif
