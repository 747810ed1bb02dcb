#pragma once

#include "db/dataset.h"

namespace kesif::db {

// A one-row record held in memory: the criteria of a list window, bound to
// its editors like any dataset and read when the list is queried.
class MemTable : public DataSet
{
    Q_OBJECT
public:
    explicit MemTable(const QVector<FieldInfo>& fields, QObject* parent = nullptr);
    // Opens with one empty row (called again, it empties the row).
    void resetRow();
};

} // namespace kesif::db
