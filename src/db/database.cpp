#include "db/database.h"

#include "core/dbsettings.h"

#include "db/dataset.h"
#include "db/dberror.h"
#include "db/engine.h"
#include "db/fbguards.h"
#include "db/transaction.h"

#include <QScopedValueRollback>

#include <firebird/Interface.h>
#include <ibase.h>

namespace kesif::db {

using namespace Firebird;

namespace {

// A parameter block builder, disposed when the scope ends.
struct XpbGuard
{
    IXpbBuilder* xpb;
    explicit XpbGuard(IXpbBuilder* builder) : xpb(builder) {}
    ~XpbGuard() { xpb->dispose(); }
    XpbGuard(const XpbGuard&) = delete;
    XpbGuard& operator=(const XpbGuard&) = delete;
};

} // namespace

Database::Database(QObject* parent) : QObject(parent) {}

Database::~Database()
{
    try {
        close();
    } catch (const DbError&) {
        // A destructor must not throw; the engine already rolled back what it could not commit.
    }
}

IAttachment* Database::attachment() const
{
    if (!m_attachment)
        throw DbError(DbError::Category::Connection, QStringLiteral("Veritabanı bağlantısı açık değil: ") + m_name);
    return m_attachment;
}

void Database::open()
{
    if (m_attachment)
        return;
    DbSettings where;
    where.dataFolder = m_name;
    if (!where.isRemote()) {
        const QString problem = Engine::lockFolderProblem();
        if (!problem.isEmpty())
            throw DbError(DbError::Category::Connection, problem);
    }
    StatusGuard status;
    try {
        XpbGuard dpb(Engine::util()->getXpbBuilder(status.get(), IXpbBuilder::DPB, nullptr, 0));
        dpb.xpb->insertString(status.get(), isc_dpb_user_name, m_user.toUtf8().constData());
        dpb.xpb->insertString(status.get(), isc_dpb_password, m_password.toUtf8().constData());
        dpb.xpb->insertString(status.get(), isc_dpb_lc_ctype, "UTF8");
        dpb.xpb->insertInt(status.get(), isc_dpb_sql_dialect, 3);
        const QByteArray name = m_name.toUtf8();
        m_attachment = Engine::provider()->attachDatabase(status.get(), name.constData(),
                                                          dpb.xpb->getBufferLength(status.get()),
                                                          dpb.xpb->getBuffer(status.get()));
    } catch (const FbException& e) {
        Engine::raise(e);
    }
    m_lost = false;
    emit opened();
}

void Database::close()
{
    if (!m_attachment)
        return;
    announceClose();
    // What is still open is kept, not lost: every transaction commits.
    const auto transactions = m_transactions;
    for (Transaction* t : transactions) {
        if (!t->isActive())
            continue;
        try {
            t->commit();
        } catch (const DbError& e) {
            if (!e.isConnectionLost())
                throw;
            // Nothing can be kept on a connection that is gone.
            for (Transaction* other : std::as_const(m_transactions))
                other->abandon();
            releaseAttachment();
            m_lost = true;
            return;
        }
    }
    StatusGuard status;
    // Detached or not, the attachment is gone from here on.
    IAttachment* attachment = std::exchange(m_attachment, nullptr);
    try {
        attachment->detach(status.get());
    } catch (const FbException& e) {
        attachment->release();
        try {
            Engine::raise(e);
        } catch (const DbError& error) {
            if (!error.isConnectionLost())
                throw;
            m_lost = true;
        }
    }
}

void Database::abandon()
{
    if (!m_attachment)
        return;
    announceClose();
    for (Transaction* t : std::as_const(m_transactions))
        t->abandon();
    releaseAttachment();
    m_lost = true;
}

void Database::announceClose()
{
    // A master closing here must not make its details read again on this connection.
    const QScopedValueRollback<bool> closing(m_closing, true);
    emit aboutToClose();
}

void Database::releaseAttachment()
{
    IAttachment* attachment = std::exchange(m_attachment, nullptr);
    StatusGuard status;
    try {
        attachment->detach(status.get());
    } catch (const FbException&) {
        attachment->release();
    }
}

bool Database::isAlive()
{
    if (!m_attachment)
        return false;
    StatusGuard status;
    try {
        m_attachment->ping(status.get());
    } catch (const FbException& e) {
        try {
            Engine::raise(e);
        } catch (const DbError& error) {
            if (error.isConnectionLost())
                return false;
            throw;
        }
    }
    return true;
}

bool Database::cancelOperation()
{
    // Read once: the window thread may drop the attachment only after the
    // worker it cancels has ended, so the pointer stays valid for the call.
    IAttachment* attachment = m_attachment;
    if (!attachment)
        return false;
    StatusGuard status;
    try {
        attachment->cancelOperation(status.get(), fb_cancel_raise);
    } catch (const FbException&) {
        // Nothing running (isc_nothing_to_cancel) or a connection that is gone:
        // either way there is no statement left to stop.
        return false;
    }
    return true;
}

void Database::dropPendingCancel()
{
    if (!m_attachment)
        return;
    StatusGuard status;
    try {
        m_attachment->ping(status.get());
    } catch (const FbException&) {
        // The cancel itself, or a connection that is gone: the next command finds out.
    }
}

void Database::addDataSet(DataSet* ds)
{
    m_dataSets.removeAll(nullptr);
    m_dataSets.append(ds);
}

void Database::reconnect()
{
    // What was open before the first attempt comes back, however many attempts it takes.
    if (m_attachment) {
        m_reopen.clear();
        for (const QPointer<DataSet>& ds : std::as_const(m_dataSets)) {
            if (!ds || !ds->isOpen() || ds->isInMemory())
                continue;
            QVariant key;
            if (ds->hasField(ds->keyField()) && ds->currentRow() >= 0)
                key = ds->value(ds->keyField());
            m_reopen.append({ds, key});
        }
    }
    abandon();
    open();
    const QVector<Reopen> reopen = std::exchange(m_reopen, {});
    // Masters first: a detail reads its master's current row when it opens.
    for (const bool details : {false, true}) {
        for (const Reopen& r : reopen) {
            if (!r.dataSet || r.dataSet->isOpen() || (r.dataSet->master() != nullptr) != details)
                continue;
            try {
                r.dataSet->open();
                if (!r.key.isNull())
                    r.dataSet->locate(r.dataSet->keyField(), r.key);
            } catch (const DbError& e) {
                // A list that cannot be read again stays closed; its window reads it when asked.
                if (e.isConnectionLost())
                    throw;
            }
        }
    }
    emit reconnected();
}

void Database::create(const QString& name, const QString& user, const QString& password,
                      const QString& charset, int pageSize)
{
    StatusGuard status;
    try {
        XpbGuard dpb(Engine::util()->getXpbBuilder(status.get(), IXpbBuilder::DPB, nullptr, 0));
        dpb.xpb->insertString(status.get(), isc_dpb_user_name, user.toUtf8().constData());
        dpb.xpb->insertString(status.get(), isc_dpb_password, password.toUtf8().constData());
        dpb.xpb->insertString(status.get(), isc_dpb_lc_ctype, "UTF8");
        dpb.xpb->insertString(status.get(), isc_dpb_set_db_charset, charset.toUtf8().constData());
        dpb.xpb->insertInt(status.get(), isc_dpb_sql_dialect, 3);
        dpb.xpb->insertInt(status.get(), isc_dpb_page_size, pageSize);
        const QByteArray n = name.toUtf8();
        Released<IAttachment> att(Engine::provider()->createDatabase(status.get(), n.constData(),
                                                                    dpb.xpb->getBufferLength(status.get()),
                                                                    dpb.xpb->getBuffer(status.get())));
        att->detach(status.get());
        att.take();  // a detached attachment is released by the client
    } catch (const FbException& e) {
        Engine::raise(e);
    }
}

} // namespace kesif::db
