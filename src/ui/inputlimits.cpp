/*
 * Limits what editors accept to what a database column can store: text that passes
 * cp1254::firstUnstorable, no longer than the column, and numbers within its precision and scale.
 * Line edits get one of two validators and a maximum length. Multi-line boxes have their document
 * watched instead, and each insertion is cut back after it happens. An InputGuard child, found by
 * name, keeps each editor's state so that applying again updates it, and it shows a tooltip saying
 * why input was refused. Lookup boxes and date edits are left as they are.
 */
#include "ui/inputlimits.h"

#include "core/codepage1254.h"
#include "ui/dateedit.h"
#include "ui/lookupbox.h"
#include "ui/propertygrid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolTip>

namespace kesif::ui {

namespace {

// A line edit's length when nobody set one.
constexpr int kNoMaxLength = 32767;
// The length a window gave a line edit before a column's length was applied.
const char* const OwnMaxLengthProperty = "kesifOwnMaxLength";

QString unstorableHint(const QString& character)
{
    return QStringLiteral("Bu karakter kaydedilemez: %1").arg(character);
}

QString lengthHint(int chars)
{
    return QStringLiteral("Bu alana en fazla %1 karakter yazılabilir.").arg(chars);
}

// Paragraph and line separators of a multi-line box are stored as line feeds.
bool isLineBreak(QChar c)
{
    return c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

// What an editor was given, kept with the editor so that applying again
// replaces it, and the hint of a refused input.
class InputGuard : public QObject
{
public:
    // Parented to the editor, so it lives as long as the editor does. The object name lets of()
    // find it again.
    explicit InputGuard(QWidget* editor) : QObject(editor) { setObjectName(QStringLiteral("kesifInputGuard")); }

    static InputGuard* of(QWidget* editor)
    {
        // Only direct children are searched, so the guard of a nested widget is not taken.
        if (auto* guard = editor->findChild<InputGuard*>(QStringLiteral("kesifInputGuard"), Qt::FindDirectChildrenOnly))
            return guard;
        return new InputGuard(editor);
    }

    QWidget* editor() const { return static_cast<QWidget*>(parent()); }

    void watchLineEdit(QLineEdit* edit)
    {
        // The signal is connected once for each line edit, so a refusal shows one hint.
        if (m_line == edit)
            return;
        m_line = edit;
        connect(edit, &QLineEdit::inputRejected, this, [this] { lineRejected(); });
    }

    void watchDocument(QTextDocument* document, int maxChars)
    {
        // The limit is updated even for the same document, so applying a new column changes it.
        m_maxChars = maxChars;
        if (m_document == document)
            return;
        // The old document's connections to this guard are dropped before the new one is watched.
        if (m_document)
            disconnect(m_document, nullptr, this, nullptr);
        m_document = document;
        connect(document, &QTextDocument::contentsChange, this,
                [this](int position, int, int added) { documentChanged(position, added); });
    }

private:
    void lineRejected()
    {
        QString hint;
        // The reason comes from whichever of the kit's validators is set.
        if (const auto* text = qobject_cast<const StorableTextValidator*>(m_line->validator()))
            hint = text->takeRefusal();
        else if (const auto* number = qobject_cast<const ColumnNumberValidator*>(m_line->validator()))
            hint = number->refusal();
        // With no reason from a validator, a text already at maxLength means the key was refused
        // for length. kNoMaxLength means no length was set.
        if (hint.isEmpty() && m_line->maxLength() < kNoMaxLength && m_line->text().size() >= m_line->maxLength())
            hint = lengthHint(m_line->maxLength());
        if (!hint.isEmpty())
            showInputHint(m_line, hint);
    }

    // What was just inserted loses the characters the database cannot store
    // and whatever goes past the column's length.
    void documentChanged(int position, int added)
    {
        // m_busy keeps the replacement below from running this again. Deletions add nothing and
        // are ignored.
        if (m_busy || added <= 0 || !m_document)
            return;
        // characterCount includes the document's last paragraph separator, hence the -1; both ends
        // are clamped to this length.
        const int length = m_document->characterCount() - 1;
        QTextCursor cursor(m_document);
        cursor.setPosition(std::min(position, length));
        cursor.setPosition(std::min(position + added, length), QTextCursor::KeepAnchor);
        const QString inserted = cursor.selectedText();
        QString kept;
        QString refused;
        kept.reserve(inserted.size());
        for (qsizetype i = 0; i < inserted.size();) {
            // A surrogate pair is taken as one character, so a character outside the BMP is judged
            // whole.
            const qsizetype width = inserted[i].isHighSurrogate() && i + 1 < inserted.size() ? 2 : 1;
            const QString one = inserted.mid(i, width);
            // Line breaks always pass, since they are stored as line feeds.
            if (isLineBreak(one[0]) || cp1254::firstUnstorable(one).isEmpty())
                kept += one;
            else if (refused.isEmpty())
                refused = one;
            i += width;
        }
        QString hint = refused.isEmpty() ? QString() : unstorableHint(refused);
        // Measures the document without the refused characters against the limit. With maxChars
        // 10, 8 characters before, and 5 inserted of which 1 is refused, length is 13 and 13 - 1 -
        // 10 gives 2, so the last 2 kept characters are chopped.
        const int over = m_maxChars > 0 ? length - int(inserted.size() - kept.size()) - m_maxChars : 0;
        if (over > 0) {
            kept.chop(std::min<qsizetype>(over, kept.size()));
            if (hint.isEmpty())
                hint = lengthHint(m_maxChars);
        }
        // An insertion that loses nothing stays, and no hint is shown.
        if (kept == inserted)
            return;
        m_busy = true;
        // Replaces the selected insertion with what is kept.
        cursor.insertText(kept);
        m_busy = false;
        showInputHint(editor(), hint);
    }

    QPointer<QLineEdit> m_line;
    QPointer<QTextDocument> m_document;
    int m_maxChars = 0;
    bool m_busy = false;
};

bool isOurs(const QValidator* validator)
{
    return qobject_cast<const StorableTextValidator*>(validator)
        || qobject_cast<const ColumnNumberValidator*>(validator);
}

// A validator of the kit's own replaces the one applied before; a window's own validator stays.
bool mayValidate(const QLineEdit* edit)
{
    return !edit->validator() || isOurs(edit->validator());
}

void setOwnValidator(QLineEdit* edit, QValidator* validator)
{
    const QValidator* before = edit->validator();
    edit->setValidator(validator);
    // Only a validator parented to this edit is deleted; one owned elsewhere is left alone.
    if (before && before != validator && before->parent() == edit)
        delete before;
}

void limitLineText(QLineEdit* edit, int maxChars)
{
    // The first call records the edit's own length, and later calls start from it, so an earlier
    // shorter column does not stick. With own 50: column 20 gives 20, and a later column 0 gives
    // 50 again.
    if (!edit->property(OwnMaxLengthProperty).isValid())
        edit->setProperty(OwnMaxLengthProperty, edit->maxLength());
    const int own = edit->property(OwnMaxLengthProperty).toInt();
    edit->setMaxLength(maxChars > 0 ? std::min(own, maxChars) : own);
    // A number validator of the kit's own is replaced by a text one; a window's own validator
    // stays.
    if (mayValidate(edit) && !qobject_cast<const StorableTextValidator*>(edit->validator()))
        setOwnValidator(edit, new StorableTextValidator(edit));
    InputGuard::of(edit)->watchLineEdit(edit);
}

void limitLineNumber(QLineEdit* edit, int precision, int scale)
{
    if (!mayValidate(edit))
        return;
    const auto* before = qobject_cast<const ColumnNumberValidator*>(edit->validator());
    // The same whole digits and decimals keep the validator already in use.
    if (!before || before->wholeDigits() != precision - scale || before->decimals() != scale)
        setOwnValidator(edit, new ColumnNumberValidator(precision, scale, edit));
    InputGuard::of(edit)->watchLineEdit(edit);
}

QTextDocument* documentOf(QWidget* editor)
{
    if (auto* plain = qobject_cast<QPlainTextEdit*>(editor))
        return plain->document();
    // A rich-text box stores markup, where any character can be written as
    // an entity: it is left alone.
    if (auto* rich = qobject_cast<QTextEdit*>(editor); rich && !rich->acceptRichText())
        return rich->document();
    return nullptr;
}

} // namespace

// ---- StorableTextValidator ----

StorableTextValidator::StorableTextValidator(QObject* parent) : QValidator(parent)
{
}

QValidator::State StorableTextValidator::validate(QString& input, int&) const
{
    // validate is const, yet the reason is kept in m_refusal for the hint shown when the input is
    // rejected.
    const QString refused = cp1254::firstUnstorable(input);
    m_refusal = refused.isEmpty() ? QString() : unstorableHint(refused);
    return refused.isEmpty() ? Acceptable : Invalid;
}

// ---- ColumnNumberValidator ----

ColumnNumberValidator::ColumnNumberValidator(int precision, int scale, QObject* parent)
    : QValidator(parent), m_precision(precision), m_scale(scale)
{
}

QValidator::State ColumnNumberValidator::validate(QString& input, int&) const
{
    int whole = 0;
    int decimals = 0;
    bool leading = true;  // leading zeros take no room
    bool afterComma = false;
    // Digits as clerks write them: a sign first, points between thousands,
    // one decimal comma; spaces around. Nothing else (an exponent, a letter)
    // is a number here.
    const QString trimmed = input.trimmed();
    m_notANumber = false;
    // Points are allowed anywhere and never counted, so 1.2.3 passes as three whole digits.
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        const QChar c = trimmed.at(i);
        const bool sign = i == 0 && (c == u'-' || c == u'+');
        if (!sign && c != u',' && c != u'.' && !(c >= u'0' && c <= u'9')) {
            m_notANumber = true;
            return Invalid;
        }
    }
    if (trimmed.count(u',') > 1) {
        m_notANumber = true;
        return Invalid;
    }
    // Counts digits in the untrimmed input: whole digits before the comma, skipping leading zeros,
    // and decimals after it. With scale 2, 0012,50 gives 2 whole digits and 2 decimals.
    for (const QChar c : std::as_const(input)) {
        if (c == u',') {
            afterComma = true;
        } else if (c.isDigit()) {
            if (afterComma) {
                ++decimals;
            } else if (!(leading && c == u'0')) {
                leading = false;
                ++whole;
            }
        }
    }
    // Invalid rather than Intermediate makes the line edit refuse the keystroke and raise
    // inputRejected.
    return whole <= wholeDigits() && decimals <= m_scale ? Acceptable : Invalid;
}

QString ColumnNumberValidator::refusal() const
{
    // A text that is not a number gets a message about the form allowed; otherwise the message
    // states the digit limits.
    if (m_notANumber)
        return m_scale == 0 ? QStringLiteral("Yalnız rakam yazılabilir (binlikler arasında nokta).")
                            : QStringLiteral("Yalnız rakam yazılabilir: binlikler arasında nokta, ondalıktan önce virgül.");
    if (m_scale == 0)
        return QStringLiteral("Bu sayı alana sığmaz: en fazla %1 basamak yazılabilir, ondalık yazılamaz.")
            .arg(wholeDigits());
    return QStringLiteral("Bu sayı alana sığmaz: en fazla %1 tam basamak ve %2 ondalık yazılabilir.")
        .arg(wholeDigits())
        .arg(m_scale);
}

// ---- applying ----

void limitInputToColumn(QWidget* editor, const db::FieldInfo& column)
{
    // Without a column name, there is no column to limit to.
    if (!editor || column.name.isEmpty())
        return;
    const bool text = column.type == db::FieldType::String || column.type == db::FieldType::Memo;
    // A precision of 0 gives no number limit.
    const bool number = (column.type == db::FieldType::Decimal || column.type == db::FieldType::Integer)
                        && column.precision > 0;
    if (qobject_cast<LookupBox*>(editor) || qobject_cast<DateEdit*>(editor))
        return;
    if (auto* memo = qobject_cast<MemoDropDown*>(editor)) {
        // The guard goes on the memo's popup editor, and that editor's document is watched.
        if (text)
            InputGuard::of(memo->popupEditor())->watchDocument(memo->popupEditor()->document(), column.size);
        return;
    }
    if (QTextDocument* document = documentOf(editor)) {
        if (text)
            InputGuard::of(editor)->watchDocument(document, column.size);
        return;
    }
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        // Only an editable combo box has a line edit to limit.
        if (text && box->isEditable() && box->lineEdit())
            limitLineText(box->lineEdit(), column.size);
        return;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        // Text columns get the text limit, number columns the number validator, and other types
        // nothing.
        if (text)
            limitLineText(edit, column.size);
        else if (number)
            limitLineNumber(edit, column.precision, column.scale);
    }
}

void limitToStorableText(QWidget* editor)
{
    if (!editor || qobject_cast<LookupBox*>(editor) || qobject_cast<DateEdit*>(editor))
        return;
    if (QTextDocument* document = documentOf(editor)) {
        // A limit of 0 leaves over at 0 in documentChanged, so only unstorable characters are cut.
        InputGuard::of(editor)->watchDocument(document, 0);
        return;
    }
    QLineEdit* edit = qobject_cast<QLineEdit*>(editor);
    if (auto* box = qobject_cast<QComboBox*>(editor))
        edit = box->isEditable() ? box->lineEdit() : nullptr;
    // Any validator already set, the kit's or a window's, is left alone.
    if (!edit || edit->validator())
        return;
    edit->setValidator(new StorableTextValidator(edit));
    InputGuard::of(edit)->watchLineEdit(edit);
}

void showInputHint(QWidget* editor, const QString& text)
{
    if (!editor || text.isEmpty())
        return;
    // The tooltip opens at the editor's bottom-left corner.
    QToolTip::showText(editor->mapToGlobal(QPoint(0, editor->height())), text, editor);
}

} // namespace kesif::ui
