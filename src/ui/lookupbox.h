#pragma once

#include "db/dataset.h"

#include <QComboBox>
#include <QPointer>
#include <QVariant>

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

signals:
    // The key changed, by the user or through setKeyValue().
    void keyChanged(const QVariant& key);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void reloadList();
    void updateListRow(int row);
    void showKey();
    int indexOfKey(const QVariant& key) const;
    void onEditingFinished();

    QPointer<db::DataSet> m_list;
    QString m_keyField;
    QString m_displayField;
    QVariant m_key;
    bool m_loading = false;
};

// A lookup box named name over list (key and display columns), bound to a
// field of a record (a window's criteria, most often).
LookupBox* boundLookup(const char* name, db::DataSet* list, const char* key, const char* display,
                       db::DataSet* record, const char* field, QWidget* parent);

} // namespace kesif::ui
