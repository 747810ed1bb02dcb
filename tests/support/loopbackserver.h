#pragma once

// The Firebird server that scripts/test starts on loopback, described by the
// environment: KESIF_TEST_SERVER ("127.0.0.1/port"), KESIF_TEST_SERVER_USER,
// KESIF_TEST_SERVER_PASSWORD and KESIF_TEST_SERVER_RESTART (a shell command
// that restarts it). The tests that need it skip without it.

#include "db/database.h"
#include "db/dberror.h"
#include "testdb.h"

#include <QProcess>
#include <QString>
#include <QTest>

namespace kesif::test {

struct LoopbackServer
{
    QString address = qEnvironmentVariable("KESIF_TEST_SERVER");
    QString user = qEnvironmentVariable("KESIF_TEST_SERVER_USER", QStringLiteral("SYSDBA"));
    QString password = qEnvironmentVariable("KESIF_TEST_SERVER_PASSWORD");
    QString restartCommand = qEnvironmentVariable("KESIF_TEST_SERVER_RESTART");

    // A local folder as the server reaches it: "host/port:/folder".
    QString dataFolder(const QString& localFolder) const { return address + QLatin1Char(':') + localFolder; }

    // Why the server cannot be used, or nothing.
    QString problem() const
    {
        if (address.isEmpty() || restartCommand.isEmpty())
            return QStringLiteral("KESIF_TEST_SERVER and KESIF_TEST_SERVER_RESTART are not set (scripts/test starts one)");
        TestDataFolder probe;
        db::Database db;
        db.setName(dataFolder(probe.registryPath()));
        db.setUser(user);
        db.setPassword(password);
        try {
            db.open();
            db.close();
        } catch (const db::DbError& e) {
            return e.message();
        }
        return {};
    }

    bool restart() const
    {
        QProcess process;
        process.start(QStringLiteral("sh"), {QStringLiteral("-c"), restartCommand});
        return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit
               && process.exitCode() == 0;
    }
};

} // namespace kesif::test

// Skips the test, saying why, where no server answers on loopback.
#define KESIF_REQUIRE_LOOPBACK_SERVER(server)                                                                          \
    do {                                                                                                               \
        const QString kesifServerProblem = (server).problem();                                                         \
        if (!kesifServerProblem.isEmpty())                                                                             \
            QSKIP(qPrintable(QStringLiteral("no Firebird server on loopback: ") + kesifServerProblem));                 \
    } while (false)
