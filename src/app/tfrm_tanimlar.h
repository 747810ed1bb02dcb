#pragma once

#include "winsupport/appcontext.h"

#include <QDialog>

class QComboBox;

namespace kesif {

namespace ui {
class LookupBox;
}

// The general settings of the company: decimals of money and quantities and
// the default warehouse of new vouchers (the one row of TANIMLAR).
class TFrm_Tanimlar : public QDialog
{
    Q_OBJECT
public:
    explicit TFrm_Tanimlar(AppContext& context, QWidget* parent = nullptr);
    ~TFrm_Tanimlar() override;

    QComboBox* moneyDecimals() const { return m_money; }
    QComboBox* quantityDecimals() const { return m_quantity; }
    ui::LookupBox* warehouse() const { return m_warehouse; }

    void bt_kaydetClick();
    void bt_iptalClick();

protected:
    void reject() override;

private:
    AppContext& m_context;
    QComboBox* m_money;
    QComboBox* m_quantity;
    ui::LookupBox* m_warehouse;
    bool m_done = false;
};

} // namespace kesif
