/*
 * Writes UTF-8 text to standard output or standard error and reads passwords from standard input,
 * hiding what is typed when that input is a terminal. A hidden prompt goes to standard error, then
 * an EchoOff object turns echo off for one readLine and restores it when the read ends. The signal
 * handler shares g_savedTerminal and g_echoOff with EchoOff, so Ctrl+C or SIGTERM during the read
 * also puts the terminal back before the process dies. Input that is not a terminal gives one line
 * with no confirmation, and empty passwords throw AdminError.
 */
#include "console.h"

#include "adminerror.h"

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>

#include <termios.h>
#include <unistd.h>

namespace kesif::admin {

namespace {

void print(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    // A line end is added only when missing, so text already ending in a newline gets no extra
    // blank line.
    if (!text.endsWith(u'\n'))
        std::fputc('\n', stream);
    std::fflush(stream);
}

// The terminal settings to put back if the tool is interrupted while echo is off.
termios g_savedTerminal;
// Set to 1 only after g_savedTerminal has been filled, so the handler never writes back unread
// settings.
volatile std::sig_atomic_t g_echoOff = 0;

extern "C" void restoreTerminalAndRaise(int sig)
{
    if (g_echoOff)
        tcsetattr(STDIN_FILENO, TCSANOW, &g_savedTerminal);
    // Resetting to the default action and raising again ends the process with the signal's usual
    // effect once the terminal is restored.
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// Switches echo off on the terminal for its lifetime, also across Ctrl+C.
class EchoOff
{
public:
    EchoOff()
    {
        if (tcgetattr(STDIN_FILENO, &g_savedTerminal) != 0)
            throw AdminError(QStringLiteral("Terminal ayarları okunamadı."));
        struct sigaction action = {};
        action.sa_handler = restoreTerminalAndRaise;
        sigemptyset(&action.sa_mask);
        // The handlers are installed before echo goes off, so an interrupt cannot leave the
        // terminal silent.
        sigaction(SIGINT, &action, &m_oldInt);
        sigaction(SIGTERM, &action, &m_oldTerm);
        termios silent = g_savedTerminal;
        silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // ECHONL still echoes the Enter key, so the cursor moves past the prompt line.
        silent.c_lflag |= ECHONL;
        g_echoOff = 1;
        // TCSAFLUSH also drops anything typed before the prompt appeared.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
    }

    ~EchoOff()
    {
        tcsetattr(STDIN_FILENO, TCSANOW, &g_savedTerminal);
        g_echoOff = 0;
        sigaction(SIGINT, &m_oldInt, nullptr);
        sigaction(SIGTERM, &m_oldTerm, nullptr);
    }

    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    struct sigaction m_oldInt = {};
    struct sigaction m_oldTerm = {};
};

// One line without its line end; empty at the end of the input.
QString readLine()
{
    std::string line;
    // At end of input the result is empty, which refuseEmpty then rejects.
    if (!std::getline(std::cin, line))
        return {};
    // Drops the carriage return of a CRLF line end so it does not become part of the password.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
}

QString promptHidden(const QString& prompt)
{
    const QByteArray bytes = prompt.toUtf8();
    std::fputs(bytes.constData(), stderr);
    std::fflush(stderr);
    const EchoOff echoOff;
    return readLine();
}

void refuseEmpty(const QString& password)
{
    if (password.isEmpty())
        throw AdminError(QStringLiteral("Şifre boş olamaz."));
}

} // namespace

void printOut(const QString& text)
{
    print(stdout, text);
}

void printErr(const QString& text)
{
    print(stderr, text);
}

QString readNewPassword()
{
    if (!isatty(STDIN_FILENO)) {
        const QString password = readLine();
        refuseEmpty(password);
        return password;
    }
    const QString password = promptHidden(QStringLiteral("Şifre: "));
    refuseEmpty(password);
    if (promptHidden(QStringLiteral("Şifre (tekrar): ")) != password)
        throw AdminError(QStringLiteral("Şifreler aynı değil."));
    return password;
}

QString readPassword(const QString& prompt)
{
    const QString password = isatty(STDIN_FILENO) ? promptHidden(prompt) : readLine();
    refuseEmpty(password);
    return password;
}

} // namespace kesif::admin
