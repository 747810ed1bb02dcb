// Another run of the program on the same database, in a process of its own,
// for the tests about several users: it attaches to the database given on
// the command line (through the tests' embedded engine and lock folder) and
// runs what it reads on its standard input, one command a line, in one
// transaction that stays open between commands:
//   commit | rollback       ends the transaction (the next command starts one)
//   select ...              answers "ok <first column of the first row>"
//   any other statement     answers "ok"
// A failing command answers "error <the Turkish text the user would see>"
// and leaves the transaction as it was. The peer ends when its input ends.

#include "db/database.h"
#include "db/dberror.h"
#include "db/engine.h"
#include "db/query.h"
#include "db/transaction.h"
#include "testdb.h"

#include <QCoreApplication>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

using namespace kesif;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: kesif-test-peer <database>\n");
        return 2;
    }
    test::TestDataFolder::initEngine();
    int result = 0;
    {
        std::unique_ptr<db::Database> database;
        try {
            database = test::TestDataFolder::attach(QString::fromLocal8Bit(argv[1]));
        } catch (const db::DbError& e) {
            std::printf("error %s\n", qPrintable(e.userMessage()));
            return 1;
        }
        std::unique_ptr<db::Transaction> tr;
        std::string line;
        while (std::getline(std::cin, line)) {
            const QString command = QString::fromUtf8(line).trimmed();
            if (command.isEmpty())
                continue;
            try {
                if (!tr)
                    tr = std::make_unique<db::Transaction>(database.get());
                if (command.compare(QLatin1String("commit"), Qt::CaseInsensitive) == 0) {
                    tr->commit();
                    tr.reset();
                    std::printf("ok\n");
                } else if (command.compare(QLatin1String("rollback"), Qt::CaseInsensitive) == 0) {
                    tr->rollback();
                    tr.reset();
                    std::printf("ok\n");
                } else if (command.startsWith(QLatin1String("select"), Qt::CaseInsensitive)) {
                    std::printf("ok %s\n", qPrintable(db::Query::scalar(database.get(), tr.get(), command).toString()));
                } else {
                    db::Query::exec(database.get(), tr.get(), command);
                    std::printf("ok\n");
                }
            } catch (const db::DbError& e) {
                std::printf("error %s\n", qPrintable(e.userMessage()));
            }
            std::fflush(stdout);
        }
        if (tr && tr->isActive())
            tr->rollback();
    }
    db::Engine::shutdown();
    return result;
}
