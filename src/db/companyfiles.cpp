/*
 * Creates a company database from the template: locally by copying the template file, or on a
 * remote server through the Firebird services manager, as a backup streamed into this process and
 * restored from memory. The backup and the restore share one service attachment and one throwing
 * status. Both loops parse the server's tagged reply buffer and keep querying until the server
 * reports no more output.
 */
#include "db/companyfiles.h"

#include "core/dbsettings.h"
#include "db/dberror.h"
#include "db/engine.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <vector>

#include <firebird/Interface.h>
#include <ibase.h>

namespace kesif::db {

using namespace Firebird;

namespace {

// The two-byte little-endian length that comes before each data block in a services reply.
unsigned readLength(const unsigned char* p)
{
    return unsigned(p[0]) | (unsigned(p[1]) << 8);
}

// The backup of `source` as the server writes it to its standard output: the
// image comes back to this process and no file is made on the server.
QByteArray backupImage(IService* service, ThrowStatusWrapper* status, IXpbBuilder* spb)
{
    service->start(status, spb->getBufferLength(status), spb->getBuffer(status));
    const unsigned char items[] = {isc_info_svc_to_eof};
    // Each query returns at most this many bytes, so a larger backup arrives over several rounds.
    std::vector<unsigned char> out(32 * 1024);
    QByteArray image;
    for (bool more = true; more;) {
        service->query(status, 0, nullptr, sizeof items, items, unsigned(out.size()), out.data());
        more = false;
        // The reply is a series of tag, two-byte length and data. Parsing stops at isc_info_end,
        // at the end of the buffer, or at any tag not handled here.
        for (const unsigned char* p = out.data(); p < out.data() + out.size() && *p != isc_info_end;) {
            const unsigned char tag = *p++;
            if (tag == isc_info_svc_to_eof) {
                const unsigned length = readLength(p);
                p += 2;
                image.append(reinterpret_cast<const char*>(p), qsizetype(length));
                p += length;
                // When every block is empty and there is no truncation or wait signal, the backup
                // output has ended and the loop stops.
                more = more || length > 0;
            } else if (tag == isc_info_truncated || tag == isc_info_data_not_ready || tag == isc_info_svc_timeout) {
                more = true;
            } else {
                break;
            }
        }
    }
    return image;
}

// A restore that reads the backup from its standard input, fed from `image`
// as the server asks for it; the server's output lines are read and dropped.
void restoreImage(IService* service, ThrowStatusWrapper* status, IXpbBuilder* spb, const QByteArray& image)
{
    service->start(status, spb->getBufferLength(status), spb->getBuffer(status));
    const unsigned char items[] = {isc_info_svc_stdin, isc_info_svc_line};
    std::vector<unsigned char> out(1024);
    std::vector<unsigned char> send;
    qsizetype sent = 0;
    // Bytes the server asked for in its last reply. The next query sends that much of the image,
    // and the loop keeps going while such a request is open.
    unsigned requested = 0;
    for (bool more = true; more || requested > 0;) {
        send.clear();
        if (requested > 0) {
            // Never more than asked for; an empty piece says the image has ended.
            const unsigned piece = unsigned(std::min<qsizetype>({qsizetype(requested), image.size() - sent, 16 * 1024}));
            send.push_back(isc_info_svc_line);
            send.push_back(static_cast<unsigned char>(piece & 0xff));
            send.push_back(static_cast<unsigned char>(piece >> 8));
            send.insert(send.end(), image.constData() + sent, image.constData() + sent + piece);
            send.push_back(isc_info_end);
            sent += piece;
        }
        service->query(status, unsigned(send.size()), send.empty() ? nullptr : send.data(), sizeof items, items,
                       unsigned(out.size()), out.data());
        more = false;
        requested = 0;
        for (const unsigned char* p = out.data(); p < out.data() + out.size() && *p != isc_info_end;) {
            const unsigned char tag = *p++;
            if (tag == isc_info_svc_stdin) {
                // The stdin request carries a four-byte count, read with isc_portable_integer.
                requested = unsigned(isc_portable_integer(p, 4));
                p += 4;
            } else if (tag == isc_info_svc_line) {
                const unsigned length = readLength(p);
                // Output lines are skipped; a non-empty one means the restore is still running, so
                // the loop queries again.
                p += 2 + length;
                more = more || length > 0;
            } else if (tag == isc_info_truncated || tag == isc_info_data_not_ready || tag == isc_info_svc_timeout) {
                more = true;
            } else {
                break;
            }
        }
    }
}

} // namespace

void copyDatabaseThroughServices(const QString& host, const QString& source, const QString& target,
                                 const QString& user, const QString& password)
{
    ThrowStatusWrapper status(Engine::master()->getStatus());
    IUtil* util = Engine::util();
    IService* service = nullptr;
    IXpbBuilder* attach = nullptr;
    IXpbBuilder* backup = nullptr;
    IXpbBuilder* restore = nullptr;
    // Releases whatever has been created so far and disposes of the status last; it runs on the
    // success path and before any rethrow.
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
        // Example: host "srv" gives "srv:service_mgr", and an empty host gives the local
        // "service_mgr".
        const QByteArray manager = (host.isEmpty() ? QString() : host + QLatin1Char(':')).toUtf8() + "service_mgr";
        service = Engine::provider()->attachServiceManager(&status, manager.constData(),
                                                           attach->getBufferLength(&status),
                                                           attach->getBuffer(&status));

        // The backup travels through this process: a backup file on the
        // server would stay behind for every user of the server to read, and
        // the services manager cannot remove a file.
        backup = util->getXpbBuilder(&status, IXpbBuilder::SPB_START, nullptr, 0);
        backup->insertTag(&status, isc_action_svc_backup);
        backup->insertString(&status, isc_spb_dbname, source.toUtf8().constData());
        // "stdout" as the backup file sends the image to the service output that backupImage
        // reads.
        backup->insertString(&status, isc_spb_bkp_file, "stdout");
        const QByteArray image = backupImage(service, &status, backup);

        restore = util->getXpbBuilder(&status, IXpbBuilder::SPB_START, nullptr, 0);
        restore->insertTag(&status, isc_action_svc_restore);
        restore->insertString(&status, isc_spb_bkp_file, "stdin");
        restore->insertString(&status, isc_spb_dbname, target.toUtf8().constData());
        // isc_spb_res_create asks the restore to create a new database at target.
        restore->insertInt(&status, isc_spb_options, isc_spb_res_create);
        restoreImage(service, &status, restore, image);

        // The pointer is cleared after a successful detach so that cleanup skips it.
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
        // QFile::copy does not overwrite, so an existing target fails with the file's error text.
        if (!file.copy(target))
            throw DbError(DbError::Category::Connection,
                          QStringLiteral("Şablon veritabanı kopyalanamadı (%1): %2").arg(target, file.errorString()));
        // Owner and group may read and write the new database; others get no access.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
        return;
    }
    // "host:/folder": the server copies its own files.
    const qsizetype colon = settings.dataFolder.indexOf(QLatin1Char(':'));
    const QString host = settings.dataFolder.left(colon);
    const QString folder = settings.dataFolder.mid(colon + 1);
    copyDatabaseThroughServices(host, folder + QStringLiteral("/Bos_Data/DATA.FDB"),
                                folder + QLatin1Char('/') + base + QStringLiteral(".Fdb"), settings.dbUser,
                                settings.dbPassword);
}

} // namespace kesif::db
