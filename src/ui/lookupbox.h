#pragma once

#include "db/dataset.h"

#include <QComboBox>
#include <QPointer>
#include <QVariant>

class QListView;
class QModelIndex;
class QStandardItemModel;

namespace kesif::ui {

// A drop-down that picks a row of a list dataset by its key and shows another
// column of it (a warehouse by ID, shown by DEPO_ADI): a one-column list
// without header or grid lines, in the order of the list's rows. Delete or
// Backspace clears the key to null. A key that is not in the list is kept and
// shows as an empty box, or, where the key is the shown column, as its text
// greyed.
//
// The list follows its dataset: reopened, rows added, removed or changed.
class LookupBox : public QComboBox
{
    Q_OBJECT
public:
    explicit LookupBox(QWidget* parent = nullptr);

    void setListSource(db::DataSet* list, const QString& keyField, const QString& displayField);
    db::DataSet* listSource() const { return m_list; }
    // Shows the key stored in the target's field; a choice writes it there
    // (see FieldBinding).
    void bind(db::DataSet* target, const QString& field);

    QVariant keyValue() const { return m_key; }
    // The text the box shows.
    QString shownText() const;
    void setKeyValue(const QVariant& key);
    void clearKey() { setKeyValue(QVariant()); }

    // Lets the user type: the list completes by the shown text (any part of
    // it); leaving the box picks the row whose text matches, an empty text
    // clears the key, any other text is undone. Off by default.
    void setTextEditable(bool on);

    // A lookup over a large table (accounts, stocks): the box never lists the
    // whole table. It shows the stored key's text, read by key, and what the
    // user types searches the table: list is reopened with its parameter
    // kSearchParam set to the typed text upper-cased between "%" (see
    // searchSql), and its rows, the first few in the shown column's order,
    // make the drop-down. Arrows move in the drop-down, Enter or a click
    // chooses, Escape puts the stored key's text back; leaving the box takes
    // the offered row whose text is the typed one (or the only one offered),
    // an empty text clears the key, any other text is undone. The drop-down
    // button and F4 offer the first rows of the table.
    void setSearchSource(db::DataSet* list, const QString& table, const QString& keyField,
                         const QString& displayField);
    bool isSearching() const { return m_results != nullptr; }
    // The drop-down of a searching box (null otherwise): it never takes the
    // focus, the keys stay with the box.
    QListView* searchPopup() const { return m_popup; }
    // Runs the search a typed text runs and returns how many rows it offers.
    int search(const QString& typed);
    // Reads the key's text again (the row may have been renamed).
    void refreshKeyText();
    void showPopup() override;
    void hidePopup() override;

    // The parameter of a search statement: the pattern the column is matched with.
    static const QString kSearchParam;
    // "select first limit <columns> from table where upper(display) like :ARANAN
    // order by display collate pxw_turk": the statement of a searching box's
    // list. A row whose shown column is empty is found by an empty search only.
    static QString searchSql(const QString& table, const QStringList& columns, const QString& displayField,
                             int limit = 50);

signals:
    // The key changed, by the user or through setKeyValue().
    void keyChanged(const QVariant& key);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void reloadList();
    void updateListRow(int row);
    void showKey();
    int indexOfKey(const QVariant& key) const;
    void onEditingFinished();
    // Searching boxes.
    void onSearchListChanged();
    void onTextEdited(const QString& text);
    void chooseOffered(const QModelIndex& index);
    void searchEditingFinished();
    QString keyText();
    void showOffered();
    bool searchKeyPress(QKeyEvent* event);

    QPointer<db::DataSet> m_list;
    QString m_keyField;
    QString m_displayField;
    QVariant m_key;
    bool m_loading = false;
    // Searching boxes: the searched table, the rows offered, the text of the
    // key last shown.
    QString m_table;
    QStandardItemModel* m_results = nullptr;
    QListView* m_popup = nullptr;
    bool m_searching = false;
    QVariant m_textKey;
    QString m_text;
    bool m_textValid = false;
};

// A lookup box named name over list (key and display columns), bound to a
// field of a record (a window's criteria, most often).
LookupBox* boundLookup(const char* name, db::DataSet* list, const char* key, const char* display,
                       db::DataSet* record, const char* field, QWidget* parent);
// The same for a large table: a searching box over table (see setSearchSource).
LookupBox* boundSearchLookup(const char* name, db::DataSet* list, const char* table, const char* key,
                             const char* display, db::DataSet* record, const char* field, QWidget* parent);

} // namespace kesif::ui
