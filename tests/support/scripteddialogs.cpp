/*
 * Installs itself as the message, file and dialog handlers of Dialogs for as long as it lives. It
 * records each request in public lists and answers from per-kind queues filled by answer,
 * fileAnswer and onDialog, falling back to defaults when a queue is empty. The handlers capture
 * this, so the object must outlive any dialog it answers. Instances must be destroyed in reverse
 * order of creation for each saved handler to come back.
 */
#include "scripteddialogs.h"

#include <QCoreApplication>
#include <QDialog>

namespace kesif::ui {

// The previous handlers are read before the new ones are installed; in the other order the
// destructor would restore this object's own lambdas.
ScriptedDialogs::ScriptedDialogs()
    : m_previousMessage(Dialogs::messageHandler())
    , m_previousFile(Dialogs::fileHandler())
    , m_previousDialog(Dialogs::dialogHandler())
{
    Dialogs::setMessageHandler([this](const MessageRequest& r) { return onMessage(r); });
    Dialogs::setFileHandler([this](const FileRequest& r) { return onFile(r); });
    Dialogs::setDialogHandler([this](QDialog* d) { return onExec(d); });
}

ScriptedDialogs::~ScriptedDialogs()
{
    Dialogs::setMessageHandler(m_previousMessage);
    Dialogs::setFileHandler(m_previousFile);
    Dialogs::setDialogHandler(m_previousDialog);
}

void ScriptedDialogs::answer(MsgAnswer answer)
{
    m_answers.enqueue(answer);
}

void ScriptedDialogs::fileAnswer(const QString& path)
{
    m_files.enqueue(path);
}

void ScriptedDialogs::onDialog(std::function<int(QDialog*)> callback)
{
    m_dialogs.enqueue(std::move(callback));
}

MsgAnswer ScriptedDialogs::defaultAnswer(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::YesNo:
        return MsgAnswer::No;
    case MsgButtons::YesNoCancel:
        return MsgAnswer::Cancel;
    case MsgButtons::Ok:
        break;
    }
    // Reached for Ok and for any value the switch does not name.
    return MsgAnswer::Ok;
}

QString ScriptedDialogs::lastText() const
{
    return messages.isEmpty() ? QString() : messages.last().text;
}

QString ScriptedDialogs::lastDetails() const
{
    return messages.isEmpty() ? QString() : messages.last().details;
}

void ScriptedDialogs::clear()
{
    messages.clear();
    fileRequests.clear();
    dialogCount = 0;
    m_answers.clear();
    m_files.clear();
    m_dialogs.clear();
}

MsgAnswer ScriptedDialogs::onMessage(const MessageRequest& request)
{
    messages.append(request);
    // Because Ok boxes skip the queue, an answer queued for a Yes/No box survives any notices
    // shown before it.
    if (request.buttons == MsgButtons::Ok || m_answers.isEmpty())
        return defaultAnswer(request.buttons);
    return m_answers.dequeue();
}

QString ScriptedDialogs::onFile(const FileRequest& request)
{
    fileRequests.append(request);
    return m_files.isEmpty() ? QString() : m_files.dequeue();
}

int ScriptedDialogs::onExec(QDialog* dialog)
{
    ++dialogCount;
    if (!m_dialogs.isEmpty())
        return m_dialogs.dequeue()(dialog);
    // Without a callback the window is shown and then rejected, so exec() reports
    // QDialog::Rejected instead of blocking.
    dialog->show();
    QCoreApplication::processEvents();
    dialog->reject();
    return dialog->result();
}

} // namespace kesif::ui
