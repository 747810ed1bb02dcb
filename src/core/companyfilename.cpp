/*
 * The file makes time-based base names for new company databases and checks whether a data folder
 * already holds one.
 */
#include "core/companyfilename.h"

#include <QDir>

namespace kesif {

QString newCompanyFileBase(const QDateTime& now, const std::function<bool(const QString& base)>& taken)
{
    const QString base = now.toString(QStringLiteral("yyyy_HH_mm_ss"));
    QString candidate = base;
    // The caller's taken test decides clashes. If the base and base_2 are both taken, the result
    // is base_3.
    for (int suffix = 2; taken(candidate); ++suffix)
        candidate = base + u'_' + QString::number(suffix);
    return candidate;
}

bool companyFileExists(const QString& dataFolder, const QString& base)
{
    const QString wanted = base + QStringLiteral(".Fdb");
    // A folder that cannot be read gives an empty list, so the answer is false.
    const QStringList entries =
        QDir(dataFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : entries) {
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace kesif
