/*
 * Implements the report data module around one LimeReport engine: each report dataset is a
 * ReportModel registered with the engine under its name, and Fr_FU's dataset also feeds a
 * repeated-rows model published as Fr_FU_Adet. print() and design() follow the same steps.
 * loadReport() scans the template text for date-variable spellings and the first data band's
 * dataset. loadTemplate() may rewrite the file for a label sheet. followCurrentRows() sets each
 * model to current row or all rows, fetchBound() reads rows, and answerVariables() hands over
 * variables. The engine's render signals drive a delayed progress window, and its cancel sets
 * m_renderCancelled, which print() checks after building.
 */
#include "reports/tfrm_datamodule_rapor.h"

#include "core/displaypattern.h"
#include "core/numberformat.h"
#include "db/dataset.h"
#include "reports/repeatedrowsmodel.h"
#include "reports/reportmodel.h"

#include <LimeReport>

#include "ui/dialogs.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QSettings>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <stdexcept>

namespace kesif {

namespace {

const QString kBaslangic = QStringLiteral("Baslangic");
const QString kBitis = QStringLiteral("Bitis");

// Matches either name in any case, so "BITIS" and "bitis" both count; "BitisTarihi" does not.
bool isDateVariable(const QString& name)
{
    return name.compare(kBaslangic, Qt::CaseInsensitive) == 0 || name.compare(kBitis, Qt::CaseInsensitive) == 0;
}

// The spellings of the date variables a template uses: $V{...} in its texts
// and getVariable("...") in its scripts.
QStringList spellingsIn(const QString& path)
{
    QStringList found;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return found;
    const QString text = QString::fromUtf8(file.readAll());
    // The name is captured as written, so "BasLangic" is kept apart from "Baslangic"; &quot;
    // covers quotes escaped in the XML, and \b rejects longer names such as "BaslangicTarihi". An
    // unreadable file gives an empty list.
    static const QRegularExpression rx(
        QStringLiteral(R"((?:\$V\{\s*|getVariable\(\s*(?:"|&quot;|'))(baslangic|bitis)\b)"),
        QRegularExpression::CaseInsensitiveOption);
    for (auto it = rx.globalMatch(text); it.hasNext();) {
        const QString name = it.next().captured(1);
        if (!found.contains(name))
            found.append(name);
    }
    return found;
}

// The report dataset of the template's first data band.
QString firstDataBandSource(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    // This is a text search: it takes the first datasource element after the first Data-class
    // marker. With no Data band, or an unreadable file, the result is empty.
    const qsizetype band = text.indexOf(QStringLiteral("ClassName=\"Data\""));
    if (band < 0)
        return {};
    static const QRegularExpression rx(QStringLiteral(R"(<datasource[^>]*>([^<]*)</datasource>)"));
    const QRegularExpressionMatch m = rx.match(text, band);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

// Pages that build longer than this show a progress window.
constexpr int kProgressAfterMs = 400;

QStringList usualSpellings()
{
    // Six entries: each name as written, in upper case and in lower case.
    return {kBaslangic, kBitis, kBaslangic.toUpper(), kBitis.toUpper(), kBaslangic.toLower(), kBitis.toLower()};
}

} // namespace

TFrm_DataModule_Rapor::TFrm_DataModule_Rapor(const QString& programFolder, QObject* parent)
    : QObject(parent), m_programFolder(programFolder), m_report(std::make_unique<LimeReport::ReportEngine>()),
      m_variableSpellings(usualSpellings())
{
    m_report->setShowDesignerModal(true);
    // The engine keeps its window places and the designer's defaults beside
    // ours; a new report's font is a 10-point sans.
    m_engineSettings = std::make_unique<QSettings>(m_programFolder + QStringLiteral("/Ayarlar/Rapor.ini"),
                                                   QSettings::IniFormat);
    // The font is written only when the key is absent, so a font already saved in Rapor.ini is
    // kept.
    if (!m_engineSettings->contains(QStringLiteral("DesignerWidget/defaultFont"))) {
        QFont font(QStringLiteral("DejaVu Sans"), 10);
        font.setStyleHint(QFont::SansSerif);
        m_engineSettings->setValue(QStringLiteral("DesignerWidget/defaultFont"), font);
    }
    // The setting is static and engine-wide; the destructor clears it before m_engineSettings is
    // freed.
    LimeReport::ReportEngine::setSettings(m_engineSettings.get());
    // Our own progress window (Turkish, only for long builds) instead of the engine's.
    m_report->setShowProgressDialog(false);
    connect(m_report.get(), &LimeReport::ReportEngine::renderStarted, this, [this] { renderStarted(); });
    connect(m_report.get(), &LimeReport::ReportEngine::renderPageFinished, this,
            [this](int pages) { pageRendered(pages); });
    connect(m_report.get(), &LimeReport::ReportEngine::renderFinished, this, [this] { renderFinished(); });
    // The models are appended in the same order as reportDataSetNames(), so m_models[i] belongs to
    // names[i]; datasetIndex() and the index checks in bind(), loadReport() and
    // followCurrentRows() rely on this.
    for (const QString& name : reportDataSetNames()) {
        auto* model = new ReportModel(this);
        model->setObjectName(name);
        m_models.append(model);
        m_report->dataManager()->addModel(name, model, false);
    }
    // m_labelRows is not registered itself; templates see it only through the repeated view
    // m_labelCopies.
    m_labelRows = new ReportModel(this);
    m_labelCopies = new RepeatedRowsModel(QStringLiteral("BASIM_ADEDI"), this);
    m_labelCopies->setObjectName(labelCopiesName());
    m_labelCopies->setSourceModel(m_labelRows);
    m_report->dataManager()->addModel(labelCopiesName(), m_labelCopies, false);
    // Every build asks anew, the designer's own preview included.
    connect(m_report.get(), &LimeReport::ReportEngine::renderStarted, this, [this] { answerVariables(); },
            Qt::DirectConnection);
    // The zero-delay timer fires once the modal preview's event loop is running. The kesifExports
    // property, set by addExportMenu(), keeps a window from getting the menu twice.
    showPreview = [this](LimeReport::ReportEngine* report) {
        // The window comes up inside showPreparedPages; our menu goes in once it is there.
        QTimer::singleShot(0, this, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->inherits("LimeReport::PreviewReportWindow") && w->isVisible()
                    && !w->property("kesifExports").toBool())
                    addExportMenu(static_cast<QMainWindow*>(w));
            }
        });
        report->showPreparedPages();
    };
    showDesigner = [](LimeReport::ReportEngine* report) { report->designReport(); };
}

