#include "db/transaction.h"

#include "db/database.h"
#include "db/dberror.h"
#include "db/engine.h"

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
    if (m_handle) {
        ThrowStatusWrapper status(Engine::master()->getStatus());
        try {
            m_handle->rollback(&status);
        } catch (const FbException&) {
            m_handle->release();
        }
        status.dispose();
        m_handle = nullptr;
    }
    if (m_db)
        m_db->removeTransaction(this);
}

ITransaction* Transaction::handle()
{
    if (m_handle)
        return m_handle;
    static const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_nowait,
                                        isc_tpb_read_committed, isc_tpb_rec_version};
    ThrowStatusWrapper status(Engine::master()->getStatus());
    try {
        m_handle = m_db->attachment()->startTransaction(&status, sizeof tpb, tpb);
    } catch (const FbException& e) {
        status.dispose();
        Engine::raise(e);
    }
    status.dispose();
    return m_handle;
}

namespace {

// Runs one ending call; on success a plain commit or rollback has released the handle.
template <typename F>
void endCall(ITransaction*& handle, bool releases, F call)
{
    ThrowStatusWrapper status(Engine::master()->getStatus());
    try {
        call(handle, &status);
        if (releases)
            handle = nullptr;
    } catch (const FbException& e) {
        status.dispose();
        Engine::raise(e);
    }
    status.dispose();
}

} // namespace

void Transaction::commit()
{
    if (!m_handle)
        return;
    emit aboutToEnd();
    endCall(m_handle, true, [](ITransaction* h, ThrowStatusWrapper* s) { h->commit(s); });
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
}

void Transaction::rollbackRetaining()
{
    if (!m_handle)
        return;
    endCall(m_handle, false, [](ITransaction* h, ThrowStatusWrapper* s) { h->rollbackRetaining(s); });
    emit retained();
}

} // namespace kesif::db
