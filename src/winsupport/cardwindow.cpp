/*
 * Carries out the card dialog's save and cancel flow over its datasets and transaction.
 * bt_kaydetClick hands over editor values, runs the date and card checks, and posts each editing
 * dataset in list order. It then commits retaining, runs afterSave, emits saved and accepts; an
 * update conflict goes to offerReread instead and, after going on, to offerMineOrStored.
 * bt_iptalClick cancels edits in reverse order, rolls back and rejects; m_finishing lets reject
 * and closeEvent close the dialog only after one of the two ran. done calls closeOnce, which runs
 * FormClose a single time and lets a view card's datasets be modified again.
 */
#include "winsupport/cardwindow.h"

#include "core/decimal.h"
#include "core/inifile.h"
#include "db/dataset.h"
#include "db/database.h"
#include "db/dberror.h"
#include "db/transaction.h"
#include "ui/command.h"
#include "ui/datagrid.h"
#include "ui/dateedit.h"
#include "ui/fieldbinding.h"
#include "winsupport/appcontext.h"
#include "ui/windowframe.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>

namespace kesif {

CardWindow::CardWindow(AppContext& context, Mode mode, db::Transaction* transaction, QList<db::DataSet*> datasets,
                       QWidget* parent)
    : QDialog(parent)
    , m_context(context)
    , m_mode(mode)
    , m_transaction(transaction)
    , m_datasets(std::move(datasets))
{
    // A card has a title but no title-bar buttons, so it closes only through its own commands.
    ui::setTitleButtons(this, ui::TitleButtons::NoButtons);
    // A view-only card forbids changes to its datasets while it is open; it
    // allows them again when it closes.
    if (m_mode == Mode::View) {
        for (db::DataSet* ds : std::as_const(m_datasets))
            ds->setMayModify(false);
    }
}

QPushButton* CardWindow::saveButton(QWidget* parent)
{
    return ui::commandButton(QStringLiteral("Kaydet"), "bt_kaydet", parent, [this] { bt_kaydetClick(); });
}

QPushButton* CardWindow::cancelButton(QWidget* parent, const QString& caption)
{
    return ui::commandButton(caption, "bt_iptal", parent, [this] { bt_iptalClick(); });
}

void CardWindow::commitEditors()
{
    // The focused control (a text box, a cell editor) hands its value over
    // when it loses the focus.
    if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
        focus->clearFocus();
    // Runs after the focus change, so the value the focused control just handed over is written to
    // its dataset too.
    ui::FieldBinding::commitAll(this);
}

// Walks up from the box; a QTabWidget holds its pages in an inner stack widget, so the tab widget
// is a page's grandparent. Every enclosing tab widget, outer ones included, is switched to the
// page that holds the box before the box takes the focus.
void CardWindow::bringForward(QWidget* box)
{
    for (QWidget* page = box; page && page->parentWidget(); page = page->parentWidget()) {
        if (auto* tabs = qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget())) {
            if (const int i = tabs->indexOf(page); i >= 0)
                tabs->setCurrentIndex(i);
        }
    }
    box->setFocus();
}

bool CardWindow::datesAreValid()
{
    // Disabled date boxes are skipped; the first enabled box with an error, in findChildren order,
    // stops the check, and its tooltip is the message shown.
    const QList<ui::DateEdit*> boxes = findChildren<ui::DateEdit*>();
    for (ui::DateEdit* box : boxes) {
        if (box->isEnabled() && box->hasError()) {
            bringForward(box);
            ui::Dialogs::warning(this, box->toolTip());
            return false;
        }
    }
    return true;
}

