#pragma once

#include "db/dataset.h"

#include <QObject>
#include <QPointer>
#include <QVariant>

#include <functional>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace kesif::ui {

class DateEdit;
class LookupBox;

// Binds a plain editor to one field of a dataset's current row, both ways.
//
// The editor shows the field whenever the dataset moves to another row, is
// reopened, posts or cancels, or the field changes. What the user changes is
// written into the field when the editor's edit is finished (focus leaves it,
// a choice is made, a box is ticked); FieldBinding::commitAll() writes every
// pending edit of a window at once and is called before a window posts. A
// browsed row goes into edit when the first change is written.
//
// What each editor shows and writes:
// - QLineEdit: the value as text (numbers "1234,5", dates 31.12.2024); null
//   shows empty. An emptied text column stores "" — but a null column left
//   empty stays null. An emptied column of another type stores null; typed
//   numbers ("1.234,5") and dates are stored as numbers and dates. With an
//   input mask, a text of nothing but the mask's literals counts as empty.
// - QComboBox: with item data (any item carrying data), the data of the chosen
//   item, null for an item without data; otherwise its text, as a line edit.
//   A choice from the list is written at once; a choice made in code
//   (setCurrentIndex, setCurrentText) by commit(). Changing the items shows
//   the stored value again.
// - QCheckBox: ticked stores "True", cleared "False"; only the exact text
//   "True" shows ticked, anything else (null included) cleared.
// - DateEdit: the accepted date, null when emptied; written when the edit
//   ends (Enter, Tab, focus out, the calendar, Delete). A refused text writes
//   nothing: the field keeps its value while the box shows the error.
// - QDateEdit / QDateTimeEdit: a date (date and time); null shows a blank at
//   the editor's minimum date, and the minimum date stores null.
// - QTimeEdit: a time; null shows a blank at the editor's minimum time
//   (00:00), and the minimum time stores null. An editor that shows no
//   seconds stores none.
// - QPlainTextEdit: the memo text, written when the focus leaves it.
// - LookupBox: the key of the chosen list row; null when cleared.
//
// Text and number boxes refuse, while typed or pasted, what the column cannot
// hold (see limitInputToColumn): text past its length, characters the
// database's code page lacks, numbers with too many digits.
//
// A binding is a child of its editor and goes away with it; binding an editor
// again replaces its binding.
class FieldBinding : public QObject
{
    Q_OBJECT
public:
    // Reads the editor's value; a QString is converted to the field's type.
    using Reader = std::function<QVariant()>;
    // Shows a stored value in the editor (the editor's signals are blocked).
    using Shower = std::function<void(const QVariant&)>;

    static FieldBinding* bind(QLineEdit* edit, db::DataSet* dataSet, const QString& field);
    static FieldBinding* bind(QComboBox* box, db::DataSet* dataSet, const QString& field);
    static FieldBinding* bind(LookupBox* box, db::DataSet* dataSet, const QString& field);
    static FieldBinding* bind(QCheckBox* box, db::DataSet* dataSet, const QString& field);
    static FieldBinding* bind(QDateTimeEdit* edit, db::DataSet* dataSet, const QString& field);
    static FieldBinding* bind(DateEdit* edit, db::DataSet* dataSet, const QString& field);
    static FieldBinding* bind(QPlainTextEdit* edit, db::DataSet* dataSet, const QString& field);
    // Any other editor: the caller connects its change signals to markEdited()
    // and commit().
    static FieldBinding* bindCustom(QWidget* editor, db::DataSet* dataSet, const QString& field, Reader read,
                                    Shower show);

    static FieldBinding* bindingOf(const QWidget* editor);
    // Writes the pending edits of every bound editor in the window.
    static void commitAll(QWidget* window);

    QWidget* editor() const;
    db::DataSet* dataSet() const { return m_dataSet; }
    const QString& field() const { return m_field; }

    // The user changed the editor; commit() writes it.
    void markEdited() { m_edited = true; }
    bool isEdited() const { return m_edited; }
    // Writes a pending edit into the field; nothing when nothing was edited.
    void commit();
    // commit() run for the editor's own signals: a failure is shown in the
    // general error box there and goes no further.
    void commitFromEditor();
    // Shows the field again, dropping a pending edit.
    void refresh() { show(true); }

    // When on, the editor is disabled while the dataset is closed, view-only
    // or without a row. Off by default.
    void setDisableWhenReadOnly(bool on);

    // The text a stored value shows as in a text editor.
    static QString displayText(const QVariant& value);
    // Null equals only null; numbers compare by value whatever their type.
    static bool sameValue(const QVariant& a, const QVariant& b);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FieldBinding(QWidget* editor, db::DataSet* dataSet, const QString& field, Reader reader, Shower shower);

    QVariant storedValue() const;
    QVariant toStored(const QVariant& editorValue) const;
    bool writable() const;
    void show(bool force);
    void applyColumnLimits();
    void updateEnabled();

    QPointer<db::DataSet> m_dataSet;
    QString m_field;
    Reader m_read;
    Shower m_show;
    bool m_edited = false;
    bool m_disableWhenReadOnly = false;
    QVariant m_shown;
    int m_shownRow = -1;
};

} // namespace kesif::ui
