#pragma once

#include "ui/dialogs.h"

#include <QList>
#include <QQueue>
#include <QString>

#include <functional>

namespace kesif::ui {

// Scripts the dialog seam for a test while it lives: every message box is
// recorded and answered from a queue, file dialogs return queued paths, and
// modal windows are handed to queued callbacks instead of blocking in exec().
// The destructor puts back whatever handlers were installed before, so
// instances nest.
//
// Answers when a queue is empty:
// - a message box with only OK answers Ok, and never takes a queued answer;
// - a Yes/No box answers No, a Yes/No/Cancel box Cancel (the choice that
//   changes nothing);
// - a file dialog is cancelled (empty path);
// - a modal window is shown, events are processed once, and it is rejected.
class ScriptedDialogs
{
public:
    ScriptedDialogs();
    ~ScriptedDialogs();
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    // Queues the answer of the next Yes/No or Yes/No/Cancel box.
    void answer(MsgAnswer answer);
    // Queues the path the next file dialog returns; the empty text cancels it.
    void fileAnswer(const QString& path);
    // Queues what the next modal window does; the callback returns exec()'s result.
    void onDialog(std::function<int(QDialog*)> callback);

    static MsgAnswer defaultAnswer(MsgButtons buttons);

    QString lastText() const;
    // What the last box showed under "Ayrıntılar".
    QString lastDetails() const;
    int count() const { return messages.size(); }
    // Forgets the recorded requests and the unused queued answers.
    void clear();

    QList<MessageRequest> messages;
    QList<FileRequest> fileRequests;
    int dialogCount = 0;

private:
    MsgAnswer onMessage(const MessageRequest& request);
    QString onFile(const FileRequest& request);
    int onExec(QDialog* dialog);

    QQueue<MsgAnswer> m_answers;
    QQueue<QString> m_files;
    QQueue<std::function<int(QDialog*)>> m_dialogs;
    Dialogs::MessageHandler m_previousMessage;
    Dialogs::FileHandler m_previousFile;
    Dialogs::DialogHandler m_previousDialog;
};

} // namespace kesif::ui
