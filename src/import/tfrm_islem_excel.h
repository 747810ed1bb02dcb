#pragma once

#include "import/importsheet.h"
#include "winsupport/appcontext.h"
#include "winsupport/navigator.h"

#include <QDialog>

#include <memory>
#include <optional>

class QSpinBox;

namespace kesif {

class ImportChoices;

// "Excel'den Veri Aktar": lines for the voucher or the estimate open for
// editing, from a sheet of stock codes with quantities (and, for a voucher,
// unit prices). The lines go into the open window's draft, all of the
// import's or none: a row that fails takes back the lines before it. They
// stay when that window saves and go when it cancels.
class TFrm_Islem_Excel : public QDialog
{
    Q_OBJECT
public:
    // Lines for the voucher or the estimate being edited.
    TFrm_Islem_Excel(AppContext& context, StockPickTarget target, QWidget* parent = nullptr);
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
    // "Önizle": each row's outcome (a line to add, an unknown code skipped,
    // an error with its column and value); its "Excel'den Aktar" adds
    // exactly the lines shown.
    void bt_onizleClick();
    // "Kolonları Sıfırla": the column boxes as they first were; the choices
    // are otherwise offered again the next time.
    void bt_kolon_sifirlaClick();

private:
    struct LineRow;
    std::optional<ImportSheet> readSheet();
    QList<LineRow> readLines(const ImportSheet& sheet) const;
    void addLines(const QList<LineRow>& rows);
    bool isVoucher() const { return m_target == StockPickTarget::Voucher; }

    AppContext& m_context;
    const StockPickTarget m_target;
    QSpinBox* m_code;
    QSpinBox* m_quantity;
    QSpinBox* m_price;
    QSpinBox* m_firstRow;
    QSpinBox* m_lastRow;
    int m_added = 0;
    std::unique_ptr<ImportChoices> m_choices;
};

} // namespace kesif
