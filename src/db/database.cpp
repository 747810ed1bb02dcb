#include "db/database.h"

#include "db/dberror.h"
#include "db/engine.h"
#include "db/transaction.h"

#include <firebird/Interface.h>
#include <ibase.h>

namespace kesif::db {

using namespace Firebird;

namespace {

struct XpbGuard
{
    IXpbBuilder* xpb;
    ~XpbGuard() { xpb->dispose(); }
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
        throw DbError(DbError::Category::Connection, QStringLiteral("Database is not connected: ") + m_name);
    return m_attachment;
}

void Database::open()
{
    if (m_attachment)
        return;
    ThrowStatusWrapper status(Engine::master()->getStatus());
    try {
        XpbGuard dpb{Engine::util()->getXpbBuilder(&status, IXpbBuilder::DPB, nullptr, 0)};
        dpb.xpb->insertString(&status, isc_dpb_user_name, m_user.toUtf8().constData());
        dpb.xpb->insertString(&status, isc_dpb_password, m_password.toUtf8().constData());
        dpb.xpb->insertString(&status, isc_dpb_lc_ctype, "UTF8");
        dpb.xpb->insertInt(&status, isc_dpb_sql_dialect, 3);
        const QByteArray name = m_name.toUtf8();
        m_attachment = Engine::provider()->attachDatabase(&status, name.constData(),
                                                          dpb.xpb->getBufferLength(&status),
                                                          dpb.xpb->getBuffer(&status));
    } catch (const FbException& e) {
        status.dispose();
        Engine::raise(e);
    }
    status.dispose();
    emit opened();
}

void Database::close()
{
    if (!m_attachment)
        return;
    emit aboutToClose();
    // What is still open is kept, not lost: every transaction commits.
    const auto transactions = m_transactions;
    for (Transaction* t : transactions) {
        if (t->isActive())
            t->commit();
    }
    ThrowStatusWrapper status(Engine::master()->getStatus());
    try {
        m_attachment->detach(&status);
        m_attachment = nullptr;
    } catch (const FbException& e) {
        m_attachment->release();
        m_attachment = nullptr;
        status.dispose();
        Engine::raise(e);
    }
    status.dispose();
}

void Database::create(const QString& name, const QString& user, const QString& password,
                      const QString& charset, int pageSize)
{
    ThrowStatusWrapper status(Engine::master()->getStatus());
    try {
        XpbGuard dpb{Engine::util()->getXpbBuilder(&status, IXpbBuilder::DPB, nullptr, 0)};
        dpb.xpb->insertString(&status, isc_dpb_user_name, user.toUtf8().constData());
        dpb.xpb->insertString(&status, isc_dpb_password, password.toUtf8().constData());
        dpb.xpb->insertString(&status, isc_dpb_lc_ctype, "UTF8");
        dpb.xpb->insertString(&status, isc_dpb_set_db_charset, charset.toUtf8().constData());
        dpb.xpb->insertInt(&status, isc_dpb_sql_dialect, 3);
        dpb.xpb->insertInt(&status, isc_dpb_page_size, pageSize);
        const QByteArray n = name.toUtf8();
        IAttachment* att = Engine::provider()->createDatabase(&status, n.constData(),
                                                             dpb.xpb->getBufferLength(&status),
                                                             dpb.xpb->getBuffer(&status));
        att->detach(&status);
    } catch (const FbException& e) {
        status.dispose();
        Engine::raise(e);
    }
    status.dispose();
}

} // namespace kesif::db
