#include "ui/lookupbox.h"

#include "db/dataset.h"
#include "ui/fieldbinding.h"

#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>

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
