#pragma once

#include <QDate>
#include <QString>

#include <functional>

namespace kesif {

class Navigator;
class SecretStore;
class TFrm_DataModule;
class TFrm_DataModule_Firma;
class Reports;

// What every window of the program is given when it is created: the program's
// folder (which holds Ayarlar/ and Rapor/), the data modules, the secret
// store and the navigator. Tests build one over a temporary folder.
struct AppContext
{
    QString programFolder;
    TFrm_DataModule_Firma* firma = nullptr;
    TFrm_DataModule* dm = nullptr;
    // The report data module (printing and designing); set by the shell.
    Reports* rapor = nullptr;
    SecretStore* secrets = nullptr;
    // Opens the windows of other subsystems; set by the shell.
    Navigator* navigator = nullptr;
    // Today's date; tests may fix it.
    std::function<QDate()> today = [] { return QDate::currentDate(); };

    QString settingsPath(const QString& file) const { return programFolder + QStringLiteral("/Ayarlar/") + file; }
};

} // namespace kesif
