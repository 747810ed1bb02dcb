#pragma once

#include "reports/labelsheet.h"
#include "reports/reportexport.h"
#include "winsupport/reports.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QMainWindow;
class QProgressDialog;
class QSettings;

namespace LimeReport {
class ReportEngine;
}

namespace kesif::db {
class DataSet;
}

namespace kesif {

class NumberFormat;
class ReportModel;
class RepeatedRowsModel;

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
    // Fr_FU, Fr_FT and the reserved Fr_Rapor. Besides them templates see the
    // derived dataset Fr_FU_Adet (see labelCopies()).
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
    // The company's money and quantity formats, whose decimals every build
    // hands templates as the variables ParaOndalik and MiktarOndalik (2 each
    // while not set). The module does not own them.
    void setNumberFormats(const NumberFormat* money, const NumberFormat* quantity);

    // <program folder>/Rapor/<file> and <program folder>/Rapor/Barkod/<file>.
    QString reportFile(const QString& fileName) const override;
    QString labelFile(const QString& fileName) const override;

    // Loads a template into the report object, emptying it first. A file
    // that is missing or cannot be read leaves the report empty (no pages,
    // no file name) and gives false.
    bool loadReport(const QString& path);
    // Print convention: load, build and show the preview modally; returns
    // whether it had pages. A template that is missing or cannot be read (or
    // no template at all) is named in a warning, and nothing is built.
    bool print(const QString& path) override;
    // Design convention: load, then open the designer modally on the template
    // with the bound datasets; saving writes back to the same file. A missing
    // file gives an empty report that saves to that path (the user is told);
    // a damaged one is named in a warning and not opened. A new report
    // starts on A4 portrait with 10 mm margins in a 10-point sans font.
    void design(const QString& path) override;

    // The report dataset of the loaded template's first data band, when it
    // is one of ours (not the company): what a list report lists. Empty
    // otherwise.
    QString mainDataSet() const { return m_mainDataSet; }
    // The preview's exports beyond the engine's PDF: the pages as pictures,
    // or the main dataset's rows as CSV or .xls. Returns the files written.
    QStringList exportReport(reportexport::Format format, const QString& path, QString* error = nullptr);
    // Puts "Dışa Aktar" into the engine's preview window (its "Rapor" menu and
    // tool bar); the CSV and Excel items only when the report lists a dataset.
    void addExportMenu(QMainWindow* preview);

    // ---- datasets derived from the bindings, for templates ----

    // Fr_FU_Adet: the rows of Fr_FU, each as many times as its BASIM_ADEDI
    // says (one label per copy); a dataset without that column gives each
    // row once (RepeatedRowsModel has the rules).
    static QString labelCopiesName() { return QStringLiteral("Fr_FU_Adet"); }
    RepeatedRowsModel* labelCopies() const { return m_labelCopies; }
    // The sheet the labels print on: a label template printed while one of
    // labelsheet::layouts() is set is laid out for it (labelsheet::prepare; the file
    // stays as it is, the designer opens it so), and the first skipped
    // positions of its first sheet stay empty. -1 and 0: the template as it
    // stands. The label window sets both for its print and clears them after.
    void setLabelSheet(int layout, int skipped) override;

    // How the built pages and the designer are shown: the engine's own
    // modal preview and designer unless replaced (tests replace them).
    std::function<void(LimeReport::ReportEngine*)> showPreview;
    std::function<void(LimeReport::ReportEngine*)> showDesigner;

private:
    int datasetIndex(const QString& name) const;
    // Loads the file into the report object, laid out for the label sheet
    // when one is set and the designer is not opening it.
    bool loadTemplate(const QString& path);
    // A report takes every row of the bound datasets a band iterates.
    void fetchBound();
    enum class LoadProblem { None, NoneChosen, Missing, Unreadable };
    // What the last loadReport() met, in Turkish, naming the file.
    QString loadProblemText(const QString& path) const;
    // Hands the engine the program's variables for the template loaded.
    void answerVariables();
    // Asks for a file and writes one export from the preview.
    void exportFromPreview(reportexport::Format format, QWidget* preview);
    // A progress window while pages build, once that takes more than a moment.
    void renderStarted();
    void pageRendered(int pages);
    void renderFinished();
    // A report dataset that no band of the template at path iterates shows
    // its dataset's current row only (the voucher on the screen among all
    // vouchers, the line whose serial numbers print); one a band iterates
    // shows every row. Fr_Firma is always its current row.
    void followCurrentRows(const QString& path);

    QString m_programFolder;
    std::unique_ptr<LimeReport::ReportEngine> m_report;
    QList<ReportModel*> m_models;
    // Fr_FU_Adet: every row of Fr_FU's dataset, repeated by its copies.
    ReportModel* m_labelRows = nullptr;
    RepeatedRowsModel* m_labelCopies = nullptr;
    std::array<bool, FlagCount> m_flags{};
    std::array<QPointer<db::DataSet>, FlagCount> m_criteria{};
    // Spellings of the date variables the engine is asked for: the usual
    // ones and those the loaded template uses.
    QStringList m_variableSpellings;
    // The variables this module put into the engine.
    QStringList m_setVariables;
    QPointer<const NumberFormat> m_money;
    QPointer<const NumberFormat> m_quantity;
    QString m_mainDataSet;
    std::optional<labelsheet::Layout> m_labelSheet;
    bool m_designing = false;
    LoadProblem m_loadProblem = LoadProblem::None;
    // The engine's own settings (window places, the designer's defaults).
    std::unique_ptr<QSettings> m_engineSettings;
    QElapsedTimer m_renderClock;
    QPointer<QProgressDialog> m_renderProgress;
    bool m_renderCancelled = false;
};

} // namespace kesif
