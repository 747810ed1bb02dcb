#pragma once

#include <QString>

class QWidget;

namespace kesif {

struct AppContext;

namespace db {
class DbError;
}

// What the program does when a command finds the connection to the database
// gone (the server restarted, the network broke): one box says so, with the
// engine's text under "Ayrıntılar", and offers "Yeniden Bağlan" and "Programı
// Kapat". Reconnecting attaches the lost connections again and opens the
// datasets that were open, then ends the windows open over the main window as
// if cancelled (what they showed or held belonged to the lost connection);
// when reconnecting fails the box says so and offers the two again. Closing
// ends the program with exit code 0, from however deep in modal windows the
// loss was met (ui::Application::endProgram). Failures that follow
// while the box is up, while reconnecting or while the program closes are not
// shown again.
//
// While it lives it is the command helper's connection-lost handler.
class ConnectionRecovery
{
public:
    explicit ConnectionRecovery(AppContext& context);
    ~ConnectionRecovery();
    ConnectionRecovery(const ConnectionRecovery&) = delete;
    ConnectionRecovery& operator=(const ConnectionRecovery&) = delete;

    static QString lostText();
    static QString reconnectFailedText();

private:
    void closeWindowsOverTheMainWindow();
    void onLost(QWidget* window, const db::DbError& error);

    AppContext& m_context;
    bool m_busy = false;
    bool m_closing = false;
};

} // namespace kesif
