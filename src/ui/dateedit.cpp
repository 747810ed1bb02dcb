/*
 * Implements the date box declared in dateedit.h: typed text stays untouched until acceptInput
 * parses it with parseTypedDate against the m_today function, then either stores it through
 * setDate or keeps the text and marks it with the error style and tool tip. setDate is the one
 * place that sets the stored date, the shown text and the error state together. The calendar popup
 * is built on the first showCalendar and reused after that. A date picked there goes through pick,
 * which hides the popup and emits dateEdited only when the date changed.
 */
#include "ui/dateedit.h"

#include "core/typeddate.h"
#include "ui/formats.h"

#include <QAction>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>

namespace kesif::ui {

namespace {

// A small calendar sheet for the drop-down button.
QIcon calendarIcon(const QPalette& palette)
{
    // Drawn once with the palette the box has at construction, so the icon takes its text and base
    // colours from that moment.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    const QColor ink = palette.color(QPalette::Text);
    p.setPen(ink);
    p.setBrush(palette.color(QPalette::Base));
    p.drawRect(1, 2, 13, 12);
    // The filled strip across the top of the sheet, 14 by 3 pixels.
    p.fillRect(1, 2, 14, 3, ink);
    // Two rows of three 2x2 dots, at x = 3, 7, 11 and y = 7, 10, stand for the days.
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 3; ++col)
            p.fillRect(3 + col * 4, 7 + row * 3, 2, 2, ink);
    }
    return QIcon(pixmap);
}

// Set as the box's whole style sheet by setError, and cleared to an empty sheet, so it replaces
// any other sheet set on the box.
const QString kErrorStyle = QStringLiteral("QLineEdit { border: 2px solid #d00000; background: #fff0f0; }");

} // namespace

DateEdit::DateEdit(QWidget* parent) : QLineEdit(parent), m_today([] { return QDate::currentDate(); })
{
    // Ten characters are exactly dd.MM.yyyy.
    setMaxLength(10);
    setPlaceholderText(QString());
    QAction* drop = addAction(calendarIcon(palette()), QLineEdit::TrailingPosition);
    drop->setObjectName(QStringLiteral("calendarButton"));
    drop->setToolTip(QStringLiteral("Takvim (Alt+Aşağı)"));
    connect(drop, &QAction::triggered, this, &DateEdit::showCalendar);
    // Fixing a refused text starts afresh.
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (m_error)
            setError(false);
    });
    // Room for the widest date plus a spare digit, and 40 pixels for the trailing calendar action.
    const int width = fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 40;
    setMinimumWidth(width);
}

void DateEdit::setToday(std::function<QDate()> today)
{
    // An empty function falls back to the current date, so m_today can always be called.
    m_today = today ? std::move(today) : [] { return QDate::currentDate(); };
}

void DateEdit::setDate(const QDate& date)
{
    // An invalid date is stored as a null QDate, so date() reports an empty box.
    m_date = date.isValid() ? date : QDate();
    setText(m_date.isValid() ? Formats::date(m_date) : QString());
    setError(false);
}

void DateEdit::setError(bool on, const QString& text)
{
    m_error = on;
    setStyleSheet(on ? kErrorStyle : QString());
    setToolTip(on ? text : QString());
}

bool DateEdit::acceptInput()
{
    const QString typed = text().trimmed();
    QDate accepted;
    if (typed.isEmpty()) {
        // An allowed empty leaves accepted null, so setDate below empties the box.
        if (!m_allowEmpty) {
            setError(true, QStringLiteral("Tarih boş bırakılamaz."));
            return false;
        }
    } else {
        const std::optional<QDate> parsed = parseTypedDate(typed, m_today());
        if (!parsed) {
            setError(true, QStringLiteral("\"%1\" geçerli bir tarih değil. Örnek: 31.12.2024").arg(typed));
            return false;
        }
        accepted = *parsed;
    }
    // Compared before setDate overwrites m_date. Retyping the same date reformats the text but
    // emits nothing.
    const bool changed = accepted != m_date;
    setDate(accepted);
    if (changed)
        emit dateEdited(m_date);
    return true;
}

void DateEdit::pick(const QDate& date)
{
    if (m_popup)
        m_popup->hide();
    setFocus(Qt::PopupFocusReason);
    const bool changed = date != m_date;
    setDate(date);
    if (changed)
        emit dateEdited(m_date);
}

QCalendarWidget* DateEdit::calendar() const
{
    // A popup that is built but hidden gives null.
    return m_popup && m_popup->isVisible() ? m_calendar : nullptr;
}

void DateEdit::showCalendar()
{
    if (isReadOnly() || !isEnabled())
        return;
    if (!m_popup) {
        // A child of the box, so a grid's editor stays open while it is down.
        m_popup = new QWidget(this, Qt::Popup);
        m_popup->setObjectName(QStringLiteral("calendarPopup"));
        m_calendar = new QCalendarWidget(m_popup);
        m_calendar->setObjectName(QStringLiteral("calendar"));
        m_calendar->setLocale(Formats::locale());
        m_calendar->setFirstDayOfWeek(Qt::Monday);
        m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        auto* layout = new QVBoxLayout(m_popup);
        layout->setContentsMargins(1, 1, 1, 1);
        layout->addWidget(m_calendar);
        connect(m_calendar, &QCalendarWidget::activated, this, &DateEdit::pick);
        connect(m_calendar, &QCalendarWidget::clicked, this, &DateEdit::pick);
    }
    // A date typed but not yet accepted is where the user looks.
    QDate shown = m_date;
    if (const std::optional<QDate> typed = parseTypedDate(text(), m_today()))
        shown = *typed;
    if (!shown.isValid())
        shown = m_today();
    m_calendar->setSelectedDate(shown);
    m_calendar->setCurrentPage(shown.year(), shown.month());
    m_popup->adjustSize();
    QPoint pos = mapToGlobal(QPoint(0, height()));
    if (const QScreen* s = screen()) {
        const QRect area = s->availableGeometry();
        // Opens above the box when it would run past the bottom of the screen.
        if (pos.y() + m_popup->height() > area.bottom())
            pos.setY(mapToGlobal(QPoint(0, 0)).y() - m_popup->height());
        // std::max keeps the clamp bounds ordered when the popup is wider than the screen area.
        pos.setX(std::clamp(pos.x(), area.left(), std::max(area.left(), area.right() - m_popup->width())));
    }
    m_popup->move(pos);
    m_popup->show();
    m_calendar->setFocus(Qt::PopupFocusReason);
}

void DateEdit::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if ((key == Qt::Key_Down && (event->modifiers() & Qt::AltModifier)) || key == Qt::Key_F4) {
        showCalendar();
        event->accept();
        return;
    }
    // Clears and accepts at once, so dateEdited fires when a date was there.
    if (key == Qt::Key_Delete && m_allowEmpty && !isReadOnly()) {
        clear();
        acceptInput();
        event->accept();
        return;
    }
    // After acceptance the key still goes on to QLineEdit's own handling.
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        acceptInput();
    QLineEdit::keyPressEvent(event);
}

void DateEdit::focusOutEvent(QFocusEvent* event)
{
    // The calendar dropping down takes the focus without ending the edit.
    if (event->reason() != Qt::PopupFocusReason)
        acceptInput();
    QLineEdit::focusOutEvent(event);
}

} // namespace kesif::ui
