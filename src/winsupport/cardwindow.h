#pragma once

#include "ui/dialogs.h"
#include "winsupport/appcontext.h"
#include "winsupport/editmode.h"

#include <QDialog>
#include <QList>
#include <QSet>

#include <functional>

class QPushButton;

namespace kesif {

namespace ui {
class DataGrid;
}


namespace db {
class DataSet;
class DbError;
class Transaction;
}

// The window of a card: one row of a dataset (and its details) edited inside
// the card's transaction. "Kaydet" posts what was typed and commits the
// transaction (keeping it open), "İptal" drops it and rolls the transaction
// back; the card closes only through those two. "İptal" closes the card even
// when the rollback fails (a lost connection): the failure is shown, and
// nothing of the card was committed. Esc either does nothing or
// cancels, as the card chooses; the window manager's close (Alt+F4) cancels.
// The opener listens to saved() to read its list again.
class CardWindow : public QDialog
{
    Q_OBJECT
public:
    using Mode = EditMode;

    Mode mode() const { return m_mode; }
    bool isViewOnly() const { return m_mode == Mode::View; }

    // "Kaydet": nothing in view mode. A date box holding text that is no date
    // keeps the save from happening: it gets the focus and says why. When
    // another user saved the row while it was being edited, the box that
    // says so offers "Yeniden Oku" (the stored row replaces the user's
    // values, still in edit) or going on with the user's values; the save
    // after going on shows the stored values beside the user's and offers
    // "Benimkini Kaydet" (the user's overwrite them knowingly) or
    // "Yeniden Oku".
    void bt_kaydetClick();
    // "İptal".
    void bt_iptalClick();

    void reject() override;
    void done(int result) override;

signals:
    // The card's row was stored and committed.
    void saved();

protected:
    // Shows a card of class Card modally in that mode; onSaved runs when it
    // saves. Its QDialog result.
    template <class Card>
    static int runCard(AppContext& context, QWidget* parent, Mode mode, const std::function<void()>& onSaved)
    {
        Card card(context, mode, parent);
        if (onSaved)
            connect(&card, &CardWindow::saved, &card, onSaved);
        return ui::Dialogs::exec(&card);
    }

    // datasets: what the card writes, in the order they are posted (master first).
    CardWindow(AppContext& context, Mode mode, db::Transaction* transaction, QList<db::DataSet*> datasets,
               QWidget* parent);

    // What Esc does: nothing (the default) or what "İptal" does.
    void setCloseCancels(bool cancels) { m_closeCancels = cancels; }
    void closeEvent(QCloseEvent* event) override;
    // "Kaydet" and "İptal" buttons of the card, named bt_kaydet and bt_iptal.
    QPushButton* saveButton(QWidget* parent);
    QPushButton* cancelButton(QWidget* parent, const QString& caption = QStringLiteral("İptal"));
    // Ends the edit of the focused control and hands every bound box's value
    // to its dataset.
    void commitEditors();

    // Steps of the card's own: after a successful save (before saved()), and
    // when the card closes (once, after "Kaydet" or "İptal").
    virtual void afterSave() {}
    // Commits what "Kaydet" stored, and takes back what "İptal" drops: the
    // transaction's retaining commit and rollback unless the card has an
    // owner for its rows that does more.
    virtual void commitChanges();
    virtual void rollbackChanges();
    // The card's own checks before "Kaydet" stores anything; false stops it
    // (the card says why and focuses the box).
    virtual bool canSave() { return true; }
    virtual void FormClose() {}
    // Runs FormClose unless it has run; a card's destructor calls it, for a
    // card destroyed without closing.
    void closeOnce();

    // Resizable cards (the voucher, the estimate): the size the user left the
    // card at, kept in Ayarlar/Pencere.ini under its object name; the first
    // time, wide enough for every column of grid where the screen allows.
    // Never below the minimum size.
    void resizeToRememberedSize(const ui::DataGrid* grid);
    void rememberSize() const;

    // The box, on whatever page of the card it sits, shown with the focus.
    static void bringForward(QWidget* box);

    AppContext& m_context;

private:
    void offerReread(db::DataSet* ds, const db::DbError& conflict);
    // The conflict met again after "Düzenlemeye Devam Et": the stored and
    // the user's values side by side, "Benimkini Kaydet" or "Yeniden Oku".
    void offerMineOrStored(db::DataSet* ds);
    // False, with the first date box that refused its text focused and its
    // reason shown, when one does.
    bool datesAreValid();

    const Mode m_mode;
    db::Transaction* m_transaction;
    QList<db::DataSet*> m_datasets;
    bool m_closeCancels = false;
    // Datasets whose conflict the user chose to go on editing through.
    QSet<db::DataSet*> m_goingOn;
    bool m_finishing = false;
    bool m_closed = false;
};

} // namespace kesif
