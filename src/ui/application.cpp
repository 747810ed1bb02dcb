#include "ui/application.h"

#include "ui/dialogs.h"

#include <QDialog>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>
#include <QWidget>

namespace kesif::ui {

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    setTitle(Dialogs::applicationTitle());
    setStyleSheet(styleSheet());
}

QString Application::styleSheet()
{
    return QStringLiteral("QLabel { padding-top: 1px; }");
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

namespace {

bool& ending()
{
    static bool flag = false;
    return flag;
}

// Ends one window: a dialog as if cancelled, through its own done(); any
// other window by closing it; what still shows is hidden.
void endWindow(QWidget* window)
{
    const QPointer<QWidget> guard(window);
    if (auto* dialog = qobject_cast<QDialog*>(window))
        dialog->done(QDialog::Rejected);
    else
        window->close();
    if (guard && guard->isVisible())
        guard->hide();
}

} // namespace

void Application::endProgram(int code)
{
    ending() = true;
    // First: every loop, the nested ones of modal windows and boxes included,
    // ends, and the loops started from now on return at once.
    QCoreApplication::exit(code);
    // The top of the modal stack first, so no window ends under one still open over it.
    while (QWidget* modal = QApplication::activeModalWidget()) {
        endWindow(modal);
        if (QApplication::activeModalWidget() == modal)
            break;
    }
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    QList<QPointer<QWidget>> shown;
    for (QWidget* w : windows) {
        if (w->isVisible())
            shown << w;
    }
    for (const QPointer<QWidget>& w : std::as_const(shown)) {
        if (w && w->isVisible())
            endWindow(w);
    }
}

bool Application::isEnding()
{
    return ending();
}

} // namespace kesif::ui
