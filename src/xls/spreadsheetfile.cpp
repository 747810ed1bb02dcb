/*
 * Reads the first sheet of a spreadsheet by running a separate reader program and turning its
 * output into an XlsSheet. readerProgram picks the executable, and setReaderProgram can replace
 * that choice for every later call. readFirstSheet starts the reader with the file path as its
 * only argument and drains its standard output while it runs, stopping it on request, on timeout
 * or when the output grows past the limit. It then judges the exit status, the exit code and the
 * standard error text, and parses the output. Every failure goes through unreadable, which fills
 * *error only when a pointer is given and yields no sheet.
 */
#include "xls/spreadsheetfile.h"

#include "xls/sheetreaders.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

namespace kesif::xls {

namespace {

QString& readerOverride()
{
    // A function-local static, so one override is shared by all callers; an empty value means no
    // override is set.
    static QString path;
    return path;
}

// Returns std::nullopt_t so each caller can return it directly as its empty
// std::optional<XlsSheet>.
std::nullopt_t unreadable(QString* error, const QString& path, const QString& reason)
{
    if (error)
        *error = QStringLiteral("Dosya okunamadı: %1\n%2").arg(QDir::toNativeSeparators(path), reason);
    return std::nullopt;
}

} // namespace

QString SpreadsheetFile::readerProgram()
{
    if (!readerOverride().isEmpty())
        return readerOverride();
    const QString dir = QCoreApplication::applicationDirPath();
    const QString name = QStringLiteral("kesifstok-sheetreader");
    // The candidates are tried in order: beside the running program first, then ../bin.
    for (const QString& candidate : {dir + u'/' + name, dir + QStringLiteral("/../bin/") + name}) {
        if (QFileInfo(candidate).isExecutable())
            return QFileInfo(candidate).absoluteFilePath();
    }
    // If neither candidate is executable, the path beside the program is still returned, so the
    // failure shows up in readFirstSheet as a reader that could not start.
    return dir + u'/' + name;
}

void SpreadsheetFile::setReaderProgram(const QString& path)
{
    readerOverride() = path;
}

std::optional<XlsSheet> SpreadsheetFile::readFirstSheet(const QString& path, QString* error, QString* details,
                                                        const std::atomic<bool>* stop)
{
    // isFile is false for directories as well as for missing paths.
    if (!QFileInfo(path).isFile())
        return unreadable(error, path, QStringLiteral("Dosya bulunamadı."));
    QProcess reader;
    reader.setProgram(readerProgram());
    reader.setArguments({path});
    reader.start(QIODevice::ReadOnly);
    if (!reader.waitForStarted())
        return unreadable(error, path, QStringLiteral("Okuyucu başlatılamadı: %1").arg(reader.errorString()));
    // The sheet may be larger than the pipe: read while it comes.
    QByteArray output;
    QElapsedTimer clock;
    clock.start();
    // Kills the reader and waits for it, so no child process outlives a failed read.
    const auto end = [&](const QString& reason) {
        reader.kill();
        reader.waitForFinished();
        return unreadable(error, path, reason);
    };
    while (reader.state() != QProcess::NotRunning) {
        if (stop && stop->load())
            return end(QStringLiteral("Dosyanın okunması durduruldu."));
        if (clock.elapsed() > TimeoutMs)
            return end(QStringLiteral("Dosyanın okunması çok uzun sürdü."));
        // Each wait lasts at most 100 ms, so the stop flag, the timeout and the size limit are
        // checked about ten times a second.
        reader.waitForReadyRead(100);
        output += reader.readAllStandardOutput();
        if (output.size() > MaxOutputBytes)
            return end(QStringLiteral("Dosya içeri alınamayacak kadar büyük."));
    }
    // Output written just before the reader exited can still be buffered after the loop ends.
    output += reader.readAllStandardOutput();
    if (output.size() > MaxOutputBytes)
        return unreadable(error, path, QStringLiteral("Dosya içeri alınamayacak kadar büyük."));
    const QString message = QString::fromUtf8(reader.readAllStandardError()).trimmed();
    // A reader that crashed, for example at its own memory or time bound, is reported as a damaged
    // or unsupported file.
    if (reader.exitStatus() != QProcess::NormalExit)
        return unreadable(error, path, QStringLiteral("Dosya bozuk ya da desteklenmeyen biçimde."));
    if (reader.exitCode() != 0) {
        // The reader's first line is its reason, the lines after it the details.
        const qsizetype end = message.indexOf(u'\n');
        if (details && end >= 0)
            *details = message.mid(end + 1).trimmed();
        return unreadable(error, path, message.isEmpty() ? QStringLiteral("Dosya bozuk.") : message.left(end));
    }
    auto sheet = deserializeSheet(output);
    if (!sheet)
        return unreadable(error, path, QStringLiteral("Okuyucunun verdiği veri bozuk."));
    return sheet;
}

} // namespace kesif::xls
