/*
 * Implements a combo box that holds a key value and shows another column of a list dataset, in one
 * of two modes. In list mode, setListSource loads every row as an item, with the display text as
 * the item and the key as its data, and reloads when the dataset signals a change; showKey then
 * selects the item whose data matches m_key. In searching mode, setSearchSource makes the box
 * editable and uses a non-activating QListView over m_results in place of the combo's own popup:
 * typing reopens the dataset with kSearchParam, onSearchListChanged copies its rows into
 * m_results, and keyText finds the key's text in those rows or by a one-row query. Every choice
 * ends in setKeyValue, which emits keyChanged only when the key differs; m_loading and m_searching
 * stop reloads and resets from re-entering.
 */
#include "ui/lookupbox.h"

#include "core/criteria.h"
#include "db/dataset.h"
#include "db/dberror.h"
#include "db/query.h"
#include "ui/fieldbinding.h"

#include "ui/enterastab.h"

#include <QCompleter>
#include <algorithm>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QScreen>
#include <QStandardItemModel>

namespace kesif::ui {

LookupBox::LookupBox(QWidget* parent) : QComboBox(parent)
{
    setInsertPolicy(QComboBox::NoInsert);
    // activated comes from a user's pick, and item data holds the key, so the pick goes through
    // setKeyValue and can emit keyChanged.
    connect(this, &QComboBox::activated, this, [this](int index) { setKeyValue(itemData(index)); });
}

void LookupBox::setListSource(db::DataSet* list, const QString& keyField, const QString& displayField)
{
    // Cuts every connection from the previous dataset to this box, so the old list can no longer
    // reload or change it.
    if (m_list)
        disconnect(m_list, nullptr, this, nullptr);
    m_list = list;
    m_keyField = keyField;
    m_displayField = displayField;
    if (list) {
        connect(list, &db::DataSet::reset, this, &LookupBox::reloadList);
        connect(list, &db::DataSet::rowsInserted, this, &LookupBox::reloadList);
        connect(list, &db::DataSet::rowsRemoved, this, &LookupBox::reloadList);
        // A changed row updates only its item, which relies on item i being row i; reloadList
        // keeps that by adding the rows in order.
        connect(list, &db::DataSet::rowChanged, this, &LookupBox::updateListRow);
    }
    reloadList();
}

void LookupBox::bind(db::DataSet* target, const QString& field)
{
    FieldBinding::bind(this, target, field);
}

void LookupBox::reloadList()
{
    // A reload asked for while one runs, for example by a rowsInserted sent while the rows are
    // read, returns at once instead of clearing the half-built list.
    if (m_loading)
        return;
    m_loading = true;
    // Keeps clear() and addItem from sending the combo's index and text signals while the items
    // are rebuilt.
    const QSignalBlocker blocker(this);
    clear();
    // A closed dataset, or one without either column, leaves the box with no items, so showKey
    // then finds no item for the key.
    if (m_list && m_list->isOpen() && m_list->hasField(m_keyField) && m_list->hasField(m_displayField)) {
        // Every row is listed, so the whole list is read at once.
        m_list->fetchAll();
        const int keyColumn = m_list->fieldIndex(m_keyField);
        const int displayColumn = m_list->fieldIndex(m_displayField);
        for (int row = 0; row < m_list->rowCount(); ++row)
            addItem(FieldBinding::displayText(m_list->value(row, displayColumn)), m_list->value(row, keyColumn));
    }
    m_loading = false;
    // The key itself is not touched by a reload; it is only selected again if some item still
    // carries it.
    showKey();
}

void LookupBox::updateListRow(int row)
{
    // A row index outside the items, or a dataset that has lost either column, is ignored rather
    // than updating the wrong item.
    if (m_loading || row < 0 || row >= count() || !m_list || !m_list->hasField(m_keyField)
        || !m_list->hasField(m_displayField))
        return;
    const QSignalBlocker blocker(this);
    setItemText(row, FieldBinding::displayText(m_list->value(row, m_list->fieldIndex(m_displayField))));
    setItemData(row, m_list->value(row, m_list->fieldIndex(m_keyField)));
    showKey();
}

int LookupBox::indexOfKey(const QVariant& key) const
{
    // A null key never matches, even an item whose data is null, so a null key always shows as no
    // selection.
    if (key.isNull())
        return -1;
    for (int i = 0; i < count(); ++i) {
        if (FieldBinding::sameValue(itemData(i), key))
            return i;
    }
    return -1;
}

void LookupBox::showKey()
{
    const QSignalBlocker blocker(this);
    // A searching box has no items of its own; its text comes from keyText, and no placeholder is
    // shown.
    if (isSearching()) {
        setPlaceholderText(QString());
        setEditText(keyText());
        return;
    }
    const int index = indexOfKey(m_key);
    setCurrentIndex(index);
    // A list that shows its key (a brand by its name) shows a stored name
    // that is no longer listed as it is, greyed.
    const QString missing = index < 0 && !m_key.isNull() && m_keyField == m_displayField ? m_key.toString() : QString();
    setPlaceholderText(missing);
    if (isEditable())
        setEditText(index >= 0 ? itemText(index) : missing);
}

QString LookupBox::shownText() const
{
    // A non-editable box with no current item paints its placeholder, so that placeholder is what
    // the user actually sees.
    return currentIndex() >= 0 || isEditable() ? currentText() : placeholderText();
}

void LookupBox::setKeyValue(const QVariant& key)
{
    // Setting the same key again, as a binding may after a reload, emits nothing; showKey still
    // runs so the display follows the current items.
    const bool changed = !FieldBinding::sameValue(key, m_key);
    m_key = key;
    showKey();
    if (changed)
        emit keyChanged(m_key);
}

void LookupBox::setTextEditable(bool on)
{
    setEditable(on);
    if (on) {
        // The completer matches any part of an item's text, ignoring case, and offers its matches
        // in a popup.
        completer()->setCompletionMode(QCompleter::PopupCompletion);
        completer()->setFilterMode(Qt::MatchContains);
        completer()->setCaseSensitivity(Qt::CaseInsensitive);
        connect(lineEdit(), &QLineEdit::editingFinished, this, &LookupBox::onEditingFinished);
    }
    showKey();
}

void LookupBox::onEditingFinished()
{
    if (isSearching()) {
        searchEditingFinished();
        return;
    }
    // MatchFixedString compares whole texts ignoring case; text matching no item leaves the key
    // alone and showKey puts its text back.
    const QString text = currentText();
    if (text.isEmpty()) {
        setKeyValue(QVariant());
        return;
    }
    const int index = findText(text, Qt::MatchFixedString);
    if (index >= 0)
        setKeyValue(itemData(index));
    else
        showKey();
}

void LookupBox::keyPressEvent(QKeyEvent* event)
{
    if (isSearching() && searchKeyPress(event))
        return;
    // Only plain Delete or Backspace may clear the key; with a modifier the keys go straight to
    // the combo box.
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) && event->modifiers() == Qt::NoModifier) {
        // In a typing box the keys edit the text, unless all of it is selected.
        const bool clears = !isEditable() || lineEdit()->text().isEmpty()
            || lineEdit()->selectedText() == lineEdit()->text();
        // In a non-editable box, or an editable one whose text is empty or fully selected, the key
        // is cleared to null and the key is not passed on.
        if (clears) {
            setKeyValue(QVariant());
            event->accept();
            return;
        }
    }
    QComboBox::keyPressEvent(event);
}

