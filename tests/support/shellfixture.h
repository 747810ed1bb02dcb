#pragma once

// A program folder and a data folder with a registry and company databases,
// the two data modules and a scripted dialog seam: what the shell's windows
// need, built fresh for each test.

#include "app/shellnavigator.h"
#include "reports/tfrm_datamodule_rapor.h"

#include <lrreportengine.h>
#include "winsupport/appcontext.h"
#include "winsupport/tfrm_datamodule.h"
#include "winsupport/tfrm_datamodule_firma.h"
#include "core/dbsettings.h"
#include "core/memorysecretstore.h"
#include "core/passwordhash.h"
#include "db/database.h"
#include "db/query.h"
#include "db/transaction.h"
#include "clicks.h"
#include "testdb.h"
#include "scripteddialogs.h"

#include <QAbstractButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace kesif::test {

// Presses the button of a window that shows this caption ("&" ignored).
inline void pressButton(QWidget* window, const QString& caption)
{
    const QList<QAbstractButton*> buttons = window->findChildren<QAbstractButton*>();
    for (QAbstractButton* b : buttons) {
        if (b->text().remove(QLatin1Char('&')) == caption) {
            b->click();
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no button ") + caption));
}

struct UserSpec
{
    UserSpec(QString n, QString p, bool r = true, QVariant c = {})
        : name(std::move(n)), password(std::move(p)), rights(r), company(std::move(c))
    {
    }
    QString name;
    QString password;
    bool rights;       // EKLE, SIL, DEGISTIR, INCELE and YONETICI "True", or all null
    QVariant company;  // SIRKET_SEC
};

class Shell
{
public:
    Shell() : m_program(QDir::tempPath() + QStringLiteral("/kesif-program-XXXXXX"))
    {
        DbSettings::write(m_program.path(), folder.path());
        context.programFolder = m_program.path();
        context.firma = &firma;
        context.dm = &dm;
        context.secrets = &secrets;
        context.navigator = &navigator;
        // Previews and designers are recorded (by the template's file), never shown.
        rapor = std::make_unique<TFrm_DataModule_Rapor>(m_program.path());
        rapor->setNumberFormats(dm.para_ondalik_format, dm.miktar_ondalik_format);
        rapor->showPreview = [this](LimeReport::ReportEngine* report) { previews << report->reportFileName(); };
        rapor->showDesigner = [this](LimeReport::ReportEngine* report) { designs << report->reportFileName(); };
        context.rapor = rapor.get();
    }

    // What most window tests start from: the company MERKEZ on the database
    // DATA, these users, and a login as the first of them.
    static std::unique_ptr<Shell> loggedIn(const QList<UserSpec>& users)
    {
        auto shell = std::make_unique<Shell>();
        shell->addCompany(QStringLiteral("MERKEZ"), QStringLiteral("DATA"));
        for (const UserSpec& user : users)
            shell->addUser(user);
        shell->login(QStringLiteral("MERKEZ"), users.first().name);
        return shell;
    }

    DbSettings settings() const { return DbSettings::read(m_program.path()); }

    // Runs statements on the registry in a transaction of their own.
    void registryExec(const QString& sql, const QHash<QString, QVariant>& params = {})
    {
        db::Database reg;
        reg.setName(folder.registryPath());
        reg.setPassword(QString());
        reg.open();
        db::Transaction tr(&reg);
        db::Query::exec(&reg, &tr, sql, params);
        tr.commit();
    }

    QVariant registryScalar(const QString& sql)
    {
        db::Database reg;
        reg.setName(folder.registryPath());
        reg.setPassword(QString());
        reg.open();
        db::Transaction tr(&reg);
        return db::Query::scalar(&reg, &tr, sql);
    }

    // A company with its own database copied from the template; returns its ID.
    qint64 addCompany(const QString& code, const QString& base)
    {
        folder.addCompany(base);
        const qint64 id = registryScalar(QStringLiteral("select gen_id(GEN_FIRMA_TANIM_ID, 1) from rdb$database")).toLongLong();
        registryExec(QStringLiteral("insert into firma_tanim (id, firma_kodu, unvani, data_yol) values (:id, :kod, :kod, :yol)"),
                     {{QStringLiteral("id"), id}, {QStringLiteral("kod"), code}, {QStringLiteral("yol"), base}});
        return id;
    }

    qint64 addUser(const UserSpec& user)
    {
        const qint64 id = registryScalar(QStringLiteral("select gen_id(GEN_FIRMA_TANIM_ID, 1) from rdb$database")).toLongLong();
        const QVariant flag = user.rights ? QVariant(QStringLiteral("True")) : QVariant();
        registryExec(QStringLiteral("insert into kullanici (id, kullanici_adi, sifre, ekle, sil, degistir, incele, "
                                    "yonetici, sirket_sec) values (:id, :ad, :sifre, :f, :f, :f, :f, :y, :s)"),
                     {{QStringLiteral("id"), id},
                      {QStringLiteral("ad"), user.name},
                      {QStringLiteral("sifre"), PasswordHash::hash(user.password)},
                      {QStringLiteral("f"), flag},
                      {QStringLiteral("y"), user.rights ? QStringLiteral("True") : QStringLiteral("False")},
                      {QStringLiteral("s"), user.company}});
        return id;
    }

    // What a successful login leaves: the registry on the company and user, the company connected.
    void login(const QString& code, const QString& user)
    {
        firma.connectRegistry(settings());
        firma.Tbl_Firmalar->open();
        firma.Tbl_Kullanicilar->open();
        QVERIFY(firma.Tbl_Firmalar->locate(QStringLiteral("FIRMA_KODU"), code));
        QVERIFY(firma.Tbl_Kullanicilar->locate(QStringLiteral("KULLANICI_ADI"), user));
        dm.connectCompany(settings(), firma.Tbl_Firmalar->field(QStringLiteral("DATA_YOL")).asString());
    }

    // Statements on the current company database, committed at once.
    void companyExec(const QString& sql, const QHash<QString, QVariant>& params = {})
    {
        db::Transaction tr(dm.IBDatabase);
        db::Query::exec(dm.IBDatabase, &tr, sql, params);
        tr.commit();
    }

    // A value read from the current company database.
    QVariant companyScalar(const QString& sql, const QHash<QString, QVariant>& params = {})
    {
        db::Transaction tr(dm.IBDatabase);
        const QVariant v = db::Query::scalar(dm.IBDatabase, &tr, sql, params);
        tr.commit();
        return v;
    }

    // What another program run sees: a value read through a second
    // attachment to the current company database, so only committed rows.
    QVariant committed(const QString& sql, const QHash<QString, QVariant>& params = {})
    {
        db::Database other;
        other.setName(dm.IBDatabase->name());
        const DbSettings s = settings();
        other.setUser(s.dbUser);
        other.setPassword(s.dbPassword);
        other.open();
        db::Transaction tr(&other);
        return db::Query::scalar(&other, &tr, sql, params);
    }

    // A committed stock with the given columns; returns its ID.
    qint64 addStock(const QHash<QString, QVariant>& columns)
    {
        const qint64 id = companyScalar(QStringLiteral("select gen_id(gen_stok_id, 1) from rdb$database")).toLongLong();
        QStringList names{QStringLiteral("ID")};
        QStringList values{QStringLiteral(":ID")};
        QHash<QString, QVariant> params = columns;
        params.insert(QStringLiteral("ID"), id);
        for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
            names << QLatin1Char('"') + it.key() + QLatin1Char('"');
            values << QLatin1Char(':') + it.key();
        }
        companyExec(QStringLiteral("insert into stok (%1) values (%2)").arg(names.join(QLatin1Char(',')), values.join(QLatin1Char(','))),
                    params);
        return id;
    }

    QString programFolder() const { return m_program.path(); }

    TestDataFolder folder;
    MemorySecretStore secrets;
    TFrm_DataModule_Firma firma;
    TFrm_DataModule dm;
    AppContext context;
    ShellNavigator navigator{context};
    ui::ScriptedDialogs dialogs;
    std::unique_ptr<TFrm_DataModule_Rapor> rapor;
    QStringList previews;
    QStringList designs;

private:
    QTemporaryDir m_program;
};

} // namespace kesif::test
