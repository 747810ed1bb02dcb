#pragma once

#include "db/memtable.h"

#include <QByteArray>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <memory>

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

// The criteria record of a list window as the report variables read it: its
// from and to dates (FTARIH, ETARIH), an invalid date giving an empty one.
inline std::unique_ptr<db::MemTable> listCriteria(const QDate& from, const QDate& to)
{
    QVector<db::FieldInfo> fields(2);
    fields[0].name = QStringLiteral("FTARIH");
    fields[1].name = QStringLiteral("ETARIH");
    fields[0].type = fields[1].type = db::FieldType::Date;
    auto table = std::make_unique<db::MemTable>(fields);
    table->setValue(0, from.isValid() ? QVariant(from) : QVariant());
    table->setValue(1, to.isValid() ? QVariant(to) : QVariant());
    return table;
}

} // namespace kesif::test
