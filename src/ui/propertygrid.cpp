/*
 * Builds a scrolling grid of caption and editor pairs, one per PropertyRow, with each editor bound
 * to its field through FieldBinding. setRows creates and binds the widgets, setDataSet rebinds the
 * same editors to another dataset, and setChoices refills a combo and refreshes its binding. The
 * grid filters each editor's focus widget so that Enter acts as Tab. MemoDropDown keeps its text
 * in m_text, which the popup edits live. On closing it either keeps that text or restores the
 * snapshot taken at opening, then emits editingFinished, which the grid wires to commit the
 * binding.
 */
#include "ui/propertygrid.h"

#include "db/dataset.h"
#include "ui/fieldbinding.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kesif::ui {

namespace {

bool isEnterKey(const QKeyEvent* event)
{
    // Enter held with Ctrl, Alt or Meta passes through untouched; Shift+Enter still counts as
    // Enter.
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

// The widget that takes the focus for an editor.
QWidget* focusTarget(QWidget* editor)
{
    // MemoDropDown proxies its focus to its line edit, so the filter and setFocus must go to that
    // line rather than to the container.
    return editor->focusProxy() ? editor->focusProxy() : editor;
}

} // namespace

// ---- MemoDropDown ----

MemoDropDown::MemoDropDown(QWidget* parent)
    : QWidget(parent)
    , m_line(new QLineEdit(this))
    , m_button(new QToolButton(this))
    , m_popup(new QFrame(this, Qt::Popup))
    , m_editor(new QPlainTextEdit(m_popup))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_line, 1);
    layout->addWidget(m_button);
    m_line->setReadOnly(true);
    m_line->setFrame(false);
    // Watches the line for F4 and Alt+Up/Down, the keys that open the popup.
    m_line->installEventFilter(this);
    setFocusProxy(m_line);
    m_button->setArrowType(Qt::DownArrow);
    // The button never takes the focus, so a click leaves it on the line and Tab does not stop on
    // the button.
    m_button->setFocusPolicy(Qt::NoFocus);
    connect(m_button, &QToolButton::clicked, this, &MemoDropDown::showPopup);

    m_popup->setFrameShape(QFrame::Box);
    auto* popupLayout = new QVBoxLayout(m_popup);
    popupLayout->setContentsMargins(1, 1, 1, 1);
    popupLayout->addWidget(m_editor);
    m_editor->installEventFilter(this);
    // The editor is watched for Esc and Ctrl+Enter, the popup for its Hide event, which a click
    // outside causes.
    m_popup->installEventFilter(this);
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] {
        // Text loaded while closing, or while the popup is hidden, is not reported as an edit by
        // the user.
        if (!m_finishing && isPopupVisible()) {
            m_text = m_editor->toPlainText();
            showLine();
            emit textEdited();
        }
    });
}

MemoDropDown::~MemoDropDown()
{
    // Detaches the filter before the child popup is torn down, so its hiding at that point does
    // not run finish.
    m_popup->removeEventFilter(this);
}

void MemoDropDown::setText(const QString& text)
{
    m_text = text;
    showLine();
}

void MemoDropDown::showLine()
{
    QString flat = m_text;
    // Replaces "\r\n" first so a Windows line break becomes one space, not two: "a\r\nb" shows as
    // "a b".
    flat.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\n', u' ');
    m_line->setText(flat);
    // Keeps the start of a long text in view.
    m_line->setCursorPosition(0);
}

bool MemoDropDown::isPopupVisible() const
{
    return m_popup->isVisible();
}

void MemoDropDown::showPopup()
{
    // Reopening would overwrite the snapshot with text already edited, losing what Esc restores.
    if (isPopupVisible())
        return;
    // This snapshot is what Esc puts back.
    m_textBefore = m_text;
    {
        // Loading the text must not look like typing, so textChanged stays silent here.
        const QSignalBlocker blocker(m_editor);
        m_editor->setPlainText(m_text);
    }
    // At least 250 wide: a 180-pixel row gets a 250 by 120 drop-down.
    m_popup->resize(std::max(width(), 250), 120);
    // The popup is a top-level window, so it is placed in global coordinates just below the
    // widget.
    m_popup->move(mapToGlobal(QPoint(0, height())));
    m_popup->show();
    m_editor->setFocus(Qt::PopupFocusReason);
    m_editor->moveCursor(QTextCursor::End);
}

void MemoDropDown::hidePopup(bool accept)
{
    if (isPopupVisible())
        finish(accept);
}

