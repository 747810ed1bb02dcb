#pragma once

#include "winsupport/reports.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace LimeReport {
class ReportEngine;
}

namespace kesif::db {
class DataSet;
}

namespace kesif {

class ReportModel;

// The report data module: the one report object of the run, the report
// datasets through which templates see the program's data, the report flags
// with the date variables they answer, and the print and design conventions.
//
// Templates are LimeReport files (.lrxml) in Rapor/ beside the program (label
// templates in Rapor/Barkod/). A template names a report dataset by its user
// name and a field by the column name of the bound dataset ($D{Fr_Firma.UNVAN}).
// Bindings stay until the next bind() of the same name; loading a template
// does not drop them.
class TFrm_DataModule_Rapor : public QObject, public Reports
{
    Q_OBJECT
public:
    // Each flag (Reports::ReportFlag) belongs to one window; with several up,
    // the last in the enum's order gives the dates.
    static constexpr int FlagCount = 3;

    explicit TFrm_DataModule_Rapor(const QString& programFolder, QObject* parent = nullptr);
    ~TFrm_DataModule_Rapor() override;

    LimeReport::ReportEngine* report() const { return m_report.get(); }

    // Fr_Firma, Fr_Rapor_Ust, Fr_Rapor_Alt, Fr_SeriNo_Giris, Fr_SeriNo_Cikis,
    // Fr_FU, Fr_FT and the reserved Fr_Rapor.
    static const QStringList& reportDataSetNames();
    // Binds a report dataset (matched without regard to case) to a dataset of
    // the program; nullptr leaves it empty. Fr_Firma sees only its dataset's
    // current row (the company signed in to), the others every row. An
    // unknown name throws std::invalid_argument.
    void bind(const QString& name, db::DataSet* ds) override;
    db::DataSet* boundDataSet(const QString& name) const;
    ReportModel* model(const QString& name) const;

    // Raised by the main window before it opens the flag's window, lowered by
    // that window when it closes.
    void setReportFlag(ReportFlag flag, bool up) override;
    bool reportFlag(ReportFlag flag) const;
    // The window's criteria record, whose FTARIH and ETARIH are the dates of
    // its flag. The module does not own it; a freed record gives no dates.
    void setFlagCriteria(ReportFlag flag, db::DataSet* criteria) override;

    // The program's answer to a report variable: "Baslangic" and "Bitis" (any
    // case) as dd.MM.yyyy text, empty for an empty date, from the last raised
    // flag; nothing for other names or with no flag up.
    std::optional<QString> variable(const QString& name) const;

    // <program folder>/Rapor/<file> and <program folder>/Rapor/Barkod/<file>.
    QString reportFile(const QString& fileName) const override;
    QString labelFile(const QString& fileName) const override;

    // Loads a template into the report object, emptying it first. A missing
    // file is no error: the report stays empty (no pages, no file name) and
    // false is returned.
    bool loadReport(const QString& path);
    // Print convention: load, build and show the preview modally. An empty
    // report builds no pages and shows nothing; returns whether it had pages.
    bool print(const QString& path) override;
    // Design convention: load, then open the designer modally on the template
    // with the bound datasets; saving writes back to the same file.
    void design(const QString& path) override;

    // How the built pages and the designer are shown: the engine's own
    // modal preview and designer unless replaced (tests replace them).
    std::function<void(LimeReport::ReportEngine*)> showPreview;
    std::function<void(LimeReport::ReportEngine*)> showDesigner;

private:
    int datasetIndex(const QString& name) const;
    // A report takes every row of the bound datasets.
    void fetchBound();
    // Hands the engine the program's variables for the template loaded.
    void answerVariables();

    QString m_programFolder;
    std::unique_ptr<LimeReport::ReportEngine> m_report;
    QList<ReportModel*> m_models;
    std::array<bool, FlagCount> m_flags{};
    std::array<QPointer<db::DataSet>, FlagCount> m_criteria{};
    // Spellings of the date variables the engine is asked for: the usual
    // ones and those the loaded template uses.
    QStringList m_variableSpellings;
    // The variables this module put into the engine.
    QStringList m_setVariables;
};

} // namespace kesif