// ---- searching boxes ----

const QString LookupBox::kSearchParam = QStringLiteral("ARANAN");

// Example: table "STOK", columns ID and ADI, display "ADI", limit 50 gives "select first 50 ID,
// ADI from STOK where upper(coalesce(ADI, '')) like cast(:ARANAN as varchar(1000)) order by ADI
// collate pxw_turk". The first arg fills %1, then the four-string arg fills %2 to %5 in order.
// Names are pasted into the text as given; only the pattern is a parameter.
QString LookupBox::searchSql(const QString& table, const QStringList& columns, const QString& displayField, int limit)
{
    // The typed pattern is longer than the column by its "%": without the cast
    // the database would take it for a value of the column's size. The order
    // follows the column's Turkish index, so the first rows come at once.
    return QStringLiteral("select first %1 %2 from %3 where upper(coalesce(%4, '')) like cast(:%5 as varchar(1000)) "
                          "order by %4 collate pxw_turk")
        .arg(limit)
        .arg(columns.join(QStringLiteral(", ")), table, displayField, kSearchParam);
}

void LookupBox::setSearchSource(db::DataSet* list, const QString& table, const QString& keyField,
                                const QString& displayField)
{
    if (m_list)
        disconnect(m_list, nullptr, this, nullptr);
    m_list = list;
    m_table = table;
    m_keyField = keyField;
    m_displayField = displayField;
    // Any cached key text belonged to the previous source, so it is read again.
    m_textValid = false;
    {
        const QSignalBlocker blocker(this);
        clear();
    }
    // The widgets are built on the first call only; a later call keeps them and only changes the
    // source and its connections.
    if (!m_results) {
        setEditable(true);
        // The box's own completer would complete from its (empty) items.
        lineEdit()->setCompleter(nullptr);
        m_results = new QStandardItemModel(this);
        // A window of its own that never takes the focus: the user goes on
        // typing in the box while it shows what was found.
        m_popup = new QListView(this);
        // The popup's object name is derived from the box's name as it is at this call.
        m_popup->setObjectName(objectName() + QStringLiteral("_liste"));
        m_popup->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
        m_popup->setAttribute(Qt::WA_ShowWithoutActivating);
        m_popup->setFocusPolicy(Qt::NoFocus);
        m_popup->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_popup->setSelectionMode(QAbstractItemView::SingleSelection);
        m_popup->setModel(m_results);
        m_popup->hide();
        // A click both closes the popup and chooses the clicked row.
        connect(m_popup, &QListView::clicked, this, [this](const QModelIndex& index) {
            hidePopup();
            chooseOffered(index);
        });
        connect(lineEdit(), &QLineEdit::textEdited, this, &LookupBox::onTextEdited);
        // editingFinished runs onEditingFinished, which hands a searching box over to
        // searchEditingFinished.
        connect(lineEdit(), &QLineEdit::editingFinished, this, &LookupBox::onEditingFinished);
    }
    if (list) {
        // The list starts with the pattern of an empty text, so opening it without a search offers
        // the table's first rows.
        list->setParam(kSearchParam, containsPattern(QString()));
        connect(list, &db::DataSet::reset, this, &LookupBox::onSearchListChanged);
        connect(list, &db::DataSet::rowsInserted, this, &LookupBox::onSearchListChanged);
        connect(list, &db::DataSet::rowsRemoved, this, &LookupBox::onSearchListChanged);
        connect(list, &db::DataSet::rowChanged, this, &LookupBox::onSearchListChanged);
    }
    // Rows the dataset already holds become the first offered rows.
    onSearchListChanged();
    showKey();
}