void CardWindow::bt_kaydetClick()
{
    if (isViewOnly())
        return;
    commitEditors();
    // A date box holding a date that does not exist stops the save: nothing
    // is stored with a date the user did not type.
    if (!datesAreValid() || !canSave())
        return;
    // Posted in list order, master first. Any error other than an update conflict is thrown again
    // out of the save, leaving the later datasets unposted and nothing committed.
    for (db::DataSet* ds : std::as_const(m_datasets)) {
        if (!ds->isEditing())
            continue;
        try {
            ds->post();
        } catch (const db::DbError& error) {
            if (error.category() != db::DbError::Category::UpdateConflict)
                throw;
            // A conflict ends this save without a commit; the user's answer decides what the next
            // save meets.
            offerReread(ds, error);
            return;
        }
    }
    // The commit comes only after every editing dataset has posted.
    commitChanges();
    afterSave();
    emit saved();
    // Marks the card as finishing, so a close that arrives while it shuts passes through instead
    // of cancelling.
    m_finishing = true;
    accept();
}

void CardWindow::offerReread(db::DataSet* ds, const db::DbError& conflict)
{
    // A dataset the user already chose to go on with gets the side-by-side comparison instead of
    // this question again.
    if (m_goingOn.contains(ds)) {
        offerMineOrStored(ds);
        return;
    }
    // The user's values stay in the boxes; reading the row again drops them
    // for what the other user stored, and the card stays in edit.
    const ui::MsgAnswer answer = ui::Dialogs::choose(
        this, QStringLiteral("Uyarı"),
        conflict.userMessage()
            + QStringLiteral("\n\nKaydı yeniden okursanız yaptığınız değişiklikler kaybolur; düzenlemeye devam "
                             "ederseniz değerleriniz kalır."),
        ui::MsgIcon::Warning, {QStringLiteral("Yeniden Oku"), QStringLiteral("Düzenlemeye Devam Et")});
    // Any answer but Yes, closing the box included, keeps the user's values and records the
    // dataset for the next save.
    if (answer != ui::MsgAnswer::Yes) {
        // The next save shows what changed underneath.
        m_goingOn.insert(ds);
        return;
    }
    // The stored row replaces the user's values and goes back into edit, so the card stays
    // editable.
    ds->refreshRow();
    ds->edit();
}

