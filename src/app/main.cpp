#include "winsupport/appcontext.h"
#include "app/connectionrecovery.h"
#include "app/tfrm_ana_form.h"
#include "winsupport/tfrm_datamodule.h"
#include "winsupport/tfrm_datamodule_firma.h"
#include "app/tfrm_giris.h"
#include "app/tfrm_ilk_kurulum.h"
#include "core/dbsettings.h"
#include "core/keychainsecretstore.h"
#include "db/dberror.h"
#include "db/engine.h"
#include "app/shellnavigator.h"
#include "reports/tfrm_datamodule_rapor.h"
#include "ui/application.h"
#include "ui/command.h"
#include "ui/dialogs.h"

#include <memory>

using namespace kesif;

int main(int argc, char** argv)
{
    ui::Application app(argc, argv);
    // The standard dialogs and editors speak Turkish too, and so do the report
    // engine's preview and designer.
    ui::Application::installTranslations();
    const QString programFolder = QCoreApplication::applicationDirPath();
    try {
        // Before the client library starts: the embedded engine shares databases between processes.
        db::Engine::prepareEmbedded();
    } catch (const db::DbError& e) {
        ui::showDbError(nullptr, e);
        return 1;
    }

    KeychainSecretStore secrets;
    // No data folder yet: set one up instead of an empty login.
    QString newCompany;
    QString newUser;
    if (DbSettings::read(programFolder, &secrets).dataFolder.isEmpty()) {
        TFrm_Ilk_Kurulum setup(programFolder, &secrets);
        if (setup.exec() != QDialog::Accepted)
            return 0;
        newCompany = setup.createdCompany();
        newUser = setup.createdUser();
    }

    int result = 0;
    {
        // The data modules live until the program ends; closing them commits what is open.
        TFrm_DataModule_Firma registry;
        TFrm_DataModule company;
        AppContext context;
        context.programFolder = programFolder;
        context.firma = &registry;
        context.dm = &company;
        context.secrets = &secrets;
        // The one report object of the run.
        TFrm_DataModule_Rapor reports(programFolder);
        reports.setNumberFormats(company.para_ondalik_format, company.miktar_ondalik_format);
        context.rapor = &reports;
        ShellNavigator navigator(context);
        context.navigator = &navigator;
        // A lost connection is told once, with the choice to reconnect or to end the program.
        ConnectionRecovery recovery(context);

        std::unique_ptr<TFrm_Ana_Form> mainWindow;
        {
            TFrm_Giris login(context, [&]() -> QWidget* {
                mainWindow = std::make_unique<TFrm_Ana_Form>(context);
                mainWindow->show();
                return mainWindow.get();
            });
            login.suggest(newCompany, newUser);
            login.exec();
        }
        // A cancelled login leaves no main window: the program ends at once; so
        // does a lost connection answered with "Programı Kapat" while logging in.
        if (mainWindow && !ui::Application::isEnding())
            result = app.exec();
    }
    db::Engine::shutdown();
    return result;
}
