/*
 * Wraps one client transaction handle that starts on the first call to handle() and ends through
 * commit, rollback or their retaining forms. The Database is told of each Transaction when it is
 * built and when it is destroyed; the QPointer lets the destructor skip that step once the
 * database is gone. Plain commit and rollback clear the handle only when they succeed, so the next
 * handle() starts a fresh transaction, while the retaining forms keep it. Client errors go to
 * Engine::raise, except in abandon.
 */
#include "db/transaction.h"

#include "db/database.h"
#include "db/dberror.h"
#include "db/engine.h"
#include "db/fbguards.h"

#include <firebird/Interface.h>
#include <ibase.h>

namespace kesif::db {

using namespace Firebird;

Transaction::Transaction(Database* db, QObject* parent) : QObject(parent), m_db(db)
{
    m_db->addTransaction(this);
}

Transaction::~Transaction()
{
    // Runs before removal so that open work is rolled back and not left pending.
    abandon();
    if (m_db)
        m_db->removeTransaction(this);
}

void Transaction::abandon()
{
    if (!m_handle)
        return;
    StatusGuard status;
    try {
        m_handle->rollback(status.get());
    } catch (const FbException&) {
        // When the rollback fails, the interface is only released, so abandon does not throw;
        // m_handle is cleared below in both cases.
        m_handle->release();
    }
    m_handle = nullptr;
}

ITransaction* Transaction::handle()
{
    if (m_handle)
        return m_handle;
    static const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_nowait,
                                        isc_tpb_read_committed, isc_tpb_rec_version};
    StatusGuard status;
    try {
        m_handle = m_db->attachment()->startTransaction(status.get(), sizeof tpb, tpb);
    } catch (const FbException& e) {
        Engine::raise(e);
    }
    return m_handle;
}

namespace {

// Runs one ending call; on success a plain commit or rollback has released the handle.
template <typename F>
void endCall(ITransaction*& handle, bool releases, F call)
{
    StatusGuard status;
    try {
        call(handle, status.get());
        // Retaining calls leave the handle valid, so only the plain forms clear it. On failure the
        // handle is left as it was and the error is raised.
        if (releases)
            handle = nullptr;
    } catch (const FbException& e) {
        Engine::raise(e);
    }
}

} // namespace

void Transaction::commit()
{
    if (!m_handle)
        return;
    emit aboutToEnd();
    endCall(m_handle, true, [](ITransaction* h, ThrowStatusWrapper* s) { h->commit(s); });
    // Reached only after a successful commit, since endCall raises on failure.
    emit committed();
}

void Transaction::rollback()
{
    if (!m_handle)
        return;
    emit aboutToEnd();
    endCall(m_handle, true, [](ITransaction* h, ThrowStatusWrapper* s) { h->rollback(s); });
}

void Transaction::commitRetaining()
{
    if (!m_handle)
        return;
    endCall(m_handle, false, [](ITransaction* h, ThrowStatusWrapper* s) { h->commitRetaining(s); });
    emit retained();
    emit committed();
}

void Transaction::rollbackRetaining()
{
    if (!m_handle)
        return;
    endCall(m_handle, false, [](ITransaction* h, ThrowStatusWrapper* s) { h->rollbackRetaining(s); });
    emit retained();
}

} // namespace kesif::db
