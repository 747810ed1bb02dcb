#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;

namespace kesif::db {
class Database;
}

namespace kesif::ui {

// The small modal window over a long statement: "Sorgu çalışıyor..." and
// "İptal". "İptal" (and Esc, and the title bar's close button) asks for the
// cancel once; the window closes only when the statement has ended.
class BusyWindow : public QDialog
{
    Q_OBJECT
public:
    explicit BusyWindow(QWidget* parent = nullptr);

    // The statement ended (or was stopped): the window closes.
    void finish();
    bool cancelRequested() const { return m_cancelRequested; }

    void reject() override;

signals:
    void cancelClicked();

private:
    QLabel* m_text;
    QPushButton* m_cancel;
    bool m_cancelRequested = false;
};

// How long a statement runs before the busy window shows, in milliseconds.
constexpr int busyWindowDelay = 400;

// Runs work on a worker thread and returns when it has ended, rethrowing
// what it threw. The window thread waits for it up to busyWindowDelay
// without handling events; work that takes longer gets BusyWindow, modal
// over parent, while the windows keep being painted. Its "İptal" asks db to
// stop the statement (Database::cancelOperation()), and the DbError of the
// Cancelled category the statement then fails with is rethrown here. The
// work must touch nothing that the window thread uses meanwhile: its own
// statement and its own result only.
void runWithBusyWindow(QWidget* parent, db::Database* db, const std::function<void()>& work);

} // namespace kesif::ui
