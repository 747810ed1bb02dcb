#pragma once

#include "movements/voucherlistwindow.h"

#include <optional>

namespace kesif {

namespace db {
class DataSet;
class Database;
class Transaction;
}

// The movement list "Ürün Hareket Listesi": one row per voucher line with its
// stock, its voucher's header and its own warehouse and consumption place,
// found by the criteria record Tbl_Sorgu. From the focused row the voucher
// window opens to edit, view or copy the row's voucher; a line is deleted
// alone; the list is exported and printed (Rapor/StokHareket); the grid's
// layout lives in Ayarlar/Hareket.
//
// Rows come in the order of their voucher's date and time, then stock code
// and name (then line key). Without a stock criterion the list is read voucher
// date and time at a time, so its first screen shows at once however many
// lines the company has, and the rest is read as the grid scrolls.
class TFrm_Hareket : public VoucherListWindow
{
    Q_OBJECT
public:
    // A stock whose movements the window lists as soon as it shows (the
    // inventory's, through the navigator): its code and name go into the
    // criteria.
    struct ForStock
    {
        QString code;
        QString name;
    };

    explicit TFrm_Hareket(AppContext& context, QWidget* parent = nullptr);
    TFrm_Hareket(AppContext& context, const ForStock& stock, QWidget* parent = nullptr);
    ~TFrm_Hareket() override;

    // Commands
    void bt_temizleClick();

    db::DataSet* Tbl_Hareket() const { return panel()->list(); }

    // The criteria record's fields and the list's read for a criteria record
    // (also timed by the benchmark). voucherKept: the database keeps every
    // line's voucher (linesKeepTheirVoucher), so only lines without a voucher
    // key lack one.
    static QVector<db::FieldInfo> criteriaFields();
    static SelectStatement listStatement(const db::DataSet& criteria, bool voucherKept);
    static bool linesKeepTheirVoucher(db::Database* db, db::Transaction* tr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildCriteria();
    void FormShow();

    std::optional<ForStock> m_forStock;
    QWidget* m_evrakNo = nullptr;
    bool m_shown = false;
};

} // namespace kesif
