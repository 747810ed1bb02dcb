#pragma once

// The other user of a database in the several-users tests: another process
// (kesif-test-peer, beside the test binary) attached to the same database,
// holding a transaction of its own across commands. See peer.cpp for what it
// understands.

#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <QTest>

namespace kesif::test {

class PeerProgram
{
public:
    explicit PeerProgram(const QString& database)
    {
        m_process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/kesif-test-peer"), {database});
        m_started = m_process.waitForStarted(10000);
    }
    ~PeerProgram()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
    }
    PeerProgram(const PeerProgram&) = delete;
    PeerProgram& operator=(const PeerProgram&) = delete;

    // Runs one command and returns its answer: "ok", "ok <value>" or "error <text>".
    QString run(const QString& command)
    {
        if (!m_started)
            return QStringLiteral("error the peer did not start");
        m_process.write(command.toUtf8() + '\n');
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(30000))
                return QStringLiteral("error no answer: ") + QString::fromUtf8(m_process.readAllStandardError());
        }
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }

private:
    QProcess m_process;
    bool m_started = false;
};

} // namespace kesif::test
