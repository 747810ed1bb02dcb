#include "db/companyfiles.h"

#include "core/dbsettings.h"
#include "db/dberror.h"
#include "db/engine.h"

#include <QFile>
#include <QFileInfo>

#include <firebird/Interface.h>
#include <ibase.h>

namespace kesif::db {

using namespace Firebird;

namespace {

// Runs one service action and waits until the server has finished it.
void runService(IService* service, ThrowStatusWrapper* status, IXpbBuilder* spb)
{
    service->start(status, spb->getBufferLength(status), spb->getBuffer(status));
    const unsigned char items[] = {isc_info_svc_line};
    unsigned char out[4096];
    for (;;) {
        service->query(status, 0, nullptr, sizeof items, items, sizeof out, out);
        if (out[0] != isc_info_svc_line)
            break;
        const unsigned length = unsigned(out[1]) | (unsigned(out[2]) << 8);
        if (length == 0)
            break;  // the action's output has ended
    }
}

} // namespace

void copyDatabaseThroughServices(const QString& host, const QString& source, const QString& backupFile,
                                 const QString& target, const QString& user, const QString& password)
{
    ThrowStatusWrapper status(Engine::master()->getStatus());
    IUtil* util = Engine::util();
    IService* service = nullptr;
    IXpbBuilder* attach = nullptr;
    IXpbBuilder* backup = nullptr;
    IXpbBuilder* restore = nullptr;
    auto cleanup = [&] {
        for (IXpbBuilder* b : {attach, backup, restore})
            if (b)
                b->dispose();
        if (service)
            service->release();
        status.dispose();
    };
    try {
        attach = util->getXpbBuilder(&status, IXpbBuilder::SPB_ATTACH, nullptr, 0);
        attach->insertString(&status, isc_spb_user_name, user.toUtf8().constData());
        attach->insertString(&status, isc_spb_password, password.toUtf8().constData());
        const QByteArray manager = (host.isEmpty() ? QString() : host + QLatin1Char(':')).toUtf8() + "service_mgr";
        service = Engine::provider()->attachServiceManager(&status, manager.constData(),
                                                           attach->getBufferLength(&status),
                                                           attach->getBuffer(&status));

        backup = util->getXpbBuilder(&status, IXpbBuilder::SPB_START, nullptr, 0);
        backup->insertTag(&status, isc_action_svc_backup);
        backup->insertString(&status, isc_spb_dbname, source.toUtf8().constData());
        backup->insertString(&status, isc_spb_bkp_file, backupFile.toUtf8().constData());
        runService(service, &status, backup);

        restore = util->getXpbBuilder(&status, IXpbBuilder::SPB_START, nullptr, 0);
        restore->insertTag(&status, isc_action_svc_restore);
        restore->insertString(&status, isc_spb_bkp_file, backupFile.toUtf8().constData());
        restore->insertString(&status, isc_spb_dbname, target.toUtf8().constData());
        restore->insertInt(&status, isc_spb_options, isc_spb_res_create);
        runService(service, &status, restore);

        service->detach(&status);
        service = nullptr;
    } catch (const FbException& e) {
        // The status lives until cleanup, so convert first.
        try {
            Engine::raise(e);
        } catch (...) {
            cleanup();
            throw;
        }
    }
    cleanup();
}

void copyCompanyTemplate(const DbSettings& settings, const QString& base)
{
    const QString target = settings.companyPath(base);
    if (!settings.isRemote()) {
        const QString source = settings.templatePath();
        if (!QFileInfo::exists(source))
            throw DbError(DbError::Category::Connection, QStringLiteral("Şablon veritabanı bulunamadı: ") + source);
        QFile file(source);
        if (!file.copy(target))
            throw DbError(DbError::Category::Connection,
                          QStringLiteral("Şablon veritabanı kopyalanamadı (%1): %2").arg(target, file.errorString()));
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
        return;
    }
    // "host:/folder": the server copies its own files.
    const qsizetype colon = settings.dataFolder.indexOf(QLatin1Char(':'));
    const QString host = settings.dataFolder.left(colon);
    const QString folder = settings.dataFolder.mid(colon + 1);
    copyDatabaseThroughServices(host, folder + QStringLiteral("/Bos_Data/DATA.FDB"),
                                folder + QStringLiteral("/Bos_Data/DATA.fbk"), folder + QLatin1Char('/') + base + QStringLiteral(".Fdb"),
                                settings.dbUser, settings.dbPassword);
}

} // namespace kesif::db
