#include "reports/tfrm_datamodule_rapor.h"

#include "core/displaypattern.h"
#include "db/dataset.h"
#include "reports/reportmodel.h"

#include <LimeReport>

#include <QDate>
#include <QFile>
#include <QRegularExpression>

#include <stdexcept>

namespace kesif {

namespace {

const QString kBaslangic = QStringLiteral("Baslangic");
const QString kBitis = QStringLiteral("Bitis");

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

QStringList usualSpellings()
{
    return {kBaslangic, kBitis, kBaslangic.toUpper(), kBitis.toUpper(), kBaslangic.toLower(), kBitis.toLower()};
}

} // namespace

TFrm_DataModule_Rapor::TFrm_DataModule_Rapor(const QString& programFolder, QObject* parent)
    : QObject(parent), m_programFolder(programFolder), m_report(std::make_unique<LimeReport::ReportEngine>()),
      m_variableSpellings(usualSpellings())
{
    m_report->setShowDesignerModal(true);
    for (const QString& name : reportDataSetNames()) {
        auto* model = new ReportModel(this);
        model->setObjectName(name);
        m_models.append(model);
        m_report->dataManager()->addModel(name, model, false);
    }
    // Every build asks anew, the designer's own preview included.
    connect(m_report.get(), &LimeReport::ReportEngine::renderStarted, this, [this] { answerVariables(); },
            Qt::DirectConnection);
    showPreview = [](LimeReport::ReportEngine* report) { report->showPreparedPages(); };
    showDesigner = [](LimeReport::ReportEngine* report) { report->designReport(); };
}

TFrm_DataModule_Rapor::~TFrm_DataModule_Rapor()
{
    // The engine lets go of the models before they go.
    for (const QString& name : reportDataSetNames())
        m_report->dataManager()->removeModel(name);
    m_report.reset();
}

const QStringList& TFrm_DataModule_Rapor::reportDataSetNames()
{
    static const QStringList names{QStringLiteral("Fr_Firma"),        QStringLiteral("Fr_Rapor_Ust"),
                                   QStringLiteral("Fr_Rapor_Alt"),    QStringLiteral("Fr_SeriNo_Giris"),
                                   QStringLiteral("Fr_SeriNo_Cikis"), QStringLiteral("Fr_FU"),
                                   QStringLiteral("Fr_FT"),           QStringLiteral("Fr_Rapor")};
    return names;
}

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

void TFrm_DataModule_Rapor::answerVariables()
{
    LimeReport::IDataSourceManager* dm = m_report->dataManager();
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
    for (ReportModel* model : std::as_const(m_models)) {
        if (db::DataSet* ds = model->dataSet(); ds && ds->isOpen())
            ds->fetchAll();
    }
}

QString TFrm_DataModule_Rapor::reportFile(const QString& fileName) const
{
    return m_programFolder + QStringLiteral("/Rapor/") + fileName;
}

QString TFrm_DataModule_Rapor::labelFile(const QString& fileName) const
{
    return m_programFolder + QStringLiteral("/Rapor/Barkod/") + fileName;
}

bool TFrm_DataModule_Rapor::loadReport(const QString& path)
{
    m_variableSpellings = usualSpellings();
    for (const QString& name : spellingsIn(path)) {
        if (!m_variableSpellings.contains(name))
            m_variableSpellings.append(name);
    }
    if (QFile::exists(path) && m_report->loadFromFile(path))
        return true;
    // Loading an empty text empties the report object and its file name.
    m_report->loadFromString(QString());
    return false;
}

bool TFrm_DataModule_Rapor::print(const QString& path)
{
    loadReport(path);
    fetchBound();
    answerVariables();
    if (!m_report->prepareReportPages())
        return false;
    showPreview(m_report.get());
    return true;
}

void TFrm_DataModule_Rapor::design(const QString& path)
{
    loadReport(path);
    fetchBound();
    answerVariables();
    showDesigner(m_report.get());
}

} // namespace kesif
