#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QDialog;
class QWidget;

namespace kesif::ui {

enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgButtons { Ok, YesNo, YesNoCancel };
enum class MsgAnswer { Ok, Yes, No, Cancel };

struct MessageRequest
{
    QString title;
    QString text;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
    // Shown under "Ayrıntılar" below the text (the engine's own words for a
    // database error); empty for most boxes.
    QString details = {};
    // The buttons' own texts in place of "Evet", "Hayır", "İptal", in that
    // order; empty for most boxes.
    QStringList captions = {};
};

struct FileRequest
{
    enum Kind { Open, Save, Directory };
    Kind kind = Open;
    QString caption;
    QString defaultSuffix;
    QString filter;
    QString directory;
};

// Every message box, file dialog and modal window of the program is opened
// through here. Without handlers the real dialogs run; a test installs
// handlers (see ScriptedDialogs) and answers them without blocking.
//
// Message boxes are themselves modal windows: without a message handler they
// are built as QMessageBox and run through exec(), so a dialog handler alone
// sees the real box with its Turkish buttons.
class Dialogs
{
public:
    static MsgAnswer message(QWidget* parent, const QString& title, const QString& text, MsgIcon icon,
                             MsgButtons buttons);
    // A box as the request describes it, with details and button texts of its own.
    static MsgAnswer message(QWidget* parent, const MessageRequest& request);

    // "Uyarı", warning icon, OK: refused rights and the windows' own checks.
    static void warning(QWidget* parent, const QString& text);
    // "Bilgi", information icon, OK.
    static void information(QWidget* parent, const QString& text);
    // "Uyarı", error icon, OK: the messages of the login and the company switch.
    static void loginError(QWidget* parent, const QString& text);
    // Titled with the application title, no icon, OK.
    static void plain(QWidget* parent, const QString& text);
    // Yes and No; true on Yes. Closing the box without a choice answers No.
    static bool ask(QWidget* parent, const QString& title, const QString& text, MsgIcon icon);
    // A choice between two (Yes, No) or three (Yes, No, Cancel) buttons with
    // their own texts; closing the box without a choice answers the last one.
    static MsgAnswer choose(QWidget* parent, const QString& title, const QString& text, MsgIcon icon,
                            const QStringList& captions);
    // The application's general error box: the application title, error icon, OK.
    // Details, when given, sit under "Ayrıntılar".
    static void showError(QWidget* parent, const QString& text, const QString& details = {});

    // The chosen path, or the empty text when the dialog was cancelled.
    static QString getSaveFileName(QWidget* parent, const QString& caption, const QString& defaultSuffix,
                                   const QString& filter, const QString& directory = {});
    static QString getOpenFileName(QWidget* parent, const QString& caption, const QString& filter,
                                   const QString& directory = {});
    static QString getExistingDirectory(QWidget* parent, const QString& caption, const QString& directory = {});

    // Runs a modal window and returns its result (QDialog::Accepted or Rejected).
    static int exec(QDialog* dialog);

    // Default "ORKAM Keşif Stok 1.0.1".
    static void setApplicationTitle(const QString& title);
    static QString applicationTitle();

    using MessageHandler = std::function<MsgAnswer(const MessageRequest&)>;
    using FileHandler = std::function<QString(const FileRequest&)>;
    using DialogHandler = std::function<int(QDialog*)>;

    // An empty handler restores the real dialogs.
    static void setMessageHandler(MessageHandler handler);
    static void setFileHandler(FileHandler handler);
    static void setDialogHandler(DialogHandler handler);
    static MessageHandler messageHandler();
    static FileHandler fileHandler();
    static DialogHandler dialogHandler();
};

} // namespace kesif::ui
