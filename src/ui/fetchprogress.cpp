/*
 * Shows a delayed, cancellable progress window while rows are fetched on the window thread.
 * RowProgress starts its clock when it is built. Steps before the delay do nothing, and the first
 * later step opens the window. After that, steps refresh it at most every 100 ms and process
 * events so İptal can be pressed.
 */
#include "ui/fetchprogress.h"

#include "db/dataset.h"
#include "ui/dialogs.h"

#include <QApplication>
#include <QProgressDialog>

namespace kesif::ui {

namespace {

int g_delayMs = 500;
std::function<void(QProgressDialog*)> g_shownHandler;

} // namespace

RowProgress::RowProgress(QWidget* parent, const QString& text) : m_parent(parent), m_text(text)
{
    m_clock.start();
}

RowProgress::~RowProgress()
{
    delete m_dialog.data();
}

void RowProgress::setDelay(int ms)
{
    g_delayMs = ms;
}

void RowProgress::setShownHandler(std::function<void(QProgressDialog*)> handler)
{
    g_shownHandler = std::move(handler);
}

bool RowProgress::step(qint64 rowsDone)
{
    if (m_cancelled)
        return false;
    if (!m_dialog) {
        if (m_clock.elapsed() < g_delayMs)
            return true;
        m_dialog = new QProgressDialog(m_parent ? m_parent->window() : QApplication::activeWindow());
        m_dialog->setObjectName(QStringLiteral("dlg_satir_okunuyor"));
        m_dialog->setWindowTitle(Dialogs::applicationTitle());
        m_dialog->setCancelButtonText(QStringLiteral("İptal"));
        // A range of 0..0 makes the bar a busy indicator, as the row total is not known.
        m_dialog->setRange(0, 0);
        m_dialog->setMinimumDuration(0);
        // Reaching the range must not close or reset the window; it goes away only when the
        // RowProgress is destroyed.
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
        m_dialog->setWindowModality(Qt::ApplicationModal);
        m_dialog->setLabelText(m_text);
        m_dialog->show();
        if (g_shownHandler)
            g_shownHandler(m_dialog);
        // Invalidated so the first step after showing updates the label at once.
        m_lastAnswer.invalidate();
    }
    // The window answers a few times a second, not on every row.
    if (m_lastAnswer.isValid() && m_lastAnswer.elapsed() < 100)
        return true;
    m_lastAnswer.start();
    m_dialog->setLabelText(QStringLiteral("%1\n%2 satır").arg(m_text, QLocale().toString(rowsDone)));
    QCoreApplication::processEvents();
    // The window may be gone after events are processed; that also counts as cancelling, and it
    // sticks.
    m_cancelled = !m_dialog || m_dialog->wasCanceled();
    return !m_cancelled;
}

bool fetchWithProgress(db::DataSet* ds, QWidget* parent, const std::function<bool()>& enough)
{
    if (!ds || !ds->isOpen())
        return true;
    if (enough && enough())
        return true;
    RowProgress progress(parent, QStringLiteral("Kayıtlar okunuyor..."));
    while (!ds->allFetched()) {
        ds->fetchMore(1000);
        if (enough && enough())
            return true;
        if (!progress.step(ds->rowCount()))
            return false;
    }
    return true;
}

} // namespace kesif::ui
