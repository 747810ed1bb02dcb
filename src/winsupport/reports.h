#pragma once

#include <QString>

namespace kesif {

namespace db {
class DataSet;
}

// Printing and designing reports, as windows of every subsystem see it: the
// report data module (in the reports library) is the one implementation,
// reached through AppContext::rapor.
class Reports
{
public:
    // The report flags: each belongs to one window, whose criteria dates
    // ("Baslangic", "Bitis") templates see while it is up.
    enum class ReportFlag { Inventory, MovementList, VoucherList };

    virtual ~Reports() = default;

    // Binds a report dataset by its user name (Fr_FU, Fr_FT, ...) to a dataset
    // of the program; the binding stays until the next bind of that name.
    virtual void bind(const QString& name, db::DataSet* ds) = 0;
    // Print convention: the template's preview, modal; a missing file gives
    // an empty report and no message. Returns whether it had pages.
    virtual bool print(const QString& path) = 0;
    // Design convention: the designer on the template, modal, saving to it.
    virtual void design(const QString& path) = 0;
    // <program folder>/Rapor/<file> and <program folder>/Rapor/Barkod/<file>.
    virtual QString reportFile(const QString& fileName) const = 0;
    virtual QString labelFile(const QString& fileName) const = 0;
    // Raised by the main window before it opens the flag's window, lowered by
    // that window when it closes.
    virtual void setReportFlag(ReportFlag flag, bool up) = 0;
    // The window's criteria record, whose FTARIH and ETARIH are its flag's dates.
    virtual void setFlagCriteria(ReportFlag flag, db::DataSet* criteria) = 0;
    // The sheet label templates print on until set again: layout indexes the
    // reports' list of common sheets (-1: the template's own layout);
    // skipped positions of the first sheet stay empty.
    virtual void setLabelSheet(int layout, int skipped) = 0;
};

} // namespace kesif
