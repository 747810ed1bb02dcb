#include "ui/application.h"

#include "ui/dialogs.h"

#include <QLibraryInfo>
#include <QTranslator>

namespace kesif::ui {

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    setTitle(Dialogs::applicationTitle());
}

void Application::setTitle(const QString& title)
{
    Dialogs::setApplicationTitle(title);
    setApplicationName(title);
}

namespace {

// Installs one translation file once; an installed one is found again by its
// object name.
bool installOnce(const char* objectName, const QString& fileName, const QString& folder)
{
    auto* app = QCoreApplication::instance();
    if (!app)
        return false;
    const QString name = QString::fromLatin1(objectName);
    if (app->findChild<QTranslator*>(name, Qt::FindDirectChildrenOnly))
        return true;
    auto* translator = new QTranslator(app);
    translator->setObjectName(name);
    if (!translator->load(fileName, folder)) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

} // namespace

bool Application::installTranslations()
{
    const bool qt = installOnce("kesifQtTranslations", QStringLiteral("qtbase_tr"),
                                QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    // The report engine's preview and designer; built into the binaries.
    const bool reports =
        installOnce("kesifReportTranslations", QStringLiteral("limereport_tr"), QStringLiteral(":/translations"));
    return qt && reports;
}

} // namespace kesif::ui
