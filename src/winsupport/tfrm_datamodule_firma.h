#pragma once

#include "db/database.h"
#include "db/dataset.h"
#include "db/transaction.h"

#include <QObject>

namespace kesif {

class DbSettings;

// The registry data module: the connection to FIRMA.FDB, its one transaction
// and the company and user datasets. While logged in, the current row of
// Tbl_Firmalar is the current company and that of Tbl_Kullanicilar the
// current user.
class TFrm_DataModule_Firma : public QObject
{
    Q_OBJECT
public:
    explicit TFrm_DataModule_Firma(QObject* parent = nullptr);
    ~TFrm_DataModule_Firma() override;

    // Closes the connection, points it at the registry of the data folder and connects.
    void connectRegistry(const DbSettings& settings);

    // The password check of the login: the typed password against the current
    // user's stored one. A plain value left by an older registry is accepted once
    // and replaced by its hash at once (committed).
    bool checkPassword(const QString& typed);
    // The value to store in KULLANICI.SIFRE for a password typed in the users window.
    static QString passwordForStorage(const QString& typed);

    db::Database* IBDatabase;
    db::Transaction* IBTransaction;
    db::DataSet* Tbl_Firma_Tanim;
    db::DataSet* Tbl_Kullanici;
    db::DataSet* Tbl_Firmalar;
    db::DataSet* Tbl_Kullanicilar;
};

} // namespace kesif
