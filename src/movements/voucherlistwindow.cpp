/*
 * Base for voucher list windows: every command handler forwards to the voucherlists helpers with
 * this window's panel and a field of its Setup, so subclasses differ in their Setup and grid.
 * addCommands has to run once the criteria record exists, since it hands Tbl_Sorgu to the report
 * flag; FormClose takes the flag and that record away again.
 */
#include "movements/voucherlistwindow.h"

#include "db/memtable.h"
#include "movements/voucherlists.h"

namespace kesif {

VoucherListWindow::VoucherListWindow(AppContext& context, const QString& objectName, const QString& title,
                                     Setup setup, QWidget* parent)
    : ListWindow(context, objectName, title, parent)
    , m_setup(std::move(setup))
{
}

void VoucherListWindow::addCommands(bool columnChooser)
{
    // Actions go on the bar in this order; "Yazdır" and "Çıktı Tasarla" share one handler and
    // differ only in the design argument.
    addAction(QStringLiteral("Kopyala"), "bt_kopyala", [this] { bt_kopyalaClick(); });
    addAction(QStringLiteral("Düzenle"), "bt_duzenle", [this] { bt_duzenleClick(); });
    addAction(QStringLiteral("İncele"), "bt_incele", [this] { bt_inceleClick(); });
    addAction(QStringLiteral("Sil"), "bt_sil", [this] { bt_silClick(); });
    addAction(QStringLiteral("Excel'e Aktar >>"), "bt_excel", [this] { bt_excelClick(); });
    if (columnChooser)
        addAction(QStringLiteral("Kolon Göster/Gizle"), "bt_kolon", [this] { bt_kolonClick(); });
    addAction(QStringLiteral("Yazdır"), "bt_yazdir", [this] { bt_yazdirClick(false); });
    addAction(QStringLiteral("Çıktı Tasarla"), "bt_cikti_tasarla", [this] { bt_yazdirClick(true); });
    // The report variables read this window's dates while its flag is up.
    m_context.rapor->setFlagCriteria(m_setup.flag, Tbl_Sorgu());
}

void VoucherListWindow::bt_kopyalaClick()
{
    voucherlists::runCommand(m_context, panel(), m_setup.voucherIdField, voucherlists::Command::Copy, this);
}

void VoucherListWindow::bt_duzenleClick()
{
    voucherlists::runCommand(m_context, panel(), m_setup.voucherIdField, voucherlists::Command::Edit, this);
}

void VoucherListWindow::bt_inceleClick()
{
    voucherlists::runCommand(m_context, panel(), m_setup.voucherIdField, voucherlists::Command::View, this);
}

void VoucherListWindow::bt_silClick()
{
    voucherlists::deleteFocusedRow(m_context, panel(), m_setup.deleteSql, this);
}

void VoucherListWindow::bt_yazdirClick(bool design)
{
    voucherlists::printList(m_context, panel(), m_setup.reportFile, design);
}

void VoucherListWindow::FormClose()
{
    // Lowering the flag and clearing its criteria keeps report variables from reading this
    // window's record once it is closed.
    m_context.rapor->setReportFlag(m_setup.flag, false);
    m_context.rapor->setFlagCriteria(m_setup.flag, nullptr);
}

} // namespace kesif
