/*
 * Reads a spreadsheet's first sheet and turns its cells into text, and that text into typed
 * database values, for the import windows. ImportSheet::read runs the reader on a worker thread
 * behind a delayed, cancellable progress window. text() addresses cells 1-based through
 * cellText(), and importValue() checks and converts one field's text, throwing ImportError that
 * names the row, column and caption. ImportBusyCursor holds the wait cursor for its lifetime.
 */
#include "import/importsheet.h"

#include "core/codepage1254.h"
#include "core/displaypattern.h"
#include "db/query.h"
#include "xls/spreadsheetfile.h"

#include "ui/dialogs.h"

#include <QApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

namespace kesif {

namespace {

constexpr int kMaxColumn = 16384;
// How long reading a file may take before its window shows.
constexpr int kReadingShowsAfterMs = 400;

// For example, row 5, column 3 and caption "Kod" give "Satır 5, kolon 3 (Kod)".
QString where(int row, int column, const QString& caption)
{
    return QStringLiteral("Satır %1, kolon %2 (%3)").arg(row).arg(column).arg(caption);
}

} // namespace

ImportBusyCursor::ImportBusyCursor()
{
    resume();
}

ImportBusyCursor::~ImportBusyCursor()
{
    pause();
}

// m_shown keeps the override cursor calls paired: a repeated pause or resume does nothing, so the
// destructor's single restore matches the single set.
void ImportBusyCursor::pause()
{
    if (m_shown)
        QApplication::restoreOverrideCursor();
    m_shown = false;
}

void ImportBusyCursor::resume()
{
    if (!m_shown)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    m_shown = true;
}

QString chooseImportFile(QWidget* parent, int rowNumber)
{
    // With no rows chosen, it warns and returns an empty path without asking for a file.
    if (rowNumber <= 0) {
        ui::Dialogs::message(parent, QString(), QStringLiteral("Aktarım Yapılacak Kayıt Sayısını Seçiniz !"),
                             ui::MsgIcon::Warning, ui::MsgButtons::Ok);
        return {};
    }
    return ui::Dialogs::getOpenFileName(
        parent, QString(), QStringLiteral("Excel ve CSV Dosyaları (*.xls *.xlsx *.csv);;Tüm Dosyalar (*)"));
}

std::optional<ImportSheet> ImportSheet::read(const QString& path, QWidget* parent)
{
    QString error;
    QString details;
    std::optional<xls::XlsSheet> sheet;
    std::atomic<bool> stop{false};
    // The reader is waited for on a thread of its own; the window stays
    // alive and, once the wait is noticeable, offers to stop it.
    std::unique_ptr<QThread> worker(QThread::create(
        [&] { sheet = xls::SpreadsheetFile::readFirstSheet(path, &error, &details, &stop); }));
    QProgressDialog progress(QStringLiteral("Dosya okunuyor..."), QStringLiteral("İptal"), 0, 0, parent);
    progress.setObjectName(QStringLiteral("dlg_dosya_okunuyor"));
    progress.setWindowTitle(QStringLiteral("Excel'den Veri Al"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    // reset() keeps the dialog from showing by itself; it is shown further down, and only once the
    // read outlasts the delay.
    progress.reset();
    QObject::connect(&progress, &QProgressDialog::canceled, [&stop] { stop = true; });
    QEventLoop wait;
    // finished is emitted on the worker thread and queued to this loop, so a read that ends before
    // exec() runs still ends the wait.
    QObject::connect(worker.get(), &QThread::finished, &wait, &QEventLoop::quit);
    QTimer later;
    later.setSingleShot(true);
    QObject::connect(&later, &QTimer::timeout, &wait, &QEventLoop::quit);
    later.start(kReadingShowsAfterMs);
    worker->start();
    // A moment with the window's own input held back, then the window with "İptal".
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    // The first wait ended on the timer, so the window is shown and the loop waits again, now with
    // input, until the reader returns; İptal only sets stop, which the reader has to notice.
    if (!worker->isFinished()) {
        progress.setValue(0);
        progress.show();
        wait.exec();
    }
    // The lambda writes this function's locals by reference, so the thread must be finished before
    // any of them is read or destroyed.
    worker->wait();
    later.stop();
    progress.hide();
    if (stop)
        return std::nullopt;
    if (!sheet)
        throw ImportError(error + QStringLiteral("\nHiçbir kayıt aktarılmadı."), details);
    return ImportSheet(std::move(*sheet));
}

QString ImportSheet::text(int row, int column) const
{
    // A bad column fails, while a row before 1 reads as empty; both are 1-based, and the sheet is
    // indexed 0-based.
    if (column < 1 || column > kMaxColumn)
        throw ImportError(QStringLiteral("Geçersiz kolon numarası: %1").arg(column));
    if (row < 1)
        return {};
    return cellText(m_sheet.cell(row - 1, column - 1));
}

QString ImportSheet::cellText(const xls::XlsCell& cell)
{
    using Type = xls::XlsCell::Type;
    switch (cell.type) {
    case Type::Empty:
        return {};
    case Type::Text:
        return cell.value.toString();
    case Type::Number: {
        const double v = cell.value.toDouble();
        // Shortest digits with a comma as the decimal mark, so 12.5 becomes "12,5", a form
        // importNumber accepts.
        return QLocale::c().toString(v, 'f', QLocale::FloatingPointShortest).replace(u'.', u',');
    }
    case Type::Date:
        return DisplayPattern::formatDate(cell.value.toDate());
    case Type::DateTime: {
        const QDateTime dt = cell.value.toDateTime();
        return DisplayPattern::formatDate(dt.date()) + u' ' + dt.time().toString(QStringLiteral("HH:mm:ss"));
    }
    case Type::Time:
        return cell.value.toTime().toString(QStringLiteral("HH:mm:ss"));
    }
    return {};
}

bool importNumber(const QString& text, std::optional<Decimal>* value)
{
    const QString t = text.trimmed();
    // An empty cell is not an error: the value is cleared, so the caller gets no number.
    if (t.isEmpty()) {
        value->reset();
        return true;
    }
    // Decimal::parse takes "." as a decimal mark too; the imports do not.
    if (t.contains(u'.'))
        return false;
    Decimal d;
    if (!Decimal::parse(t, &d))
        return false;
    *value = d;
    return true;
}

QVariant importValue(const db::FieldInfo& field, const QString& text, int row, int column,
                     const QString& fieldCaption)
{
    switch (field.type) {
    case db::FieldType::Decimal:
    case db::FieldType::Integer:
    case db::FieldType::Float: {
        std::optional<Decimal> number;
        if (!importNumber(text, &number))
            throw ImportError(QStringLiteral("%1: \"%2\" bir sayı değil.").arg(where(row, column, fieldCaption), text));
        if (!number)
            return {};
        try {
            if (field.type == db::FieldType::Integer) {
                const Decimal whole = number->rescaled(0);
                // Rescaling to 0 decimals and back must give the same mantissa: "3,00" (300 at
                // scale 2) becomes 3 and back 300, so it is accepted; "2,50" (250) can only come
                // back as 200 or 300, so it is not whole.
                if (whole.rescaled(number->scale()).mantissa() != number->mantissa())
                    throw ImportError(QStringLiteral("%1: \"%2\" bir tam sayı değil.")
                                          .arg(where(row, column, fieldCaption), text));
                return QVariant::fromValue(qint64(whole.mantissa()));
            }
            if (field.type == db::FieldType::Decimal)
                return QVariant::fromValue(number->rescaled(field.scale));
            return QVariant::fromValue(*number);
        } catch (const ImportError&) {
            throw;
        } catch (const std::exception&) {
            throw ImportError(QStringLiteral("%1: \"%2\" bu alana sığmıyor.").arg(where(row, column, fieldCaption), text));
        }
    }
    default:
        break;
    }
    // For fields that are not numbers, empty text is stored as null, and the length check is
    // skipped when the size is 0 or less.
    if (text.isEmpty())
        return {};
    if (field.size > 0 && text.size() > field.size)
        throw ImportError(QStringLiteral("%1: metin %2 karakterden uzun.").arg(where(row, column, fieldCaption)).arg(field.size));
    const QString bad = cp1254::firstUnstorable(text);
    if (!bad.isEmpty())
        throw ImportError(QStringLiteral("%1: \"%2\" karakteri veritabanına yazılamaz.").arg(where(row, column, fieldCaption), bad));
    return text;
}

} // namespace kesif
