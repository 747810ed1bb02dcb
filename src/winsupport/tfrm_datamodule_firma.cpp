/*
 * Holds the registry connection with one transaction shared by four datasets. Two of them read
 * FIRMA_TANIM and two read KULLANICI, with identical selects and written columns, and only the
 * first set of each pair gets a generator. connectRegistry must open the connection before any
 * dataset opens. checkPassword reads the current row of Tbl_Kullanicilar, so the login positions
 * that set on the user first; an old plain password is rewritten as a hash and committed on its
 * own transaction.
 */
#include "winsupport/tfrm_datamodule_firma.h"

#include "core/dbsettings.h"
#include "core/passwordhash.h"
#include "db/dberror.h"
#include "db/query.h"

namespace kesif {

namespace {

const QStringList kFirmaColumns = {
    QStringLiteral("ID"), QStringLiteral("FIRMA_KODU"), QStringLiteral("UNVANI"), QStringLiteral("ADRES_1"),
    QStringLiteral("ADRES_2"), QStringLiteral("POSTA_KODU"), QStringLiteral("ILCE"), QStringLiteral("IL"),
    QStringLiteral("TELEFON_1"), QStringLiteral("TELEFON_2"), QStringLiteral("FAKS"), QStringLiteral("GSM"),
    QStringLiteral("VERGI_DAIRESI"), QStringLiteral("VERGI_NO"), QStringLiteral("WEB_ADRESI"),
    QStringLiteral("EMAIL_ADRESI"), QStringLiteral("OZEL_ALAN_1"), QStringLiteral("OZEL_ALAN_2"),
    QStringLiteral("OZEL_ALAN_3"), QStringLiteral("OZEL_ALAN_4"), QStringLiteral("DATA_YOL"), QStringLiteral("NOTLAR")};

const QStringList kKullaniciColumns = {
    QStringLiteral("ID"), QStringLiteral("KULLANICI_ADI"), QStringLiteral("SIFRE"), QStringLiteral("EKLE"),
    QStringLiteral("SIL"), QStringLiteral("DEGISTIR"), QStringLiteral("INCELE"), QStringLiteral("YONETICI"),
    QStringLiteral("SIRKET_SEC")};

} // namespace

TFrm_DataModule_Firma::TFrm_DataModule_Firma(QObject* parent)
    : QObject(parent)
    , IBDatabase(new db::Database(this))
    , IBTransaction(new db::Transaction(IBDatabase, this))
    , Tbl_Firma_Tanim(new db::DataSet(IBDatabase, IBTransaction, this))
    , Tbl_Kullanici(new db::DataSet(IBDatabase, IBTransaction, this))
    , Tbl_Firmalar(new db::DataSet(IBDatabase, IBTransaction, this))
    , Tbl_Kullanicilar(new db::DataSet(IBDatabase, IBTransaction, this))
{
    IBDatabase->setObjectName(QStringLiteral("IBDatabase"));
    // Both datasets of a pair get the same select and the same written columns, so they differ
    // only by name and by whether they have a generator.
    for (db::DataSet* ds : {Tbl_Firma_Tanim, Tbl_Firmalar}) {
        ds->setSelectSql(QStringLiteral("SELECT * FROM FIRMA_TANIM"));
        ds->setUpdateTable(QStringLiteral("FIRMA_TANIM"), QStringLiteral("ID"), kFirmaColumns);
    }
    for (db::DataSet* ds : {Tbl_Kullanici, Tbl_Kullanicilar}) {
        ds->setSelectSql(QStringLiteral("select * from kullanici"));
        ds->setUpdateTable(QStringLiteral("KULLANICI"), QStringLiteral("ID"), kKullaniciColumns);
    }
    // Users take their keys from the companies' generator, so the two never coincide.
    Tbl_Firma_Tanim->setGenerator(QStringLiteral("GEN_FIRMA_TANIM_ID"));
    Tbl_Kullanici->setGenerator(QStringLiteral("GEN_FIRMA_TANIM_ID"));
    Tbl_Firma_Tanim->setObjectName(QStringLiteral("Tbl_Firma_Tanim"));
    Tbl_Kullanici->setObjectName(QStringLiteral("Tbl_Kullanici"));
    Tbl_Firmalar->setObjectName(QStringLiteral("Tbl_Firmalar"));
    Tbl_Kullanicilar->setObjectName(QStringLiteral("Tbl_Kullanicilar"));
}

TFrm_DataModule_Firma::~TFrm_DataModule_Firma()
{
    // Closing commits what is still open.
    try {
        // Errors from close are swallowed so the destructor never throws.
        IBDatabase->close();
    } catch (const db::DbError&) {
    }
}

void TFrm_DataModule_Firma::connectRegistry(const DbSettings& settings)
{
    // Closing first makes the new path and credentials apply to the next open.
    IBDatabase->close();
    IBDatabase->setName(settings.registryPath());
    IBDatabase->setUser(settings.dbUser);
    IBDatabase->setPassword(settings.dbPassword);
    IBDatabase->open();
}

bool TFrm_DataModule_Firma::checkPassword(const QString& typed)
{
    // The stored value comes from whatever row of Tbl_Kullanicilar is current.
    const QString stored = Tbl_Kullanicilar->field(QStringLiteral("SIFRE")).asString();
    const PasswordHash::Check check = PasswordHash::verify(stored, typed);
    // The hash is rewritten only when the password matched and verify asked for an upgrade; a
    // wrong password changes nothing.
    if (check.ok && check.needsUpgrade) {
        const QString hashed = PasswordHash::hash(typed);
        // If hashing yields an empty string, nothing is written, but a matching password still
        // logs in.
        if (!hashed.isEmpty()) {
            // The update runs and commits on its own local transaction, apart from IBTransaction.
            // refreshRow then loads the new hash into the current row.
            db::Transaction tr(IBDatabase);
            db::Query::exec(IBDatabase, &tr, QStringLiteral("update kullanici set sifre=:sifre where id=:id"),
                            {{QStringLiteral("sifre"), hashed},
                             {QStringLiteral("id"), Tbl_Kullanicilar->value(QStringLiteral("ID"))}});
            tr.commit();
            Tbl_Kullanicilar->refreshRow();
        }
    }
    return check.ok;
}

QString TFrm_DataModule_Firma::passwordForStorage(const QString& typed)
{
    // An empty typed password is stored as a null string rather than a hash of the empty text.
    return typed.isEmpty() ? QString() : PasswordHash::hash(typed);
}

} // namespace kesif
