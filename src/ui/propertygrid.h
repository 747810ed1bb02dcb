#pragma once

#include "db/dataset.h"

#include <QList>
#include <QPair>
#include <QPointer>
#include <QScrollArea>
#include <QString>
#include <QVariant>

class QFrame;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace kesif::ui {

// One row of a property grid: a caption and the editor of one field.
struct PropertyRow
{
    enum class Kind {
        Text,
        Password,  // each character shown as a mask character
        Check,     // ticked stores "True", cleared "False"
        Choice,    // a fixed list: `choices` holds (stored value, shown text)
        Masked,    // typed through `inputMask`
        Memo,      // multi-line text, edited in a drop-down
        ReadOnly,  // shown grey; never takes the focus
    };

    QString caption;
    QString field;
    Kind kind = Kind::Text;
    // An entry with a null value stores null (the empty entry of a list).
    QList<QPair<QVariant, QString>> choices;
    // A Qt input mask (QLineEdit::setInputMask). The mask's literals are
    // stored with the digits: "(000)999-9999;_" stores "(312)555-0100", the
    // first three digits optional, the other seven required.
    QString inputMask;
};

// A memo editor in one line: the text shows flattened to one line; F4,
// Alt+Down or the button drops down a multi-line editor. Ctrl+Enter or a
// click outside the drop-down keeps what was typed, Esc drops it.
class MemoDropDown : public QWidget
{
    Q_OBJECT
public:
    explicit MemoDropDown(QWidget* parent = nullptr);
    ~MemoDropDown() override;

    QString text() const { return m_text; }
    void setText(const QString& text);

    void showPopup();
    // Closes the drop-down, keeping its text when accept is true.
    void hidePopup(bool accept);
    bool isPopupVisible() const;
    QPlainTextEdit* popupEditor() const { return m_editor; }

signals:
    // The text changed in the drop-down.
    void textEdited();
    // The drop-down closed.
    void editingFinished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showLine();
    void finish(bool accept);

    QLineEdit* m_line;
    QToolButton* m_button;
    QFrame* m_popup;
    QPlainTextEdit* m_editor;
    QString m_text;
    QString m_textBefore;
    bool m_finishing = false;
};

// A vertical property grid over the current row of a dataset: one row per
// field, caption on the left and the field's editor on the right. The editors
// are bound to the fields (FieldBinding), so they show the current row
// whenever it changes and write what the user enters. Tab and Enter move to
// the next row that takes input; read-only rows are skipped.
class PropertyGrid : public QScrollArea
{
    Q_OBJECT
public:
    using Kind = PropertyRow::Kind;

    explicit PropertyGrid(QWidget* parent = nullptr);

    void setRows(const QList<PropertyRow>& rows);
    const QList<PropertyRow>& rows() const { return m_rows; }
    int rowCount() const { return m_rows.size(); }
    // Replaces the entries of a Choice row.
    void setChoices(const QString& field, const QList<QPair<QVariant, QString>>& choices);

    void setDataSet(db::DataSet* dataSet);
    db::DataSet* dataSet() const { return m_dataSet; }

    // -1 when no row shows the field.
    int rowOf(const QString& field) const;
    QWidget* editorAt(int row) const;
    QWidget* editorFor(const QString& field) const { return editorAt(rowOf(field)); }

    // Puts the focus on the row's editor, ready for typing.
    void editRow(int row);
    // Writes the editors' pending input into the dataset.
    void commit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* createEditor(const PropertyRow& row);
    void bindEditor(int row);
    void fillChoices(int row);

    QList<PropertyRow> m_rows;
    QList<QWidget*> m_editors;
    QPointer<db::DataSet> m_dataSet;
};

} // namespace kesif::ui
