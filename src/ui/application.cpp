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

bool Application::installTranslations()
{
    auto* app = QCoreApplication::instance();
    if (!app)
        return false;
    if (app->findChild<QTranslator*>(QStringLiteral("kesifQtTranslations"), Qt::FindDirectChildrenOnly))
        return true;
    auto* translator = new QTranslator(app);
    translator->setObjectName(QStringLiteral("kesifQtTranslations"));
    if (!translator->load(QStringLiteral("qtbase_tr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

} // namespace kesif::ui
