#pragma once

// In-memory tables filled with rows, for tests of views that need no database.

#include "db/memtable.h"

#include <QList>
#include <QStringList>
#include <QVariantList>

#include <memory>

namespace kesif::test {

// A table with the given text columns and rows; the last row is current.
inline std::unique_ptr<db::MemTable> memTable(const QStringList& fields, const QList<QVariantList>& rows)
{
    QVector<db::FieldInfo> infos;
    for (const QString& f : fields)
        infos.append(db::FieldInfo{f, db::FieldType::String, 0, 0});
    auto table = std::make_unique<db::MemTable>(infos);
    for (int r = 0; r < rows.size(); ++r) {
        if (r > 0)
            table->append();
        for (int c = 0; c < fields.size(); ++c)
            table->setValue(c, rows[r].value(c));
    }
    return table;
}

} // namespace kesif::test
