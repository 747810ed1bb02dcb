#include "ui/lookupbox.h"

#include "core/criteria.h"
#include "db/dataset.h"
#include "db/dberror.h"
#include "db/query.h"
#include "ui/fieldbinding.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStandardItemModel>

namespace kesif::ui {

LookupBox::LookupBox(QWidget* parent) : QComboBox(parent)
{
    setInsertPolicy(QComboBox::NoInsert);
    connect(this, &QComboBox::activated, this, [this](int index) { setKeyValue(itemData(index)); });
}

void LookupBox::setListSource(db::DataSet* list, const QString& keyField, const QString& displayField)
{
    if (m_list)
        disconnect(m_list, nullptr, this, nullptr);
    m_list = list;
    m_keyField = keyField;
    m_displayField = displayField;
    if (list) {
        connect(list, &db::DataSet::reset, this, &LookupBox::reloadList);
        connect(list, &db::DataSet::rowsInserted, this, &LookupBox::reloadList);
        connect(list, &db::DataSet::rowsRemoved, this, &LookupBox::reloadList);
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
    if (m_loading)
        return;
    m_loading = true;
    const QSignalBlocker blocker(this);
    clear();
    if (m_list && m_list->isOpen() && m_list->hasField(m_keyField) && m_list->hasField(m_displayField)) {
        // Every row is listed, so the whole list is read at once.
        m_list->fetchAll();
        const int keyColumn = m_list->fieldIndex(m_keyField);
        const int displayColumn = m_list->fieldIndex(m_displayField);
        for (int row = 0; row < m_list->rowCount(); ++row)
            addItem(FieldBinding::displayText(m_list->value(row, displayColumn)), m_list->value(row, keyColumn));
    }
    m_loading = false;
    showKey();
}

void LookupBox::updateListRow(int row)
{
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
    return currentIndex() >= 0 || isEditable() ? currentText() : placeholderText();
}

void LookupBox::setKeyValue(const QVariant& key)
{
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
    if (isSearching()) {
        const bool popupShown = m_completer->popup()->isVisible();
        if (!popupShown && (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up)
            && !(event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier))) {
            showPopup();
            event->accept();
            return;
        }
        if (!popupShown && event->key() == Qt::Key_Escape && lineEdit()->text() != keyText()) {
            showKey();
            lineEdit()->selectAll();
            event->accept();
            return;
        }
    }
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) && event->modifiers() == Qt::NoModifier) {
        // In a typing box the keys edit the text, unless all of it is selected.
        const bool clears = !isEditable() || lineEdit()->text().isEmpty()
            || lineEdit()->selectedText() == lineEdit()->text();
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
    m_textValid = false;
    {
        const QSignalBlocker blocker(this);
        clear();
    }
    if (!m_results) {
        setEditable(true);
        // The box's own completer would complete from its (empty) items.
        lineEdit()->setCompleter(nullptr);
        m_results = new QStandardItemModel(this);
        m_completer = new QCompleter(m_results, this);
        m_completer->setObjectName(objectName() + QStringLiteral("_arama"));
        m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
        m_completer->setMaxVisibleItems(12);
        m_completer->setWidget(lineEdit());
        connect(m_completer, qOverload<const QModelIndex&>(&QCompleter::activated), this, &LookupBox::chooseOffered);
        connect(lineEdit(), &QLineEdit::textEdited, this, &LookupBox::onTextEdited);
        connect(lineEdit(), &QLineEdit::editingFinished, this, &LookupBox::onEditingFinished);
    }
    if (list) {
        list->setParam(kSearchParam, containsPattern(QString()));
        connect(list, &db::DataSet::reset, this, &LookupBox::onSearchListChanged);
        connect(list, &db::DataSet::rowsInserted, this, &LookupBox::onSearchListChanged);
        connect(list, &db::DataSet::rowsRemoved, this, &LookupBox::onSearchListChanged);
        connect(list, &db::DataSet::rowChanged, this, &LookupBox::onSearchListChanged);
    }
    onSearchListChanged();
    showKey();
}

void LookupBox::onSearchListChanged()
{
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
    return m_results->rowCount();
}

void LookupBox::onTextEdited(const QString& text)
{
    if (text.isEmpty()) {
        m_completer->popup()->hide();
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
        m_completer->complete();
    else
        m_completer->popup()->hide();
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
        m_completer->complete();
}

void LookupBox::chooseOffered(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    const QVariant key = index.data(Qt::UserRole);
    m_textKey = key;
    m_text = index.data(Qt::DisplayRole).toString();
    m_textValid = true;
    setKeyValue(key);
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
    if (text == keyText())
        return;
    // The offered row of that text, or the only row offered.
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
    if (!m_list || !m_list->database())
        return m_text;
    // One row by its key.
    try {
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
