/*
 * Opens a savepoint when built and, unless release() or rollback() ran first, takes it back on
 * destruction.
 */
#include "db/savepoint.h"

#include "db/dberror.h"
#include "db/query.h"

namespace kesif::db {

Savepoint::Savepoint(Database* db, Transaction* tr, const QString& name)
    : Savepoint([db, tr](const QString& sql) { Query::exec(db, tr, sql); }, name)
{
}

Savepoint::Savepoint(Runner run, const QString& name) : m_run(std::move(run)), m_name(name)
{
    m_run(startSql(m_name));
}

Savepoint::~Savepoint()
{
    if (m_done)
        return;
    try {
        rollback();
    } catch (const DbError&) {
        // The error that brought us here is the one to report.
    }
}

void Savepoint::release()
{
    m_run(releaseSql(m_name));
    m_done = true;
}

void Savepoint::rollback()
{
    // Done is set before running here but after running in release(), so a failed release is
    // rolled back by the destructor and a failed rollback is not tried again.
    m_done = true;
    m_run(rollbackSql(m_name));
    m_run(releaseSql(m_name));
}

} // namespace kesif::db