// Order matters: the models are removed, then the engine goes, and only then is the static
// settings pointer cleared. All of this happens before the members, QSettings included, are
// destroyed.
TFrm_DataModule_Rapor::~TFrm_DataModule_Rapor()
{
    // The engine lets go of the models before they go.
    for (const QString& name : reportDataSetNames())
        m_report->dataManager()->removeModel(name);
    m_report->dataManager()->removeModel(labelCopiesName());
    m_report.reset();
    LimeReport::ReportEngine::setSettings(nullptr);
}

const QStringList& TFrm_DataModule_Rapor::reportDataSetNames()
{
    // Index 0 must stay Fr_Firma: bind() shows only its current row, and loadReport() and
    // followCurrentRows() skip it by index.
    static const QStringList names{QStringLiteral("Fr_Firma"),        QStringLiteral("Fr_Rapor_Ust"),
                                   QStringLiteral("Fr_Rapor_Alt"),    QStringLiteral("Fr_SeriNo_Giris"),
                                   QStringLiteral("Fr_SeriNo_Cikis"), QStringLiteral("Fr_FU"),
                                   QStringLiteral("Fr_FT"),           QStringLiteral("Fr_Rapor")};
    return names;
}

// A linear, case-insensitive search: "fr_fu" gives 5, while an unknown or empty name gives -1.
int TFrm_DataModule_Rapor::datasetIndex(const QString& name) const
{
    const QStringList& names = reportDataSetNames();
    for (int i = 0; i < names.size(); ++i) {
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void TFrm_DataModule_Rapor::bind(const QString& name, db::DataSet* ds)
{
    const int i = datasetIndex(name);
    if (i < 0)
        throw std::invalid_argument("Unknown report dataset: " + name.toStdString());
    // The company dataset holds every company; its current row is the one
    // signed in to, and the only one printouts see.
    m_models[i]->setDataSet(ds, i == 0);
    // The object name was set from the names list, so an exact comparison is enough. The label
    // rows follow the same dataset, so Fr_FU_Adet repeats exactly Fr_FU's rows.
    if (m_models[i]->objectName() == QLatin1String("Fr_FU"))
        m_labelRows->setDataSet(ds);
}

db::DataSet* TFrm_DataModule_Rapor::boundDataSet(const QString& name) const
{
    const int i = datasetIndex(name);
    return i < 0 ? nullptr : m_models[i]->dataSet();
}

ReportModel* TFrm_DataModule_Rapor::model(const QString& name) const
{
    const int i = datasetIndex(name);
    return i < 0 ? nullptr : m_models[i];
}

void TFrm_DataModule_Rapor::setReportFlag(ReportFlag flag, bool up)
{
    // The flag's enum value is used as the index; it must be below FlagCount.
    m_flags[static_cast<int>(flag)] = up;
}

bool TFrm_DataModule_Rapor::reportFlag(ReportFlag flag) const
{
    return m_flags[static_cast<int>(flag)];
}

void TFrm_DataModule_Rapor::setFlagCriteria(ReportFlag flag, db::DataSet* criteria)
{
    m_criteria[static_cast<int>(flag)] = criteria;
}

std::optional<QString> TFrm_DataModule_Rapor::variable(const QString& name) const
{
    if (!isDateVariable(name))
        return std::nullopt;
    // Baslangic reads FTARIH and Bitis reads ETARIH.
    const QString field = name.compare(kBaslangic, Qt::CaseInsensitive) == 0 ? QStringLiteral("FTARIH")
                                                                                : QStringLiteral("ETARIH");
    std::optional<QString> value;
    // In flag order: each raised flag overwrites the one before.
    for (int i = 0; i < FlagCount; ++i) {
        if (!m_flags[i])
            continue;
        const db::DataSet* criteria = m_criteria[i];
        QDate date;
        if (criteria && criteria->isOpen() && criteria->hasField(field))
            date = criteria->value(field).toDate();
        value = date.isValid() ? DisplayPattern::formatDate(date) : QString();
    }
    return value;
}

void TFrm_DataModule_Rapor::setNumberFormats(const NumberFormat* money, const NumberFormat* quantity)
{
    m_money = money;
    m_quantity = quantity;
}

void TFrm_DataModule_Rapor::answerVariables()
{
    LimeReport::IDataSourceManager* dm = m_report->dataManager();
    // When a format is not set, or its object has been freed (the pointer is a QPointer), the
    // value is 2.
    dm->setReportVariable(QStringLiteral("ParaOndalik"), m_money ? m_money->decimals() : 2);
    dm->setReportVariable(QStringLiteral("MiktarOndalik"), m_quantity ? m_quantity->decimals() : 2);
    // m_setVariables records only what this module set, so a spelling without an answer is deleted
    // only if the module put it there. This removes a date left from an earlier build without
    // touching the template's own variables.
    for (const QString& name : std::as_const(m_variableSpellings)) {
        const std::optional<QString> value = variable(name);
        if (value) {
            dm->setReportVariable(name, *value);
            if (!m_setVariables.contains(name))
                m_setVariables.append(name);
        } else if (m_setVariables.removeAll(name) > 0) {
            dm->deleteVariable(name);
        }
    }
}

void TFrm_DataModule_Rapor::fetchBound()
{
    // A dataset shown by its current row reads nothing more; the labels'
    // copies read their rows when the report iterates them.
    for (ReportModel* model : std::as_const(m_models)) {
        // followCurrentRows() must run first, because the current-row state decides which datasets
        // are read.
        if (db::DataSet* ds = model->dataSet(); ds && ds->isOpen() && !model->currentRowOnly())
            ds->fetchAll();
    }
}

QString TFrm_DataModule_Rapor::reportFile(const QString& fileName) const
{
    // The name is appended as given, with a forward slash and no checks.
    return m_programFolder + QStringLiteral("/Rapor/") + fileName;
}

QString TFrm_DataModule_Rapor::labelFile(const QString& fileName) const
{
    return m_programFolder + QStringLiteral("/Rapor/Barkod/") + fileName;
}

void TFrm_DataModule_Rapor::setLabelSheet(int layout, int skipped)
{
    const QList<labelsheet::Layout>& sheets = labelsheet::layouts();
    m_labelSheet.reset();
    // Any index out of range, -1 included, leaves no sheet; an index in range selects that layout,
    // 0 included.
    if (layout >= 0 && layout < sheets.size())
        m_labelSheet = sheets[layout];
    // The skip count goes to the copies model even when no sheet is set.
    m_labelCopies->setLeadingBlanks(skipped);
}

bool TFrm_DataModule_Rapor::loadTemplate(const QString& path)
{
    const bool skipping = m_labelCopies->leadingBlanks() > 0;
    // While designing, the file is always loaded as it stands, so saving from the designer never
    // writes the prepared layout.
    if ((!m_labelSheet && !skipping) || m_designing)
        return m_report->loadFromFile(path);
    // Made ready for the sheet in memory; the file stays the template's own.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray text = labelsheet::prepare(file.readAll(), m_labelSheet, skipping);
    if (!m_report->loadFromByteArray(&text))
        return false;
    // The report is loaded from memory, so the template's path is set here; the designer and the
    // report name then still refer to the file.
    m_report->setReportFileName(path);
    return true;
}

bool TFrm_DataModule_Rapor::loadReport(const QString& path)
{
    // The list is reset on each load, so spellings from an earlier template do not carry over.
    m_variableSpellings = usualSpellings();
    for (const QString& name : spellingsIn(path)) {
        if (!m_variableSpellings.contains(name))
            m_variableSpellings.append(name);
    }
    m_mainDataSet.clear();
    m_loadProblem = LoadProblem::None;
    if (QFile::exists(path) && loadTemplate(path)) {
        const QString source = firstDataBandSource(path);
        const int i = datasetIndex(source);
        // i > 0 excludes both Fr_Firma (0) and an unknown or empty source (-1), so neither becomes
        // the main dataset.
        if (i > 0)
            m_mainDataSet = reportDataSetNames()[i];
        return true;
    }
    // An empty path counts as NoneChosen even though it also fails to exist. A file that exists
    // but failed to load counts as Unreadable.
    m_loadProblem = path.isEmpty()          ? LoadProblem::NoneChosen
                    : !QFile::exists(path) ? LoadProblem::Missing
                                           : LoadProblem::Unreadable;
    // Loading an empty text empties the report object and its file name.
    m_report->loadFromString(QString());
    m_report->setReportName(QString());
    return false;
}

QString TFrm_DataModule_Rapor::loadProblemText(const QString& path) const
{
    const QString file = QDir::toNativeSeparators(path);
    switch (m_loadProblem) {
    case LoadProblem::NoneChosen:
        return QStringLiteral("Yazdırılacak rapor şablonu seçilmedi.");
    case LoadProblem::Missing:
        return QStringLiteral("Rapor şablonu bulunamadı:\n") + file;
    case LoadProblem::Unreadable:
        return QStringLiteral("Rapor şablonu okunamadı (dosya bozuk ya da bir rapor şablonu değil):\n") + file;
    case LoadProblem::None:
        break;
    }
    // After a successful load (None) the text is empty.
    return {};
}

void TFrm_DataModule_Rapor::followCurrentRows(const QString& path)
{
    QString text;
    // An unreadable file leaves the text empty, so no band matches and every model except Fr_Firma
    // switches to its current row.
    if (QFile file(path); file.open(QIODevice::ReadOnly))
        text = QString::fromUtf8(file.readAll());
    for (int i = 1; i < m_models.size(); ++i) {
        ReportModel* model = m_models[i];
        // Only the element's whole text counts: it must be the escaped name, with surrounding
        // whitespace allowed and case ignored. For example, with a Data band on Fr_FT, Fr_FT shows
        // every row and Fr_FU only its current row.
        const QRegularExpression band(QStringLiteral(R"(<datasource\b[^>]*>\s*%1\s*</datasource>)")
                                          .arg(QRegularExpression::escape(model->objectName())),
                                      QRegularExpression::CaseInsensitiveOption);
        const bool iterated = band.match(text).hasMatch();
        // A model is rebound, with the same dataset, only when its state must change.
        if (model->currentRowOnly() == iterated)
            model->setDataSet(model->dataSet(), !iterated);
    }
}

bool TFrm_DataModule_Rapor::print(const QString& path)
{
    // Nothing to build: the clerk learns which file is missing or damaged.
    if (!loadReport(path)) {
        ui::Dialogs::warning(QApplication::activeWindow(), loadProblemText(path));
        return false;
    }
    // The order matters: the current-row state must be set before fetchBound() decides what to
    // read.
    followCurrentRows(path);
    fetchBound();
    answerVariables();
    // The flag is reset before each build; the progress window's cancel sets it. A cancelled build
    // returns false even if some pages were built.
    m_renderCancelled = false;
    const bool built = m_report->prepareReportPages();
    if (!built || m_renderCancelled)
        return false;
    showPreview(m_report.get());
    return true;
}

void TFrm_DataModule_Rapor::design(const QString& path)
{
    // The designer saves what it loaded: the template as it stands.
    const QScopedValueRollback<bool> designing(m_designing, true);
    if (!loadReport(path)) {
        // A damaged template is not opened to be saved over; a missing one
        // starts as a new report that saves to its place.
        if (m_loadProblem != LoadProblem::Missing) {
            ui::Dialogs::warning(QApplication::activeWindow(), loadProblemText(path));
            return;
        }
        ui::Dialogs::information(QApplication::activeWindow(),
                                 loadProblemText(path)
                                     + QStringLiteral("\n\nBoş bir rapor açılıyor; kaydettiğinizde bu dosyaya yazılır."));
        // The folder is created so the designer's save can succeed. The file name is set again
        // because loadReport() emptied it.
        QDir().mkpath(QFileInfo(path).absolutePath());
        m_report->setReportFileName(path);
        m_report->setReportName(QFileInfo(path).completeBaseName());
    }
    followCurrentRows(path);
    fetchBound();
    answerVariables();
    showDesigner(m_report.get());
}

QStringList TFrm_DataModule_Rapor::exportReport(reportexport::Format format, const QString& path, QString* error)
{
    const reportexport::FormatInfo& info = reportexport::info(format);
    // Tabular formats write the main dataset's model directly. With no main dataset, model("")
    // returns nullptr and the call fails with the Turkish message.
    if (!info.pageImages) {
        ReportModel* main = model(m_mainDataSet);
        if (!main) {
            if (error)
                *error = QStringLiteral("Bu rapor bir liste değil; verisi tablo olarak aktarılamaz.");
            return {};
        }
        // Any tabular format other than CSV is written as .xls.
        const bool ok = format == reportexport::Format::Csv ? reportexport::writeCsv(*main, path, error)
                                                            : reportexport::writeXls(*main, path, error);
        return ok ? QStringList{path} : QStringList{};
    }
    m_renderCancelled = false;
    return reportexport::writePageImages(m_report.get(), path, format, {}, error);
}

void TFrm_DataModule_Rapor::addExportMenu(QMainWindow* preview)
{
    // The property is set first, so the timer scan in the constructor skips this window from now
    // on.
    preview->setProperty("kesifExports", true);
    auto* menu = new QMenu(QStringLiteral("Dışa Aktar"), preview);
    menu->setObjectName(QStringLiteral("menuDisaAktar"));
    for (const reportexport::FormatInfo& info : reportexport::formats()) {
        // Tabular formats are left out when there is no main dataset, matching exportReport()'s
        // refusal.
        if (!info.pageImages && m_mainDataSet.isEmpty())
            continue;
        QAction* action = menu->addAction(info.caption);
        action->setObjectName(QStringLiteral("actionDisaAktar_") + info.suffix);
        // The format is copied so that each action's lambda keeps its own value.
        const reportexport::Format format = info.format;
        connect(action, &QAction::triggered, this, [this, format, preview] { exportFromPreview(format, preview); });
    }
    // This relies on the engine window's object names "menuReport" and "toolBar"; without
    // "menuReport" the menu goes to the menu bar, and without "toolBar" no button is added.
    if (auto* reportMenu = preview->findChild<QMenu*>(QStringLiteral("menuReport")))
        reportMenu->addMenu(menu);
    else
        preview->menuBar()->addMenu(menu);
    if (auto* toolBar = preview->findChild<QToolBar*>(QStringLiteral("toolBar"))) {
        auto* button = new QToolButton(toolBar);
        button->setObjectName(QStringLiteral("bt_disa_aktar"));
        button->setText(menu->title());
        button->setToolTip(QStringLiteral("Raporu resim, CSV ya da Excel dosyası olarak kaydet"));
        button->setMenu(menu);
        button->setPopupMode(QToolButton::InstantPopup);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        toolBar->addWidget(button);
    }
}

void TFrm_DataModule_Rapor::exportFromPreview(reportexport::Format format, QWidget* preview)
{
    const reportexport::FormatInfo& info = reportexport::info(format);
    const QString path =
        ui::Dialogs::getSaveFileName(preview, QStringLiteral("Dışa Aktar"), info.suffix, info.filter);
    // An empty path means the save dialog was cancelled, so nothing is written.
    if (path.isEmpty())
        return;
    QString error;
    QStringList written;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        written = exportReport(format, path, &error);
        QApplication::restoreOverrideCursor();
    }
    // The error is shown only when nothing was written and an error text was given.
    if (written.isEmpty() && !error.isEmpty())
        ui::Dialogs::showError(preview, error);
}

void TFrm_DataModule_Rapor::renderStarted()
{
    m_renderClock.start();
}

void TFrm_DataModule_Rapor::pageRendered(int pages)
{
    if (!m_renderProgress) {
        // Pages finishing within 400 ms of the start open no window. An invalid clock (no build
        // started, or already finished) opens none either.
        if (!m_renderClock.isValid() || m_renderClock.elapsed() < kProgressAfterMs)
            return;
        m_renderProgress = new QProgressDialog(QApplication::activeWindow());
        m_renderProgress->setObjectName(QStringLiteral("dlg_rapor_hazirlaniyor"));
        m_renderProgress->setWindowTitle(QStringLiteral("Rapor"));
        m_renderProgress->setCancelButtonText(QStringLiteral("İptal"));
        // A 0–0 range shows a busy bar, because the total page count is not known while building.
        m_renderProgress->setRange(0, 0);
        m_renderProgress->setMinimumDuration(0);
        m_renderProgress->setWindowModality(Qt::ApplicationModal);
        connect(m_renderProgress, &QProgressDialog::canceled, this, [this] {
            m_renderCancelled = true;
            // The flag is set as well as the engine's cancel, because print() checks it after
            // prepareReportPages() returns.
            m_report->cancelRender();
        });
        m_renderProgress->show();
    }
    m_renderProgress->setLabelText(QStringLiteral("Rapor hazırlanıyor: %1 sayfa").arg(pages));
    // Processing events lets the window paint and its cancel button respond while pages build.
    QCoreApplication::processEvents();
}

void TFrm_DataModule_Rapor::renderFinished()
{
    // Invalidating the clock keeps a late page signal from opening a window. Since
    // m_renderProgress is a QPointer it becomes null after the delete, so the next build starts
    // without a window.
    m_renderClock.invalidate();
    delete m_renderProgress;
}

} // namespace kesif
