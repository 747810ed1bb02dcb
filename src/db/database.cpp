#include "db/database.h"

#include "core/dbsettings.h"

#include "db/dberror.h"
#include "db/engine.h"
#include "db/fbguards.h"
#include "db/transaction.h"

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
    StatusGuard status;
    // Detached or not, the attachment is gone from here on.
    IAttachment* attachment = std::exchange(m_attachment, nullptr);
    try {
        attachment->detach(status.get());
    } catch (const FbException& e) {
        attachment->release();
        Engine::raise(e);
    }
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
