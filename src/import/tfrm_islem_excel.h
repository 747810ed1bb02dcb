#pragma once

#include "winsupport/appcontext.h"

#include <QDialog>

class QSpinBox;

namespace kesif {

// "Excel'den Veri Aktar": lines for the voucher or the estimate open for
// editing, from a sheet of stock codes with quantities (and, for a voucher,
// unit prices). The lines go into the open window's own transaction: they
// stay when that window saves and go when it cancels.
class TFrm_Islem_Excel : public QDialog
{
    Q_OBJECT
public:
    enum class Mode { Voucher, Estimate };
    // Set by the opener just before it opens the window; back to Voucher when it closes.
    static Mode mode;

    explicit TFrm_Islem_Excel(AppContext& context, QWidget* parent = nullptr);
    ~TFrm_Islem_Excel() override;

    QSpinBox* codeColumnBox() const { return m_code; }
    QSpinBox* quantityColumnBox() const { return m_quantity; }
    QSpinBox* priceColumnBox() const { return m_price; }
    QSpinBox* firstRowBox() const { return m_firstRow; }
    QSpinBox* lastRowBox() const { return m_lastRow; }
    // Lines this window added.
    int addedCount() const { return m_added; }

    // "Excel'den Aktar".
    void bt_aktarClick();

private:
    void addVoucherLine(qint64 stockId, const QVariant& quantity, const QVariant& price);
    void addEstimateLine(qint64 stockId, const QVariant& quantity);

    AppContext& m_context;
    Mode m_mode;
    QSpinBox* m_code;
    QSpinBox* m_quantity;
    QSpinBox* m_price;
    QSpinBox* m_firstRow;
    QSpinBox* m_lastRow;
    int m_added = 0;
};

} // namespace kesif