void LookupBox::onSearchListChanged()
{
    // The offered rows are rebuilt on every change; each item keeps its key under Qt::UserRole,
    // where keyText and chooseOffered read it.
    m_results->clear();
    if (m_list && m_list->isOpen() && m_list->hasField(m_keyField) && m_list->hasField(m_displayField)) {
        // The search reads a few rows: they come in the first batch.
        const int keyColumn = m_list->fieldIndex(m_keyField);
        const int displayColumn = m_list->fieldIndex(m_displayField);
        for (int row = 0; row < m_list->rowCount(); ++row) {
            auto* item = new QStandardItem(FieldBinding::displayText(m_list->value(row, displayColumn)));
            item->setData(m_list->value(row, keyColumn), Qt::UserRole);
            item->setEditable(false);
            m_results->appendRow(item);
        }
    }
    // During search() the user's typed text must stay as it is, so the cached text and the line
    // edit are left alone.
    if (m_searching)
        return;
    // Reopened by someone else (a new or renamed row): the key's text again,
    // unless the user is typing.
    m_textValid = false;
    if (!lineEdit()->isModified())
        showKey();
}

int LookupBox::search(const QString& typed)
{
    if (!m_list)
        return 0;
    // m_searching stays set across the reopen so onSearchListChanged does not overwrite the typed
    // text; it is cleared before an exception is passed on as well.
    m_searching = true;
    try {
        m_list->setParam(kSearchParam, containsPattern(typed));
        if (m_list->isOpen())
            m_list->reopen();
        else
            m_list->open();
    } catch (...) {
        m_searching = false;
        throw;
    }
    m_searching = false;
    // The count is of the rows onSearchListChanged copied while the dataset reopened.
    return m_results->rowCount();
}

