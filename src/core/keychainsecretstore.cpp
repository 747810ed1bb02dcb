/*
 * Runs each secret-store call as a QtKeychain job under one service name and blocks the caller in
 * a nested event loop until the job's finished signal or the timeout. runJob copies the job's
 * outcome into a JobResult inside the finished handler, and write, read and remove each turn that
 * result into their own return value.
 */
#include "core/keychainsecretstore.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <qt6keychain/keychain.h>

namespace kesif {

namespace {

const QString ServiceName = QStringLiteral("KesifStok");

// What runJob saw: finished stays false when the timeout ended the wait first, and every caller
// treats that as failure.
struct JobResult
{
    bool finished = false;
    QKeychain::Error error = QKeychain::OtherError;
    QString text;
};

// Starts the job and waits until it finishes or the timeout passes. The job
// deletes itself after finishing (QtKeychain's auto-delete), also when we have
// stopped waiting for it, so its results are taken in the finished handler.
JobResult runJob(QKeychain::Job* job, std::chrono::milliseconds timeout)
{
    JobResult result;
    if (!QCoreApplication::instance()) {
        delete job;
        return result;
    }

    QEventLoop loop;
    // The loop is the connection's context, so a job that finishes after runJob has returned no
    // longer reaches the captured references.
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&result, &loop](QKeychain::Job* done) {
        result.finished = true;
        result.error = done->error();
        if (auto* readJob = qobject_cast<QKeychain::ReadPasswordJob*>(done))
            result.text = readJob->textData();
        loop.quit();
    });
    QTimer::singleShot(timeout, &loop, &QEventLoop::quit);
    job->setAutoDelete(true);
    job->start();
    // A job that already finished inside start() needs no loop.
    if (!result.finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return result;
}

} // namespace

KeychainSecretStore::KeychainSecretStore(std::chrono::milliseconds timeout)
    : m_timeout(timeout)
{
}

bool KeychainSecretStore::write(const QString& key, const QString& secret)
{
    auto* job = new QKeychain::WritePasswordJob(ServiceName);
    job->setKey(key);
    job->setTextData(secret);
    const JobResult result = runJob(job, m_timeout);
    return result.finished && result.error == QKeychain::NoError;
}

std::optional<QString> KeychainSecretStore::read(const QString& key)
{
    auto* job = new QKeychain::ReadPasswordJob(ServiceName);
    job->setKey(key);
    const JobResult result = runJob(job, m_timeout);
    if (!result.finished || result.error != QKeychain::NoError)
        return std::nullopt;
    return result.text;
}

bool KeychainSecretStore::remove(const QString& key)
{
    auto* job = new QKeychain::DeletePasswordJob(ServiceName);
    job->setKey(key);
    const JobResult result = runJob(job, m_timeout);
    // EntryNotFound counts as success, so removing a missing secret succeeds.
    return result.finished
        && (result.error == QKeychain::NoError || result.error == QKeychain::EntryNotFound);
}

} // namespace kesif
