#include "ui/application.h"

#include "db/dberror.h"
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

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const db::DbError& error) {
        Dialogs::showError(activeWindow(), error.message());
    } catch (const std::exception& error) {
        Dialogs::showError(activeWindow(), QString::fromUtf8(error.what()));
    }
    // The failure has been reported: the event goes no further.
    return true;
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
