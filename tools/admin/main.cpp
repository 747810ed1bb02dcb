/*
 * Entry point of the admin tool. It parses the arguments and prints usage for Help. Any other
 * command goes to run, which prepares the embedded Firebird engine, creates the keychain secret
 * store and an AdminTool rooted at the program folder, then dispatches the command. An AdminError
 * returns its own exit code, with usage when it asks for it, and any other std::exception returns
 * 1.
 */
#include "adminerror.h"
#include "admintool.h"
#include "commandline.h"
#include "console.h"
#include "core/keychainsecretstore.h"
#include "db/dberror.h"
#include "db/engine.h"

#include <QCoreApplication>

using namespace kesif;
using namespace kesif::admin;

namespace {

// Lets the embedded engine finish its work once every database is closed.
class EngineSession
{
public:
    EngineSession()
    {
        try {
            db::Engine::prepareEmbedded();
        } catch (const db::DbError& e) {
            throw AdminError::database(QStringLiteral("Firebird hazırlanamadı"), e);
        }
    }
    // Because the session is declared first in run, this shutdown happens only after the tool and
    // secret store have been destroyed.
    ~EngineSession() { db::Engine::shutdown(); }
    EngineSession(const EngineSession&) = delete;
    EngineSession& operator=(const EngineSession&) = delete;
};

void run(const CommandLine& line)
{
    const EngineSession engine;
    KeychainSecretStore secrets;
    // An empty programFolder falls back to the executable's folder.
    AdminTool tool(line.programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : line.programFolder,
                   &secrets);
    switch (line.command) {
    case Command::Init:
        // Init uses "admin" as the user when --user is absent, while the other options default to
        // empty.
        tool.init(line.operand, line.value(QStringLiteral("--user"), QStringLiteral("admin")));
        break;
    case Command::Use:
        tool.use(line.operand, line.value(QStringLiteral("--server-user")));
        break;
    case Command::CompanyAdd:
        tool.addCompany(line.operand, line.value(QStringLiteral("--title")));
        break;
    case Command::UserAdd:
        tool.addUser(line.operand, line.flag(QStringLiteral("--admin")), line.value(QStringLiteral("--company")));
        break;
    case Command::ServerUserAdd:
        tool.addServerUser(line.operand);
        break;
    // main returns before run for Help, so this case only keeps the switch complete.
    case Command::Help:
        break;
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    try {
        // mid(1) drops the program name, so the parser sees only the command and its arguments.
        const CommandLine line = parseCommandLine(app.arguments().mid(1));
        if (line.command == Command::Help) {
            printOut(usageText());
            return 0;
        }
        run(line);
        return 0;
    } catch (const AdminError& e) {
        printErr(e.message());
        if (e.showUsage())
            printErr(usageText());
        return e.exitCode();
    } catch (const std::exception& e) {
        printErr(QString::fromLocal8Bit(e.what()));
        return 1;
    }
}