void LookupBox::onTextEdited(const QString& text)
{
    // Clearing the text only hides the popup; the key is cleared later, when editing finishes.
    if (text.isEmpty()) {
        hidePopup();
        return;
    }
    // Inside a signal of the line edit: a failing search shows nothing.
    int offered = 0;
    try {
        offered = search(text);
    } catch (const db::DbError&) {
        offered = 0;
    }
    if (offered > 0)
        showOffered();
    else
        hidePopup();
}

void LookupBox::showOffered()
{
    // At most 12 rows are shown at once; more scroll. Example: rows 20 px high and a 1 px frame
    // give 12 * 20 + 2 = 242 px.
    const int rows = std::min(m_results->rowCount(), 12);
    const int rowHeight = std::max(m_popup->sizeHintForRow(0), fontMetrics().height());
    const int frame = 2 * m_popup->frameWidth();
    QPoint below = mapToGlobal(QPoint(0, height()));
    const int popupHeight = rows * rowHeight + frame;
    if (QScreen* s = screen()) {
        // Above the box where there is no room under it.
        if (below.y() + popupHeight > s->availableGeometry().bottom())
            below.setY(mapToGlobal(QPoint(0, 0)).y() - popupHeight);
    }
    m_popup->setGeometry(QRect(below, QSize(width(), popupHeight)));
    // No row is current when the popup opens, so Enter without an arrow press goes through
    // searchEditingFinished, not the first row.
    m_popup->setCurrentIndex(QModelIndex());
    m_popup->clearSelection();
    m_popup->scrollToTop();
    // Enter chooses while the list shows, instead of moving on.
    setProperty(EnterAsTab::KeepsEnterProperty, true);
    m_popup->show();
    m_popup->raise();
}

void LookupBox::hidePopup()
{
    // The same override serves plain boxes, which keep QComboBox's own popup.
    if (!isSearching()) {
        QComboBox::hidePopup();
        return;
    }
    m_popup->hide();
    setProperty(EnterAsTab::KeepsEnterProperty, QVariant());
}

bool LookupBox::searchKeyPress(QKeyEvent* event)
{
    const bool shown = m_popup->isVisible();
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier));
    const int key = event->key();
    // Example with 5 rows: none current, Up goes to row 4 and Down to row 0; Down on row 4 stays
    // at 4 because of the clamp.
    if (shown && plain && (key == Qt::Key_Down || key == Qt::Key_Up)) {
        const int rows = m_results->rowCount();
        const int current = m_popup->currentIndex().isValid() ? m_popup->currentIndex().row() : -1;
        int next = key == Qt::Key_Down ? current + 1 : current - 1;
        if (current < 0 && key == Qt::Key_Up)
            next = rows - 1;
        next = std::clamp(next, 0, rows - 1);
        m_popup->setCurrentIndex(m_results->index(next, 0));
        event->accept();
        return true;
    }
    // Enter is taken even with modifiers while the popup shows, choosing the current row or else
    // finishing the typed text.
    if (shown && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        const QModelIndex current = m_popup->currentIndex();
        hidePopup();
        if (current.isValid())
            chooseOffered(current);
        else
            searchEditingFinished();
        event->accept();
        return true;
    }
    if (shown && key == Qt::Key_Escape) {
        hidePopup();
        event->accept();
        return true;
    }
    // With the popup closed, the arrows open it as F4 or the button would.
    if (!shown && plain && (key == Qt::Key_Down || key == Qt::Key_Up)) {
        showPopup();
        event->accept();
        return true;
    }
    // Escape only restores the key's text when the typed text differs; otherwise the key goes on
    // to the combo box.
    if (!shown && key == Qt::Key_Escape && lineEdit()->text() != keyText()) {
        showKey();
        lineEdit()->selectAll();
        event->accept();
        return true;
    }
    // Returning false lets keyPressEvent apply its Delete and Backspace handling and the combo
    // box's own.
    return false;
}

void LookupBox::focusOutEvent(QFocusEvent* event)
{
    // Leaving the box finishes the typing first (the row picked in the list).
    QComboBox::focusOutEvent(event);
    if (isSearching())
        hidePopup();
}

void LookupBox::showPopup()
{
    if (!isSearching()) {
        QComboBox::showPopup();
        return;
    }
    // The stored key's text searches nothing: the first rows of the table.
    const QString typed = lineEdit()->text();
    try {
        search(typed == keyText() ? QString() : typed);
    } catch (const db::DbError&) {
        return;
    }
    if (m_results->rowCount() > 0)
        showOffered();
}

