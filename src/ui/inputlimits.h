#pragma once

#include "db/query.h"

#include <QValidator>

#include <utility>

class QWidget;

namespace kesif::ui {

// Refuses text the database cannot store: a character outside its code page
// (1254, Turkish), typed or pasted. Never says Intermediate, so a line edit
// still ends its edit (editingFinished) on any text it took.
class StorableTextValidator : public QValidator
{
    Q_OBJECT
public:
    explicit StorableTextValidator(QObject* parent = nullptr);
    State validate(QString& input, int& pos) const override;
    // Why the last refused input was refused, for the hint beside the box;
    // told once (a line edit refusing text past its length asks too).
    QString takeRefusal() const { return std::exchange(m_refusal, QString()); }

private:
    mutable QString m_refusal;
};

// Refuses a number with more whole digits or decimals than its column holds
// (NUMERIC(15,2): 13 and 2). Counts digits only: thousands dots, signs and a
// format's own text pass, the program's reading of the number decides the rest.
class ColumnNumberValidator : public QValidator
{
    Q_OBJECT
public:
    ColumnNumberValidator(int precision, int scale, QObject* parent = nullptr);
    State validate(QString& input, int& pos) const override;
    // Why the last input was refused: not a number as clerks write one, or
    // more digits than the column holds.
    QString refusal() const;
    int wholeDigits() const { return m_precision - m_scale; }
    int decimals() const { return m_scale; }

private:
    int m_precision;
    int m_scale;
    mutable bool m_notANumber = false;
};

// Makes an editor refuse what its column cannot hold, while it is typed or
// pasted, with a short hint beside it:
// - a line edit (also the text of an editable combo box, the in-place editor
//   of a grid) of a text column stops at the column's length (a shorter
//   length the window gave it stays) and refuses characters the database
//   cannot store; of a number column it refuses numbers that do not fit and
//   anything but digits, a leading sign, thousands points and one decimal
//   comma (no exponents: "1e3" is refused, never stored as 1000);
// - a multi-line box (QPlainTextEdit, a QTextEdit for plain text, the
//   property grid's memo) drops the characters the database cannot store and
//   what goes past the column's length. A rich-text box stores markup, where
//   any character has an entity, and is left alone.
// Date, time, check and lookup boxes are left alone; so is a line edit with a
// validator of its own. Applying again (the dataset reopened) replaces what
// was applied before.
void limitInputToColumn(QWidget* editor, const db::FieldInfo& column);

// Refuses characters the database cannot store, for a box whose text goes
// to the database without a column of its own (a criterion of a list).
// A line edit that has a validator already keeps it.
void limitToStorableText(QWidget* editor);

// Shows the hint beside the box (a tool tip under it).
void showInputHint(QWidget* editor, const QString& text);

} // namespace kesif::ui
