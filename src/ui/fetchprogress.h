#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <functional>

class QProgressDialog;
class QWidget;

namespace kesif::db {
class DataSet;
}

namespace kesif::ui {

// A progress window over long work on the window thread: nothing shows for a
// moment, then a window with the work's text, the rows done so far and
// "İptal". step() lets the window answer and tells whether to go on.
class RowProgress
{
public:
    RowProgress(QWidget* parent, const QString& text);
    ~RowProgress();
    RowProgress(const RowProgress&) = delete;
    RowProgress& operator=(const RowProgress&) = delete;

    // False once the user has cancelled.
    bool step(qint64 rowsDone);
    bool wasCancelled() const { return m_cancelled; }

    // How long the work runs before the window shows (tests set 0).
    static void setDelay(int ms);
    // Called with each window as it shows (tests press its button from here).
    static void setShownHandler(std::function<void(QProgressDialog*)> handler);

private:
    QWidget* m_parent;
    QString m_text;
    QElapsedTimer m_clock;
    QElapsedTimer m_lastAnswer;
    QPointer<QProgressDialog> m_dialog;
    bool m_cancelled = false;
};

// Reads rows of the dataset, a batch at a time, until `enough` says so (asked
// after every batch) or every row is read, with a RowProgress once that takes
// a moment. False when the user cancelled; the rows read until then stay.
bool fetchWithProgress(db::DataSet* ds, QWidget* parent, const std::function<bool()>& enough = {});

} // namespace kesif::ui
