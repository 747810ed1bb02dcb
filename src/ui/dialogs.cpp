/*
 * Routes the program's message boxes, file dialogs and modal runs through three replaceable
 * handlers, which are kept with the application title in one function-local static. Each public
 * call builds a request and, when the matching handler is set, hands the request to it and returns
 * its answer. Otherwise the real Qt dialog is built here. The real message box and file dialog are
 * themselves run through Dialogs::exec, so a dialog handler on its own still sees and answers
 * them. Handlers and title are process-wide and stay in place until replaced.
 */
#include "ui/dialogs.h"

#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace kesif::ui {

namespace {

struct Handlers
{
    QString title = QStringLiteral("ORKAM Keşif Stok 1.0.1");
    Dialogs::MessageHandler message;
    Dialogs::FileHandler file;
    Dialogs::DialogHandler dialog;
};

// Created on first use and shared by every call, so the setters and getters below read and write
// the same instance.
Handlers& handlers()
{
    static Handlers h;
    return h;
}

// Maps the program's icon kinds onto QMessageBox icons; None and any unlisted value give no icon.
QMessageBox::Icon boxIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::Warning:
        return QMessageBox::Warning;
    case MsgIcon::Error:
        return QMessageBox::Critical;
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// The answer of a box closed without pressing a button (Esc, the close button).
MsgAnswer escapeAnswer(MsgButtons buttons)
{
    // Matches the escape button that runMessageBox sets, which is the last choice: No for two
    // buttons, Cancel for three, Ok for one.
    switch (buttons) {
    case MsgButtons::YesNo:
        return MsgAnswer::No;
    case MsgButtons::YesNoCancel:
        return MsgAnswer::Cancel;
    case MsgButtons::Ok:
        break;
    }
    return MsgAnswer::Ok;
}

MsgAnswer runMessageBox(QWidget* parent, const MessageRequest& request)
{
    // Built with no buttons, so the ones added below, with their Turkish or caller-given texts,
    // are the only buttons of the box.
    QMessageBox box(boxIcon(request.icon), request.title, request.text, QMessageBox::NoButton, parent);
    // Ties each standard button to its default text and to the answer returned when that button is
    // clicked.
    struct Choice
    {
        QMessageBox::StandardButton button;
        const char* text;
        MsgAnswer answer;
    };
    QList<Choice> choices;
    switch (request.buttons) {
    case MsgButtons::Ok:
        choices = {{QMessageBox::Ok, "Tamam", MsgAnswer::Ok}};
        break;
    case MsgButtons::YesNo:
        choices = {{QMessageBox::Yes, "Evet", MsgAnswer::Yes}, {QMessageBox::No, "Hayır", MsgAnswer::No}};
        break;
    case MsgButtons::YesNoCancel:
        choices = {{QMessageBox::Yes, "Evet", MsgAnswer::Yes},
                   {QMessageBox::No, "Hayır", MsgAnswer::No},
                   {QMessageBox::Cancel, "İptal", MsgAnswer::Cancel}};
        break;
    }
    for (qsizetype i = 0; i < choices.size(); ++i) {
        QPushButton* button = box.addButton(choices[i].button);
        // Captions replace the default texts by position, and missing ones keep theirs:
        // YesNoCancel with two captions shows those two and İptal.
        button->setText(i < request.captions.size() ? request.captions[i] : QString::fromUtf8(choices[i].text));
    }
    // The first choice (Ok or Yes) is the default, so Enter picks it.
    box.setDefaultButton(choices.first().button);
    if (!request.details.isEmpty()) {
        box.setDetailedText(request.details);
        // The box's own toggle reads "Show Details..."; it says Ayrıntılar here.
        for (QAbstractButton* b : box.buttons()) {
            if (box.buttonRole(b) == QMessageBox::ActionRole)
                b->setText(QStringLiteral("Ayrıntılar..."));
        }
    }
    // The last choice answers Esc and the close button, in step with escapeAnswer.
    box.setEscapeButton(choices.last().button);

    // Run through Dialogs::exec so that an installed dialog handler can answer the real box.
    Dialogs::exec(&box);
    for (const Choice& c : choices) {
        // A handler that closes the box without clicking leaves clickedButton null, so control
        // falls through to escapeAnswer.
        if (box.clickedButton() == box.button(c.button))
            return c.answer;
    }
    return escapeAnswer(request.buttons);
}

QString runFileDialog(QWidget* parent, const FileRequest& request)
{
    // Set up per kind: Open accepts only an existing file, Save accepts any name and appends the
    // default suffix when a name is typed without one, Directory shows folders alone.
    QFileDialog dialog(parent, request.caption, request.directory, request.filter);
    switch (request.kind) {
    case FileRequest::Open:
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        break;
    case FileRequest::Save:
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(request.defaultSuffix);
        break;
    case FileRequest::Directory:
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        break;
    }
    // Cancelled, or rejected by a dialog handler: the result is the empty text.
    if (Dialogs::exec(&dialog) != QDialog::Accepted)
        return {};
    // value(0) gives the empty text when nothing was selected.
    return dialog.selectedFiles().value(0);
}

QString fileDialog(QWidget* parent, const FileRequest& request)
{
    // A file handler replaces the dialog entirely; the parent is not passed to it.
    if (const auto handler = handlers().file)
        return handler(request);
    return runFileDialog(parent, request);
}

} // namespace

