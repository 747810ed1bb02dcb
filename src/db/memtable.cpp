/*
 * Builds a one-row in-memory dataset from field definitions, then reopens it so that the row
 * starts empty.
 */
#include "db/memtable.h"

namespace kesif::db {

MemTable::MemTable(const QVector<FieldInfo>& fields, QObject* parent) : DataSet(nullptr, nullptr, parent)
{
    defineInMemory(fields);
    resetRow();
}

void MemTable::resetRow()
{
    close();
    open();
    append();
}

} // namespace kesif::db