void LookupBox::chooseOffered(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    const QVariant key = index.data(Qt::UserRole);
    // The chosen row's text is cached under its key before setKeyValue, so showKey uses it without
    // a query.
    m_textKey = key;
    m_text = index.data(Qt::DisplayRole).toString();
    m_textValid = true;
    setKeyValue(key);
    // Marked unmodified so a later reload of the list may replace the text with the key's text.
    lineEdit()->setModified(false);
    lineEdit()->selectAll();
}

void LookupBox::searchEditingFinished()
{
    const QString text = lineEdit()->text();
    lineEdit()->setModified(false);
    if (text.isEmpty()) {
        setKeyValue(QVariant());
        return;
    }
    // Text left as the key's text keeps the key as it is.
    if (text == keyText())
        return;
    // The row picked in the list, the offered row of that text, or the only row offered.
    if (m_popup->isVisible() && m_popup->currentIndex().isValid()) {
        const QModelIndex picked = m_popup->currentIndex();
        hidePopup();
        chooseOffered(picked);
        return;
    }
    // Both sides go through upperTurkish, so the match ignores case. Example: typed "ankara" with
    // "ANKARA" and "ANKARA MERKEZ" offered picks the first; typed "merk" with only "ANKARA MERKEZ"
    // offered picks that as the only row.
    const QString wanted = upperTurkish(text);
    int chosen = -1;
    for (int row = 0; row < m_results->rowCount(); ++row) {
        if (upperTurkish(m_results->item(row)->text()) == wanted) {
            chosen = row;
            break;
        }
    }
    if (chosen < 0 && m_results->rowCount() == 1)
        chosen = 0;
    if (chosen >= 0)
        chooseOffered(m_results->index(chosen, 0));
    else
        showKey();
}

void LookupBox::refreshKeyText()
{
    m_textValid = false;
    showKey();
}

// The text is cached per key: a key equal to m_textKey reuses m_text, even an empty one for a key
// that has no row, so that is not queried again.
QString LookupBox::keyText()
{
    if (m_key.isNull())
        return {};
    if (m_textValid && FieldBinding::sameValue(m_textKey, m_key))
        return m_text;
    m_textKey = m_key;
    m_text.clear();
    m_textValid = true;
    for (int row = 0; row < m_results->rowCount(); ++row) {
        if (FieldBinding::sameValue(m_results->item(row)->data(Qt::UserRole), m_key)) {
            m_text = m_results->item(row)->text();
            return m_text;
        }
    }
    // Without a list or its database, an empty text is cached for the key.
    if (!m_list || !m_list->database())
        return m_text;
    // One row by its key.
    try {
        // The query uses the list's own database and transaction; names are pasted into the text
        // and the key is bound as :K.
        db::Query q(m_list->database(), m_list->transaction(),
                    QStringLiteral("select %1 from %2 where %3 = :K").arg(m_displayField, m_table, m_keyField));
        q.bind(QStringLiteral("K"), m_key);
        q.open();
        if (q.next())
            m_text = FieldBinding::displayText(q.value(0));
    } catch (const db::DbError&) {
        // Not connected: an empty box, as for a key without a row.
        m_textValid = false;
    }
    return m_text;
}

LookupBox* boundSearchLookup(const char* name, db::DataSet* list, const char* table, const char* key,
                             const char* display, db::DataSet* record, const char* field, QWidget* parent)
{
    auto* box = new LookupBox(parent);
    // The names are read as Latin-1, so a name with other characters must come in that encoding.
    box->setObjectName(QString::fromLatin1(name));
    box->setSearchSource(list, QString::fromLatin1(table), QString::fromLatin1(key), QString::fromLatin1(display));
    box->bind(record, QString::fromLatin1(field));
    return box;
}

LookupBox* boundLookup(const char* name, db::DataSet* list, const char* key, const char* display,
                       db::DataSet* record, const char* field, QWidget* parent)
{
    auto* box = new LookupBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setListSource(list, QString::fromLatin1(key), QString::fromLatin1(display));
    box->bind(record, QString::fromLatin1(field));
    return box;
}

} // namespace kesif::ui
