/*
 * Turns label rows into ZPL text and delivers it. fill() walks the template's {FIELD} marks once
 * per row, and row values pass through textOf() and escaped(). Each label is repeated as often as
 * copiesOf() says. The result goes to the CUPS "lp" command as raw data or to a file through
 * QSaveFile.
 */
#include "reports/zpllabels.h"

#include "core/decimal.h"
#include "core/ean13.h"
#include "core/numberformat.h"
#include "reports/repeatedrowsmodel.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>

namespace kesif::zpl {

namespace {

const QString kCopies = QStringLiteral("BASIM_ADEDI");

// The copies of a label row (see the header).
qint64 copiesOf(const QHash<QString, QVariant>& row)
{
    // A missing column means one copy and a null value means none. A value that is neither a
    // double nor a Decimal also counts as none.
    const auto it = row.constFind(kCopies);
    if (it == row.cend())
        return 1;
    if (it->isNull())
        return 0;
    bool ok = false;
    double value = it->toDouble(&ok);
    if (!ok) {
        const std::optional<Decimal> d = decimalFromVariant(*it);
        if (!d)
            return 0;
        value = d->toDouble();
    }
    // llround rounds halves away from zero, so 2.5 gives 3. Negatives clamp to 0, which drops the
    // label.
    return std::clamp<qint64>(std::llround(value), 0, RepeatedRowsModel::MaxCopies);
}

QString textOf(const QString& field, const QVariant& value, const NumberFormat* money)
{
    if (value.isNull())
        return {};
    // Only columns ending in _FIYAT get the money format, and only when a format was passed and
    // the value reads as a Decimal.
    if (money && field.endsWith(QLatin1String("_FIYAT"))) {
        if (const std::optional<Decimal> d = decimalFromVariant(value))
            return money->format(*d).trimmed();
    }
    // Texts as they are (a code's leading zeros stay); numbers plainly.
    if (value.typeId() != QMetaType::QString) {
        if (const std::optional<Decimal> d = decimalFromVariant(value))
            return d->toString();
    }
    return value.toString();
}

} // namespace

QString escaped(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        const ushort u = c.unicode();
        // Each escaped character becomes "_" and two upper-case hex digits. For example, "A_B"
        // gives "A_5FB" and a line feed gives "_0A". Characters above 0x7F pass unchanged.
        if (c == QLatin1Char('_') || c == QLatin1Char('^') || c == QLatin1Char('~') || u < 0x20 || u == 0x7F)
            out += QStringLiteral("_%1").arg(u, 2, 16, QLatin1Char('0')).toUpper();
        else
            out += c;
    }
    return out;
}

Labels fill(const QString& templateText, const QList<QHash<QString, QVariant>>& rows, const NumberFormat* money)
{
    // Braces around anything other than letters, digits and underscores are not fields and stay in
    // the text as written.
    static const QRegularExpression field(QStringLiteral(R"(\{([A-Za-z0-9_]+)\})"));
    Labels labels;
    QString out;
    for (const QHash<QString, QVariant>& row : rows) {
        const qint64 copies = copiesOf(row);
        if (copies <= 0)
            continue;
        const QString barcode = row.value(QStringLiteral("BARKOD")).toString().trimmed();
        // The barcode type is decided once per row, so BARKOD_TURU and BARKOD_VERISI always agree.
        const bool ean = ean13::isValid(barcode);
        QString label;
        qsizetype from = 0;
        for (auto it = field.globalMatch(templateText); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            label += QStringView(templateText).mid(from, m.capturedStart() - from);
            from = m.capturedEnd();
            // Names are upper-cased before lookup, so "{stok_adi}" reads the column STOK_ADI. A
            // column the row lacks gives a null value and so an empty text.
            const QString name = m.captured(1).toUpper();
            QString value;
            if (name == QLatin1String("BARKOD_TURU"))
                value = ean ? QStringLiteral("E") : QStringLiteral("C");
            else if (name == QLatin1String("BARKOD_VERISI"))
                value = ean ? barcode.left(12) : barcode;
            else if (name == QLatin1String("ADET"))
                value = QString::number(copies);
            else
                value = textOf(name, row.value(name), money);
            label += escaped(value);
        }
        // The template's text after the last field is kept as well.
        label += QStringView(templateText).mid(from);
        out += label;
        // Each label ends with a line feed, so the next label never starts on the same line.
        if (!out.endsWith(QLatin1Char('\n')))
            out += QLatin1Char('\n');
        ++labels.labels;
        labels.copies += copies;
    }
    labels.text = out.toUtf8();
    return labels;
}

QStringList templates(const QString& folder)
{
    // Only files are listed, sorted by name without regard to case.
    return QDir(folder).entryList({QStringLiteral("*.zpl")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

bool sendToPrinter(const QString& printer, const QByteArray& zpl, QString* error)
{
    // Looks up "lp" on the executable search path.
    const QString lp = QStandardPaths::findExecutable(QStringLiteral("lp"));
    if (lp.isEmpty()) {
        *error = QStringLiteral("Yazıcıya gönderecek \"lp\" komutu bulunamadı (CUPS istemcisi kurulu değil).");
        return false;
    }
    // The queue's name is an argument of its own, never part of a command line.
    QProcess process;
    // "raw" makes the queue pass the bytes to the printer unfiltered.
    process.start(lp, {QStringLiteral("-d"), printer, QStringLiteral("-o"), QStringLiteral("raw")});
    if (!process.waitForStarted(10000)) {
        *error = QStringLiteral("\"lp\" çalıştırılamadı.");
        return false;
    }
    process.write(zpl);
    // Closing the write channel tells lp its input is complete; without it lp would keep waiting
    // until the timeout.
    process.closeWriteChannel();
    // A timeout, a crash or a nonzero exit each fail, and lp's error output becomes the reason.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *error = QStringLiteral("Yazıcı kuyruğu etiketleri almadı: %1")
                     .arg(QString::fromLocal8Bit(process.readAllStandardError()).trimmed());
        return false;
    }
    return true;
}

bool writeFile(const QString& path, const QByteArray& zpl, QString* error)
{
    QSaveFile file(path);
    // A short write also fails. QSaveFile only replaces the target on commit(), so a failed write
    // leaves any earlier file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(zpl) != zpl.size() || !file.commit()) {
        *error = QStringLiteral("Dosyaya yazılamadı: %1\n%2").arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    return true;
}

} // namespace kesif::zpl
