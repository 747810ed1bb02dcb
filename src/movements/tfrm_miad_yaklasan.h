#pragma once

#include "winsupport/listwindow.h"

class QSpinBox;

namespace kesif {

// "Miadı Yaklaşanlar": the serial numbers in stock whose expiry date (MIAD)
// has passed or falls within the chosen number of days, by warehouse (the
// warehouse of the line they came in on) and stock, the earliest first; each
// row carries how many such numbers its stock has in that warehouse. Passed
// dates show in red. The list is read when the window opens and on "Sorgula";
// "Excel'e Aktar" and "Yazdır" (Rapor/MiadYaklasan.lrxml) take what it shows.
class TFrm_Miad_Yaklasan : public ListWindow
{
    Q_OBJECT
public:
    // days: the window's first choice.
    TFrm_Miad_Yaklasan(AppContext& context, int days, QWidget* parent = nullptr);
    ~TFrm_Miad_Yaklasan() override;

    void bt_yazdirClick(bool design);

    db::DataSet* Tbl_Miad() const { return panel()->list(); }
    QSpinBox* daysBox() const { return m_days; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildCriteria();
    SelectStatement statement() const;

    QSpinBox* m_days = nullptr;
    bool m_queried = false;
};

} // namespace kesif
