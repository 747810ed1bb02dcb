#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace kesif::test {

// Writes a one-band list template at path: the test template of the reports'
// data folder with its rows taken from the report dataset `dataSet` and its
// third field from `field`. False when it cannot be written.
inline bool writeListTemplate(const QString& path, const QByteArray& dataSet, const QByteArray& field)
{
    QFile source(QStringLiteral(KESIF_TEST_SOURCE_DIR "/reports/data/liste.lrxml"));
    if (!source.open(QIODevice::ReadOnly) || !QDir().mkpath(QFileInfo(path).path()))
        return false;
    QByteArray xml = source.readAll();
    xml.replace("Fr_Rapor_Ust.ALIS_FIYAT", dataSet + '.' + field)
        .replace("Fr_Rapor_Ust", dataSet)
        .replace("fr_rapor_ust", dataSet);
    QFile target(path);
    return target.open(QIODevice::WriteOnly) && target.write(xml) == xml.size();
}

} // namespace kesif::test
