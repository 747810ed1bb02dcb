/*
 * Keeps an editor widget and one field of a dataset's current row in step. Each FieldBinding is a
 * child object of its editor, and bindCustom replaces any earlier one. A binding holds a reader of
 * the editor's value and a shower that puts a stored value in; the bind overloads supply both per
 * widget type and wire the widget's signals. Typing marks the binding edited, and the end of
 * editing commits: the value is converted by toStored, compared with sameValue and written with
 * setValue. Dataset signals show the stored value again, and the non-forced ones keep a pending
 * edit while the row and the stored value are unchanged.
 */
#include "ui/fieldbinding.h"

#include "ui/command.h"

#include "core/decimal.h"
#include "db/dataset.h"
#include "ui/dateedit.h"
#include "ui/formats.h"
#include "ui/inputlimits.h"
#include "ui/lookupbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace kesif::ui {

namespace {

// A date or time box whose minimum stands for "empty" shows a blank there,
// but while it has the focus it shows the minimum itself, so what is typed
// goes into its sections.
class BlankWhileAway : public QObject
{
public:
    // Parented to the edit, so the filter is destroyed together with it.
    explicit BlankWhileAway(QDateTimeEdit* edit) : QObject(edit) { edit->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Nothing while the box is being destroyed (it loses its focus then).
        auto* edit = qobject_cast<QDateTimeEdit*>(watched);
        if (!edit)
            return false;
        // QDateTimeEdit shows the special value text only while its value equals the minimum.
        // Clearing it on focus lets the minimum's digits be typed over, and a single space on
        // leaving shows the blank again.
        if (event->type() == QEvent::FocusIn)
            edit->setSpecialValueText(QString());
        else if (event->type() == QEvent::FocusOut)
            edit->setSpecialValueText(QStringLiteral(" "));
        return false;
    }
};

// The checkbox stores these strings; show checks only for a QString equal to True, so null, a bool
// or any other text shows unchecked.
const QString TrueText = QStringLiteral("True");
const QString FalseText = QStringLiteral("False");

// The text of a line edit, empty when an input mask shows nothing but its literals.
QString lineEditText(const QLineEdit* edit)
{
    if (edit->inputMask().isEmpty())
        return edit->text();
    // A fresh line edit with the same mask holds only the mask's literal characters, so equal text
    // means nothing was typed.
    QLineEdit blank;
    blank.setInputMask(edit->inputMask());
    return edit->text() == blank.text() ? QString() : edit->text();
}

// Any item carrying data switches the binding to matching item data; a list of bare texts is
// matched by text.
bool comboHasItemData(const QComboBox* box)
{
    for (int i = 0; i < box->count(); ++i) {
        if (box->itemData(i).isValid())
            return true;
    }
    return false;
}

int comboIndexOfData(const QComboBox* box, const QVariant& value)
{
    // Compared with sameValue rather than ==, so data of another type with the same number or
    // shown text still matches.
    for (int i = 0; i < box->count(); ++i) {
        if (FieldBinding::sameValue(box->itemData(i), value))
            return i;
    }
    return -1;
}

bool showsDate(const QDateTimeEdit* edit)
{
    return edit->displayedSections() & QDateTimeEdit::DateSections_Mask;
}

bool showsTime(const QDateTimeEdit* edit)
{
    return edit->displayedSections() & QDateTimeEdit::TimeSections_Mask;
}

} // namespace

FieldBinding::FieldBinding(QWidget* editor, db::DataSet* dataSet, const QString& field, Reader reader,
                           Shower shower)
    : QObject(editor)
    , m_dataSet(dataSet)
    , m_field(field.toUpper())
    , m_read(std::move(reader))
    , m_show(std::move(shower))
{
    if (dataSet) {
        // Only changes of this field reach the editor, and these do not force it.
        connect(dataSet, &db::DataSet::valueChanged, this, [this](const QString& changed) {
            if (changed.compare(m_field, Qt::CaseInsensitive) == 0)
                show(false);
        });
        // Changes of other rows are ignored; a change of the current row keeps a pending edit if
        // this field's stored value did not move.
        connect(dataSet, &db::DataSet::rowChanged, this, [this](int row) {
            if (row == m_dataSet->currentRow())
                show(false);
        });
        connect(dataSet, &db::DataSet::currentRowChanged, this, [this] { show(true); });
        connect(dataSet, &db::DataSet::reset, this, [this] {
            // After a reset, the column's limits are applied again before the new content shows.
            applyColumnLimits();
            show(true);
        });
        connect(dataSet, &db::DataSet::stateChanged, this, [this](db::DataSet::State state) {
            // Posted or cancelled: the row as stored replaces whatever is pending.
            if (state == db::DataSet::State::Browse || state == db::DataSet::State::Inactive)
                show(true);
            else
                updateEnabled();
        });
    }
    applyColumnLimits();
    show(true);
}

