#pragma once

#include <QDate>
#include <QLineEdit>

#include <functional>

class QCalendarWidget;

namespace kesif::ui {

// The program's date box: a line edit that takes a date as the user types it
// (31.12.2024, 31122024, 31.12.24, 5.3 and the like, see parseTypedDate) and
// a button that drops down a calendar.
//
// The typed text stays as typed until the edit ends (Enter, Tab, the focus
// leaving the box). Then a date is shown as dd.MM.yyyy and becomes the box's
// date; empty text empties the box where empty is allowed; anything else is
// refused: the box keeps the text, shows a red frame and says why in its
// tool tip, and date() keeps the last accepted date. Delete empties a box
// that may be empty. The calendar opens at the box's date, or at today when
// the box is empty.
class DateEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);

    // The accepted date; null while the box is empty.
    QDate date() const { return m_date; }
    // Shows a date (null: empty) and drops any refused text; no signal.
    void setDate(const QDate& date);

    void setAllowEmpty(bool on) { m_allowEmpty = on; }
    bool allowEmpty() const { return m_allowEmpty; }

    // Where "today" comes from: partial dates (5.3) take its year, the
    // calendar of an empty box opens there. QDate::currentDate by default.
    void setToday(std::function<QDate()> today);

    // Ends the edit: accepts the text or refuses it as above. True when the
    // box now holds an accepted date or an allowed empty. Emits dateEdited
    // when the accepted date changed.
    bool acceptInput();
    // The text last refused is still shown.
    bool hasError() const { return m_error; }

    void showCalendar();
    // The calendar while it is dropped down, otherwise null.
    QCalendarWidget* calendar() const;

signals:
    // The user changed the date: by typing and ending the edit, by the
    // calendar or by Delete.
    void dateEdited(const QDate& date);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void setError(bool on, const QString& text = {});
    void pick(const QDate& date);

    QDate m_date;
    bool m_allowEmpty = true;
    bool m_error = false;
    std::function<QDate()> m_today;
    QWidget* m_popup = nullptr;
    QCalendarWidget* m_calendar = nullptr;
};

} // namespace kesif::ui
