#include "ui/busywindow.h"

#include "db/database.h"
#include "ui/dialogs.h"
#include "ui/windowframe.h"

#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSemaphore>
#include <QVBoxLayout>

#include <atomic>
#include <exception>
#include <thread>

namespace kesif::ui {

BusyWindow::BusyWindow(QWidget* parent)
    : QDialog(parent ? parent->window() : nullptr)
    , m_text(new QLabel(QStringLiteral("Sorgu çalışıyor..."), this))
    , m_cancel(new QPushButton(QStringLiteral("İptal"), this))
{
    setObjectName(QStringLiteral("Frm_Bekle"));
    setWindowTitle(Dialogs::applicationTitle());
    setModal(true);
    setTitleButtons(this, TitleButtons::NoButtons);
    m_text->setObjectName(QStringLiteral("lb_bekle"));
    m_text->setAlignment(Qt::AlignCenter);
    m_cancel->setObjectName(QStringLiteral("bt_iptal"));
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &BusyWindow::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addLayout(buttons);
    setMinimumWidth(260);
}

void BusyWindow::reject()
{
    // The window stays until the statement has ended; the cancel is asked once.
    if (m_cancelRequested)
        return;
    m_cancelRequested = true;
    m_text->setText(QStringLiteral("Sorgu iptal ediliyor..."));
    m_cancel->setEnabled(false);
    emit cancelClicked();
}

void BusyWindow::finish()
{
    QDialog::done(QDialog::Accepted);
}

void runWithBusyWindow(QWidget* parent, db::Database* db, const std::function<void()>& work)
{
    const QPointer<QWidget> owner(parent);
    std::exception_ptr error;
    std::atomic<bool> finished{false};
    QSemaphore ended;
    QEventLoop wait;
    QPointer<BusyWindow> busy;
    bool cancelRequested = false;
    // Lives on this thread: the worker's word that it has ended is handled here.
    QObject notifier;

    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
        finished = true;
        ended.release();
        QMetaObject::invokeMethod(&notifier, [&] {
            wait.quit();
            if (busy)
                busy->finish();
        }, Qt::QueuedConnection);
    });

    // A short statement ends before anything else happens on this thread:
    // no event is handled meanwhile, so nothing can come in between. A long
    // one gets the busy window, modal, whose event loop keeps the windows painted.
    if (!ended.tryAcquire(1, busyWindowDelay)) {
        if (!finished) {
            BusyWindow window(owner);
            busy = &window;
            QObject::connect(&window, &BusyWindow::cancelClicked, &window, [&] {
                cancelRequested = true;
                if (db)
                    db->cancelOperation();
            });
            window.exec();
            busy = nullptr;
        }
        while (!finished) {
            // A loop that returns at once (the program is ending) would spin:
            // the statement's end is waited for without events then.
            if (wait.exec(QEventLoop::ExcludeUserInputEvents) < 0 && !finished)
                ended.acquire();
        }
    }
    worker.join();

    if (error)
        std::rethrow_exception(error);
    // A cancel that came after the statement had ended would stop the next one.
    if (cancelRequested && db)
        db->dropPendingCancel();
}

} // namespace kesif::ui