namespace {

// A value as the comparison box shows it.
QString shownValue(const QVariant& value)
{
    if (value.isNull())
        return QStringLiteral("(boş)");
    if (value.typeId() == QMetaType::QByteArray)
        return QStringLiteral("(resim, %1 bayt)").arg(value.toByteArray().size());
    // Decimal values are formatted by their own toString; other types go through QVariant's
    // conversion.
    QString text = value.typeId() == qMetaTypeId<Decimal>() ? value.value<Decimal>().toString() : value.toString();
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Example: a 100-character text becomes its first 57 characters plus three dots, 60 in all,
    // then quoted.
    if (text.size() > 60)
        text = text.left(57) + QStringLiteral("...");
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

void CardWindow::offerMineOrStored(db::DataSet* ds)
{
    // The user went on with their values: what the other user stored, beside
    // them; nothing is overwritten without the user's choice.
    QStringList lines;
    // One line per conflicting field: its name, then the stored value, then the user's.
    for (const db::DataSet::Conflict& c : ds->conflicts())
        lines << QStringLiteral("%1: kayıtlı %2, sizin %3").arg(c.field, shownValue(c.stored), shownValue(c.edited));
    const ui::MsgAnswer answer = ui::Dialogs::choose(
        this, QStringLiteral("Uyarı"),
        QStringLiteral("Bu kayıt siz düzenlerken başka bir kullanıcı tarafından değiştirildi:\n\n") + lines.join(u'\n')
            + QStringLiteral("\n\nDeğerlerinizi kaydederseniz onunkilerin yerine geçer; yeniden okursanız "
                             "sizinkiler kaybolur."),
        ui::MsgIcon::Warning,
        {QStringLiteral("Benimkini Kaydet"), QStringLiteral("Yeniden Oku"), QStringLiteral("Düzenlemeye Devam Et")});
    // Yes removes the dataset from m_goingOn before rebaseEdit and the new save, so any further
    // conflict on it starts again at offerReread's first question. The third button or closing the
    // box leaves it in m_goingOn and the card in edit.
    if (answer == ui::MsgAnswer::Yes) {
        m_goingOn.remove(ds);
        ds->rebaseEdit();
        bt_kaydetClick();
    } else if (answer == ui::MsgAnswer::No) {
        m_goingOn.remove(ds);
        ds->refreshRow();
        ds->edit();
    }
}

void CardWindow::bt_iptalClick()
{
    // Cancelled in reverse list order, details before the master.
    for (auto it = m_datasets.crbegin(); it != m_datasets.crend(); ++it) {
        if ((*it)->isEditing())
            (*it)->cancel();
    }
    // The rollback goes through runCommand, and the card still reaches the reject below.
    ui::runCommand(this, [this] { rollbackChanges(); });
    m_finishing = true;
    QDialog::reject();
}

void CardWindow::commitChanges()
{
    m_transaction->commitRetaining();
}

void CardWindow::rollbackChanges()
{
    m_transaction->rollbackRetaining();
}

// Esc lands here. While finishing, the dialog closes; otherwise it cancels only after
// setCloseCancels(true) and does nothing by default.
void CardWindow::reject()
{
    if (m_finishing) {
        QDialog::reject();
        return;
    }
    if (m_closeCancels)
        ui::runCommand(this, [this] { bt_iptalClick(); });
}

// The window manager's close is ignored and turned into a cancel, which then closes the card
// through bt_iptalClick with m_finishing set.
void CardWindow::closeEvent(QCloseEvent* event)
{
    if (m_finishing) {
        QDialog::closeEvent(event);
        return;
    }
    event->ignore();
    ui::runCommand(this, [this] { bt_iptalClick(); });
}

// m_closed makes any second call, from done or a destructor, do nothing.
void CardWindow::closeOnce()
{
    if (m_closed)
        return;
    m_closed = true;
    ui::runCommand(this, [this] { FormClose(); });
    // Lifts the lock the constructor put on a view card's datasets.
    if (m_mode == Mode::View) {
        for (db::DataSet* ds : std::as_const(m_datasets))
            ds->setMayModify(true);
    }
}

// Accept and reject both end here, so FormClose runs before the base class closes the dialog.
void CardWindow::done(int result)
{
    closeOnce();
    QDialog::done(result);
}

namespace {

constexpr const char* kSizeFile = "Pencere.ini";

} // namespace

// With no stored width the grid decides it. Example: three visible columns of 100, 150 and 80 give
// 330 + 70 = 400, capped at the screen's available width less 40. A missing height reads as 0, and
// expandedTo raises both to the minimum size.
void CardWindow::resizeToRememberedSize(const ui::DataGrid* grid)
{
    const IniFile ini = IniFile::load(m_context.settingsPath(QString::fromLatin1(kSizeFile)));
    int width = ini.value(objectName(), QStringLiteral("Genislik")).toInt();
    const int height = ini.value(objectName(), QStringLiteral("Yukseklik")).toInt();
    if (width <= 0 && grid) {
        for (int i = 0; i < grid->columnCount(); ++i) {
            if (grid->isColumnVisible(i))
                width += grid->columnWidth(i);
        }
        width += 70;  // the page's margins and the grid's scroll bar
        if (const QScreen* s = screen())
            width = std::min(width, s->availableGeometry().width() - 40);
    }
    resize(QSize(width, height).expandedTo(minimumSize()));
}

// The whole file is loaded first, so the other windows' entries are written back with it.
void CardWindow::rememberSize() const
{
    const QString path = m_context.settingsPath(QString::fromLatin1(kSizeFile));
    IniFile ini = IniFile::load(path);
    ini.setValue(objectName(), QStringLiteral("Genislik"), QString::number(width()));
    ini.setValue(objectName(), QStringLiteral("Yukseklik"), QString::number(height()));
    ini.save(path);
}

} // namespace kesif