void FieldBinding::applyColumnLimits()
{
    // What the column cannot hold is refused in the box, not by the database at save.
    if (m_dataSet && m_dataSet->hasField(m_field))
        limitInputToColumn(editor(), m_dataSet->fieldInfo(m_field));
}

FieldBinding* FieldBinding::bindCustom(QWidget* editor, db::DataSet* dataSet, const QString& field, Reader read,
                                       Shower show)
{
    // Deleting the earlier binding also drops its connections, so an editor is bound to at most
    // one field through this path.
    delete bindingOf(editor);
    return new FieldBinding(editor, dataSet, field, std::move(read), std::move(show));
}

FieldBinding* FieldBinding::bindingOf(const QWidget* editor)
{
    // Direct children only: a binding of a child editor belongs to that editor, not to this
    // widget.
    return editor ? editor->findChild<FieldBinding*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void FieldBinding::commitAll(QWidget* window)
{
    if (!window)
        return;
    if (FieldBinding* own = bindingOf(window))
        own->commit();
    // The search is recursive, so bindings of nested editors commit too; a setValue that throws
    // stops the loop and leaves the later bindings pending.
    const QList<FieldBinding*> bindings = window->findChildren<FieldBinding*>();
    for (FieldBinding* binding : bindings)
        binding->commit();
}

FieldBinding* FieldBinding::bind(QLineEdit* edit, db::DataSet* dataSet, const QString& field)
{
    if (auto* date = qobject_cast<DateEdit*>(edit))
        return bind(date, dataSet, field);
    FieldBinding* b = bindCustom(
        edit, dataSet, field, [edit] { return QVariant(lineEditText(edit)); },
        [edit](const QVariant& v) { edit->setText(displayText(v)); });
    // Every keystroke marks the edit pending; only the end of editing writes it.
    connect(edit, &QLineEdit::textChanged, b, &FieldBinding::markEdited);
    connect(edit, &QLineEdit::editingFinished, b, &FieldBinding::commitFromEditor);
    return b;
}

FieldBinding* FieldBinding::bind(QComboBox* box, db::DataSet* dataSet, const QString& field)
{
    if (auto* lookup = qobject_cast<LookupBox*>(box))
        return bind(lookup, dataSet, field);
    // Text-only lists store the shown text. A fixed list stores the current item's data. An
    // editable list stores the data of the item whose text was typed, or else the typed text
    // itself.
    const auto read = [box]() -> QVariant {
        if (!comboHasItemData(box))
            return box->currentText();
        if (!box->isEditable())
            return box->itemData(box->currentIndex());
        const int i = box->findText(box->currentText());
        return i >= 0 ? box->itemData(i) : QVariant(box->currentText());
    };
    const auto show = [box](const QVariant& v) {
        if (comboHasItemData(box)) {
            // The index is -1 when no item carries the value, which clears the selection; an
            // editable box then shows the value as text.
            const int i = comboIndexOfData(box, v);
            box->setCurrentIndex(i);
            if (i < 0 && box->isEditable())
                box->setEditText(displayText(v));
            return;
        }
        const QString text = displayText(v);
        box->setCurrentIndex(box->findText(text));
        if (box->isEditable())
            box->setEditText(text);
    };
    FieldBinding* b = bindCustom(box, dataSet, field, read, show);
    connect(box, &QComboBox::currentTextChanged, b, &FieldBinding::markEdited);
    connect(box, &QComboBox::currentIndexChanged, b, &FieldBinding::markEdited);
    // Picking an item commits at once, without waiting for the focus to leave.
    connect(box, &QComboBox::activated, b, &FieldBinding::commitFromEditor);
    if (box->isEditable())
        connect(box->lineEdit(), &QLineEdit::editingFinished, b, &FieldBinding::commitFromEditor);
    // Filling the list moves the current item by itself (a fixed list selects
    // its first item): show the stored value again rather than storing that.
    QAbstractItemModel* model = box->model();
    connect(model, &QAbstractItemModel::rowsInserted, b, &FieldBinding::refresh);
    connect(model, &QAbstractItemModel::rowsRemoved, b, &FieldBinding::refresh);
    connect(model, &QAbstractItemModel::modelReset, b, &FieldBinding::refresh);
    return b;
}

FieldBinding* FieldBinding::bind(LookupBox* box, db::DataSet* dataSet, const QString& field)
{
    FieldBinding* b = bindCustom(
        box, dataSet, field, [box] { return box->keyValue(); }, [box](const QVariant& v) { box->setKeyValue(v); });
    // A key change has no separate end of editing, so it marks and commits in one step.
    connect(box, &LookupBox::keyChanged, b, [b] {
        b->markEdited();
        b->commitFromEditor();
    });
    return b;
}

FieldBinding* FieldBinding::bind(QCheckBox* box, db::DataSet* dataSet, const QString& field)
{
    FieldBinding* b = bindCustom(
        box, dataSet, field, [box] { return QVariant(box->isChecked() ? TrueText : FalseText); },
        [box](const QVariant& v) { box->setChecked(v.typeId() == QMetaType::QString && v.toString() == TrueText); });
    connect(box, &QCheckBox::toggled, b, [b] {
        b->markEdited();
        b->commitFromEditor();
    });
    return b;
}

FieldBinding* FieldBinding::bind(QDateTimeEdit* edit, db::DataSet* dataSet, const QString& field)
{
    // An empty value shows as an empty box: the box's minimum stands for it
    // (for a time alone, 00:00), and shows while the box is being typed in.
    if (edit->specialValueText().isEmpty()) {
        // A single space rather than an empty text, because an empty special value text turns the
        // blank display off.
        edit->setSpecialValueText(QStringLiteral(" "));
        // Only boxes without a date section drop the blank while focused; boxes with a date keep
        // the blank at their minimum.
        if (!showsDate(edit))
            new BlankWhileAway(edit);
    }
    const auto read = [edit]() -> QVariant {
        // The minimum stands for an empty value, so it reads as null.
        if (edit->dateTime() == edit->minimumDateTime())
            return {};
        if (!showsTime(edit))
            return edit->date();
        if (!showsDate(edit)) {
            const QTime t = edit->time();
            // Seconds are dropped unless displayed: 14:30:45 in an HH:mm box reads as 14:30.
            return edit->displayedSections() & QDateTimeEdit::SecondSection ? t : QTime(t.hour(), t.minute());
        }
        return edit->dateTime();
    };
    const auto show = [edit](const QVariant& v) {
        if (v.isNull()) {
            edit->setDateTime(edit->minimumDateTime());
        } else if (v.typeId() == QMetaType::QDateTime) {
            edit->setDateTime(v.toDateTime());
        } else if (v.typeId() == QMetaType::QTime) {
            edit->setTime(v.toTime());
        } else {
            edit->setDate(v.toDate());
        }
    };
    FieldBinding* b = bindCustom(edit, dataSet, field, read, show);
    connect(edit, &QDateTimeEdit::dateTimeChanged, b, &FieldBinding::markEdited);
    connect(edit, &QDateTimeEdit::editingFinished, b, &FieldBinding::commitFromEditor);
    return b;
}

FieldBinding* FieldBinding::bind(DateEdit* edit, db::DataSet* dataSet, const QString& field)
{
    const auto read = [edit]() -> QVariant {
        // An edit still being typed ends here (a window posting from a key
        // while the focus is in the box); a refused text leaves the last date.
        {
            // Blocked so that signals sent while the text is accepted do not re-enter markEdited
            // or commit during this read.
            const QSignalBlocker quiet(edit);
            edit->acceptInput();
        }
        return edit->date().isValid() ? QVariant(edit->date()) : QVariant();
    };
    const auto show = [edit](const QVariant& v) {
        edit->setDate(v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate());
    };
    FieldBinding* b = bindCustom(edit, dataSet, field, read, show);
    // Typing is pending (it survives changes of other fields of the row)
    // until the box accepts it.
    connect(edit, &QLineEdit::textEdited, b, &FieldBinding::markEdited);
    connect(edit, &DateEdit::dateEdited, b, [b] {
        b->markEdited();
        b->commitFromEditor();
    });
    return b;
}

FieldBinding* FieldBinding::bind(QPlainTextEdit* edit, db::DataSet* dataSet, const QString& field)
{
    FieldBinding* b = bindCustom(
        edit, dataSet, field, [edit] { return QVariant(edit->toPlainText()); },
        [edit](const QVariant& v) { edit->setPlainText(displayText(v)); });
    connect(edit, &QPlainTextEdit::textChanged, b, &FieldBinding::markEdited);
    // A memo has no end of editing of its own: leaving it ends it.
    edit->installEventFilter(b);
    return b;
}

bool FieldBinding::eventFilter(QObject* watched, QEvent* event)
{
    // Only the editor's own loss of focus commits; parent() is the editor this binding was created
    // under.
    if (event->type() == QEvent::FocusOut && watched == parent())
        commitFromEditor();
    return QObject::eventFilter(watched, event);
}

QWidget* FieldBinding::editor() const
{
    return static_cast<QWidget*>(parent());
}

QVariant FieldBinding::storedValue() const
{
    // Null without a dataset, when the dataset is closed, or when it lacks the field.
    if (!m_dataSet || !m_dataSet->isOpen() || !m_dataSet->hasField(m_field))
        return {};
    return m_dataSet->value(m_field);
}

bool FieldBinding::writable() const
{
    return m_dataSet && m_dataSet->isOpen() && m_dataSet->mayModify() && m_dataSet->currentRow() >= 0
        && m_dataSet->hasField(m_field);
}

QVariant FieldBinding::toStored(const QVariant& editorValue) const
{
    // Only text is converted; dates and times from their boxes pass as they are.
    if (editorValue.typeId() != QMetaType::QString)
        return editorValue;
    const QString text = editorValue.toString();
    const db::FieldType type = m_dataSet->fields().at(m_dataSet->fieldIndex(m_field)).type;
    if (type == db::FieldType::String || type == db::FieldType::Memo) {
        // Empty text over a stored null stays null, so entering and leaving an empty box writes
        // nothing; over a non-null value it stores the empty string.
        if (text.isEmpty() && storedValue().isNull())
            return {};
        return text;
    }
    const QString trimmed = text.trimmed();
    // For other column types, blank text, spaces included, means null.
    if (trimmed.isEmpty())
        return {};
    switch (type) {
    case db::FieldType::Integer: {
        bool ok = false;
        // Example: " 42 " trims to 42, while "4,2" fails and falls through to the raw text.
        const qint64 n = trimmed.toLongLong(&ok);
        if (ok)
            return n;
        break;
    }
    case db::FieldType::Decimal:
    case db::FieldType::Float: {
        Decimal d;
        if (Formats::parseNumber(trimmed, &d))
            return type == db::FieldType::Decimal ? QVariant::fromValue(d) : QVariant(d.toDouble());
        break;
    }
    case db::FieldType::Date: {
        QDate d;
        if (Formats::parseDate(trimmed, &d))
            return d;
        break;
    }
    case db::FieldType::Time: {
        // Parsed only in the program's time format; other text falls through.
        const QTime t = QTime::fromString(trimmed, Formats::timeFormat());
        if (t.isValid())
            return t;
        break;
    }
    default:
        break;
    }
    // Not readable as the column's type: the dataset's statements refuse it.
    return text;
}

void FieldBinding::commitFromEditor()
{
    // Editor signals reach commit through runCommand with the editor as the widget, while
    // commitAll calls commit directly.
    runCommand(qobject_cast<QWidget*>(parent()), [this] { commit(); });
}

void FieldBinding::commit()
{
    if (!m_edited)
        return;
    // Cleared before writing, so a failed write is not retried by the next commit.
    m_edited = false;
    if (!writable()) {
        show(true);
        return;
    }
    const QVariant value = toStored(m_read());
    // Equal values are not written, so leaving a box unchanged does not modify the row.
    if (sameValue(value, storedValue()))
        return;
    try {
        m_dataSet->setValue(m_field, value);
    } catch (...) {
        // On failure the editor reverts to the stored value before the exception reaches the
        // caller.
        show(true);
        throw;
    }
}

void FieldBinding::show(bool force)
{
    const QVariant stored = storedValue();
    const int row = m_dataSet ? m_dataSet->currentRow() : -1;
    // A pending edit survives changes of other fields of the same row.
    if (!force && m_edited && row == m_shownRow && sameValue(stored, m_shown))
        return;
    m_shown = stored;
    m_shownRow = row;
    m_edited = false;
    {
        // Signals are blocked so that filling the editor neither marks an edit nor commits.
        const QSignalBlocker blocker(editor());
        m_show(stored);
    }
    updateEnabled();
}

void FieldBinding::setDisableWhenReadOnly(bool on)
{
    m_disableWhenReadOnly = on;
    updateEnabled();
}

void FieldBinding::updateEnabled()
{
    if (m_disableWhenReadOnly)
        editor()->setEnabled(writable());
}

QString FieldBinding::displayText(const QVariant& value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return Formats::date(value.toDate());
    case QMetaType::QTime:
        return Formats::time(value.toTime());
    case QMetaType::QDateTime:
        return Formats::date(value.toDate()) + u' ' + Formats::time(value.toTime());
    case QMetaType::Double:
    case QMetaType::Float:
        // Shortest digits with a decimal comma: 2.5 shows as 2,5.
        return QString::number(value.toDouble(), 'f', QLocale::FloatingPointShortest).replace(u'.', u',');
    default:
        break;
    }
    if (value.typeId() == qMetaTypeId<Decimal>())
        return Formats::editNumber(value.value<Decimal>());
    return value.toString();
}

bool FieldBinding::sameValue(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    if (isNumberVariant(a) && isNumberVariant(b))
        return decimalFromVariant(a) == decimalFromVariant(b);
    if (a.typeId() == b.typeId())
        return a == b;
    // Other mixed types compare by their shown text, for example a QDate and a string written in
    // the program's date format.
    return displayText(a) == displayText(b);
}

} // namespace kesif::ui
