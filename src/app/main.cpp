#include "app/tfrm_datamodule.h"
#include "app/tfrm_datamodule_firma.h"
#include "core/dbsettings.h"
#include "db/dberror.h"
#include "db/engine.h"

#include <QCoreApplication>

#include <cstdio>

using namespace kesif;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ORKAM Keşif Stok 1.0.1"));
    const QString programFolder = QCoreApplication::applicationDirPath();
    const DbSettings settings = DbSettings::read(programFolder);
    if (settings.dataFolder.isEmpty()) {
        std::fprintf(stderr, "Keşif Stok: %s names no data folder; create one with: kesifstok-admin init <folder>\n",
                     qPrintable(DbSettings::filePath(programFolder)));
        return 1;
    }
    int companies = 0;
    try {
        if (!settings.isRemote())
            db::Engine::prepareEmbedded();
        TFrm_DataModule_Firma registry;
        TFrm_DataModule company;
        registry.connectRegistry(settings);
        registry.Tbl_Firmalar->open();
        registry.Tbl_Firmalar->fetchAll();
        companies = registry.Tbl_Firmalar->rowCount();
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "Keşif Stok: the company registry cannot be opened: %s\n",
                     qPrintable(e.message().section(QLatin1Char('\n'), 0, 0)));
        return 1;
    }
    std::printf("Keşif Stok 1.0.1: data folder %s is ready with %d compan%s; "
                "the login window comes with the next version of the program.\n",
                qPrintable(settings.dataFolder), companies, companies == 1 ? "y" : "ies");
    db::Engine::shutdown();
    return 0;
}