void MemoDropDown::finish(bool accept)
{
    // hide() below fires the popup's Hide event, whose filter calls finish(true). The flag makes
    // that nested call do nothing, so a cancel is not turned into an accept.
    if (m_finishing)
        return;
    m_finishing = true;
    // A cancel with no change emits nothing. Otherwise the restored text is announced so the
    // binding sees the old value again.
    if (!accept && m_text != m_textBefore) {
        m_text = m_textBefore;
        showLine();
        emit textEdited();
    }
    m_popup->hide();
    m_finishing = false;
    // Focus returns to the line so Tab and Enter keep moving through the grid.
    m_line->setFocus(Qt::PopupFocusReason);
    // Emitted on every close, whether accepted or not.
    emit editingFinished();
}

bool MemoDropDown::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_popup && event->type() == QEvent::Hide) {
        // Closed from outside (a click elsewhere): what was typed stays.
        finish(true);
    } else if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == m_line) {
            const bool alt = key->modifiers() & Qt::AltModifier;
            // Opening consumes the key so the line edit never sees it.
            if (key->key() == Qt::Key_F4 || (alt && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up))) {
                showPopup();
                return true;
            }
        } else if (watched == m_editor) {
            if (key->key() == Qt::Key_Escape) {
                finish(false);
                return true;
            }
            // Plain Enter is not caught here, so the editor inserts a line break; only Ctrl+Enter
            // accepts.
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                && (key->modifiers() & Qt::ControlModifier)) {
                finish(true);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- PropertyGrid ----

PropertyGrid::PropertyGrid(QWidget* parent) : QScrollArea(parent)
{
    // The body follows the viewport's width, so the editor column stretches with the grid.
    setWidgetResizable(true);
    // The rows take the focus, not the frame around them.
    setFocusPolicy(Qt::NoFocus);
}

void PropertyGrid::setRows(const QList<PropertyRow>& rows)
{
    // Deletes the previous body with all its editors, which is why the pointer list is cleared
    // too.
    delete takeWidget();
    m_rows = rows;
    m_editors.clear();

    auto* body = new QWidget;
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    auto* cells = new QWidget(body);
    bodyLayout->addWidget(cells);
    // The stretch below the cells keeps the rows packed at the top.
    bodyLayout->addStretch();
    // The gaps between the cells show the dark background as grid lines.
    cells->setAutoFillBackground(true);
    // Cells sit 1 pixel apart on this darker role, and the gaps draw the grid lines.
    cells->setBackgroundRole(QPalette::Mid);
    auto* layout = new QGridLayout(cells);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(1);
    for (int i = 0; i < m_rows.size(); ++i) {
        auto* caption = new QLabel(m_rows[i].caption, cells);
        caption->setAutoFillBackground(true);
        caption->setBackgroundRole(QPalette::Button);
        caption->setContentsMargins(4, 0, 8, 0);
        QWidget* editor = createEditor(m_rows[i]);
        editor->setParent(cells);
        editor->setAutoFillBackground(true);
        editor->setBackgroundRole(QPalette::Base);
        // Named after the field, e.g. "row_price" for field "price".
        editor->setObjectName(QStringLiteral("row_") + m_rows[i].field);
        // Lets the grid's filter turn Enter into Tab for this editor.
        focusTarget(editor)->installEventFilter(this);
        layout->addWidget(caption, i, 0);
        layout->addWidget(editor, i, 1);
        m_editors.append(editor);
        // bindEditor reads m_editors[i], so the append must come first.
        bindEditor(i);
    }
    layout->setColumnStretch(1, 1);
    setWidget(body);
}

QWidget* PropertyGrid::createEditor(const PropertyRow& row)
{
    switch (row.kind) {
    case Kind::Password: {
        auto* edit = new QLineEdit;
        edit->setFrame(false);
        edit->setEchoMode(QLineEdit::Password);
        return edit;
    }
    case Kind::Check:
        return new QCheckBox;
    case Kind::Choice: {
        auto* box = new QComboBox;
        box->setFrame(false);
        return box;
    }
    case Kind::Masked: {
        auto* edit = new QLineEdit;
        edit->setFrame(false);
        edit->setInputMask(row.inputMask);
        return edit;
    }
    case Kind::Memo:
        return new MemoDropDown;
    case Kind::ReadOnly: {
        auto* edit = new QLineEdit;
        edit->setFrame(false);
        edit->setReadOnly(true);
        // With no focus policy, Tab and Enter skip the read-only row.
        edit->setFocusPolicy(Qt::NoFocus);
        QPalette grey = edit->palette();
        grey.setColor(QPalette::Base, grey.color(QPalette::Window));
        // Window's colour as base and the disabled text colour make the read-only row look greyed.
        grey.setColor(QPalette::Text, grey.color(QPalette::Disabled, QPalette::Text));
        edit->setPalette(grey);
        return edit;
    }
    // Text, and any kind the switch does not return for, gets a plain frameless line edit below.
    case Kind::Text:
        break;
    }
    auto* edit = new QLineEdit;
    edit->setFrame(false);
    return edit;
}

void PropertyGrid::fillChoices(int row)
{
    // value() gives null past the end, and qobject_cast gives null for a non-combo row; both leave
    // the row untouched.
    auto* box = qobject_cast<QComboBox*>(m_editors.value(row));
    if (!box)
        return;
    // Clearing and refilling must not reach the binding as a choice by the user.
    const QSignalBlocker blocker(box);
    box->clear();
    // Each entry's stored value becomes the item data behind its shown text.
    for (const auto& [value, text] : m_rows[row].choices)
        box->addItem(text, value);
}

void PropertyGrid::bindEditor(int row)
{
    QWidget* editor = m_editors[row];
    const QString& field = m_rows[row].field;
    // May be null before a dataset is set; every row is still bound, and setDataSet rebinds later.
    db::DataSet* ds = m_dataSet;
    switch (m_rows[row].kind) {
    case Kind::Check:
        FieldBinding::bind(static_cast<QCheckBox*>(editor), ds, field);
        break;
    case Kind::Choice:
        // The entries go in before binding, so the binding can find the current value among them.
        fillChoices(row);
        FieldBinding::bind(static_cast<QComboBox*>(editor), ds, field);
        break;
    case Kind::Memo: {
        auto* memo = static_cast<MemoDropDown*>(editor);
        // A memo has no stock binding, so the getter and setter go through its text. textEdited
        // marks the field edited and editingFinished commits it.
        FieldBinding* b = FieldBinding::bindCustom(
            memo, ds, field, [memo] { return QVariant(memo->text()); },
            [memo](const QVariant& v) { memo->setText(FieldBinding::displayText(v)); });
        connect(memo, &MemoDropDown::textEdited, b, &FieldBinding::markEdited);
        connect(memo, &MemoDropDown::editingFinished, b, &FieldBinding::commitFromEditor);
        break;
    }
    case Kind::Text:
    case Kind::Password:
    case Kind::Masked:
    case Kind::ReadOnly:
        FieldBinding::bind(static_cast<QLineEdit*>(editor), ds, field);
        break;
    }
}

void PropertyGrid::setChoices(const QString& field, const QList<QPair<QVariant, QString>>& choices)
{
    // The lookup ignores case; a field shown by no row is ignored.
    const int row = rowOf(field);
    if (row < 0)
        return;
    m_rows[row].choices = choices;
    fillChoices(row);
    // Makes the combo show the current value against the new entries.
    if (FieldBinding* b = FieldBinding::bindingOf(m_editors[row]))
        b->refresh();
}

void PropertyGrid::setDataSet(db::DataSet* dataSet)
{
    m_dataSet = dataSet;
    for (int i = 0; i < m_editors.size(); ++i)
        bindEditor(i);
}

int PropertyGrid::rowOf(const QString& field) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        // The first row whose field matches, ignoring case, wins: "Price" finds row "price".
        if (m_rows[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QWidget* PropertyGrid::editorAt(int row) const
{
    // value() returns null for -1 or an index past the end, so editorFor of an unknown field gives
    // null.
    return m_editors.value(row);
}

void PropertyGrid::editRow(int row)
{
    QWidget* editor = editorAt(row);
    if (!editor || m_rows[row].kind == Kind::ReadOnly)
        return;
    // Scrolls the grid until the editor is in view.
    ensureWidgetVisible(editor);
    // The Tab reason makes a line edit select its text, ready to be overtyped.
    focusTarget(editor)->setFocus(Qt::TabFocusReason);
}

void PropertyGrid::commit()
{
    for (QWidget* editor : std::as_const(m_editors)) {
        // Closing the popup accepts what was typed and runs the memo's own commit before the
        // binding is committed.
        if (auto* memo = qobject_cast<MemoDropDown*>(editor))
            memo->hidePopup(true);
        if (FieldBinding* b = FieldBinding::bindingOf(editor))
            b->commit();
    }
}

bool PropertyGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && isEnterKey(static_cast<QKeyEvent*>(event))) {
        // Enter moves on as Tab does: to the next row that takes the focus.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        // The Tab press goes to the same widget, which moves the focus on as it would for a real
        // Tab.
        QApplication::sendEvent(watched, &tab);
        return true;
    }
    return QScrollArea::eventFilter(watched, event);
}

} // namespace kesif::ui