MsgAnswer Dialogs::message(QWidget* parent, const QString& title, const QString& text, MsgIcon icon,
                           MsgButtons buttons)
{
    const MessageRequest request{title, text, icon, buttons};
    if (const auto handler = handlers().message)
        return handler(request);
    return runMessageBox(parent, request);
}

void Dialogs::warning(QWidget* parent, const QString& text)
{
    message(parent, QStringLiteral("Uyarı"), text, MsgIcon::Warning, MsgButtons::Ok);
}

void Dialogs::information(QWidget* parent, const QString& text)
{
    message(parent, QStringLiteral("Bilgi"), text, MsgIcon::Information, MsgButtons::Ok);
}

void Dialogs::loginError(QWidget* parent, const QString& text)
{
    message(parent, QStringLiteral("Uyarı"), text, MsgIcon::Error, MsgButtons::Ok);
}

void Dialogs::plain(QWidget* parent, const QString& text)
{
    message(parent, applicationTitle(), text, MsgIcon::None, MsgButtons::Ok);
}

bool Dialogs::ask(QWidget* parent, const QString& title, const QString& text, MsgIcon icon)
{
    return message(parent, title, text, icon, MsgButtons::YesNo) == MsgAnswer::Yes;
}

// More than two captions give three buttons; two or fewer give Yes and No, and any missing caption
// keeps its default text.
MsgAnswer Dialogs::choose(QWidget* parent, const QString& title, const QString& text, MsgIcon icon,
                          const QStringList& captions)
{
    return message(parent, MessageRequest{title, text, icon,
                                          captions.size() > 2 ? MsgButtons::YesNoCancel : MsgButtons::YesNo, {},
                                          captions});
}

MsgAnswer Dialogs::message(QWidget* parent, const MessageRequest& request)
{
    if (const auto handler = handlers().message)
        return handler(request);
    return runMessageBox(parent, request);
}

void Dialogs::showError(QWidget* parent, const QString& text, const QString& details)
{
    // The handler's answer is dropped, since the box only has Ok.
    const MessageRequest request{applicationTitle(), text, MsgIcon::Error, MsgButtons::Ok, details};
    if (const auto handler = handlers().message) {
        handler(request);
        return;
    }
    runMessageBox(parent, request);
}

QString Dialogs::getSaveFileName(QWidget* parent, const QString& caption, const QString& defaultSuffix,
                                 const QString& filter, const QString& directory)
{
    return fileDialog(parent, {FileRequest::Save, caption, defaultSuffix, filter, directory});
}

QString Dialogs::getOpenFileName(QWidget* parent, const QString& caption, const QString& filter,
                                 const QString& directory)
{
    return fileDialog(parent, {FileRequest::Open, caption, {}, filter, directory});
}

QString Dialogs::getExistingDirectory(QWidget* parent, const QString& caption, const QString& directory)
{
    return fileDialog(parent, {FileRequest::Directory, caption, {}, {}, directory});
}

// Every real dialog in this file passes through here, so a dialog handler, when set, decides their
// result.
int Dialogs::exec(QDialog* dialog)
{
    if (const auto handler = handlers().dialog)
        return handler(dialog);
    return dialog->exec();
}

void Dialogs::setApplicationTitle(const QString& title)
{
    handlers().title = title;
}

QString Dialogs::applicationTitle()
{
    return handlers().title;
}

void Dialogs::setMessageHandler(MessageHandler handler)
{
    handlers().message = std::move(handler);
}

void Dialogs::setFileHandler(FileHandler handler)
{
    handlers().file = std::move(handler);
}

void Dialogs::setDialogHandler(DialogHandler handler)
{
    handlers().dialog = std::move(handler);
}

Dialogs::MessageHandler Dialogs::messageHandler()
{
    return handlers().message;
}

Dialogs::FileHandler Dialogs::fileHandler()
{
    return handlers().file;
}

Dialogs::DialogHandler Dialogs::dialogHandler()
{
    return handlers().dialog;
}

} // namespace kesif::ui
