#pragma once

#include <QLocale>
#include <QString>

class QDate;
class QDateTimeEdit;
class QTime;

namespace kesif {
class Decimal;
}

namespace kesif::ui {

// The program-wide formats: "." between thousands, "," before decimals,
// dates 31.12.2024, times 23:59:58.
class Formats
{
public:
    // Called once by the main window: Turkish is the default locale from then
    // on, and every date and time editor that keeps its built-in format shows
    // dd.MM.yyyy and HH:mm:ss (see applyTo).
    static void applyProgramFormats();
    static QLocale locale();

    static QString dateFormat() { return QStringLiteral("dd.MM.yyyy"); }
    static QString timeFormat() { return QStringLiteral("HH:mm:ss"); }

    static QString date(const QDate& date);
    static QString time(const QTime& time);
    static QString shortTime(const QTime& time);
    // A date as users type it: "31.12.2024", "31122024", "31.12.24" and the
    // other forms of parseTypedDate; false on anything else.
    static bool parseDate(const QString& text, QDate* out);

    // Reads a number as the program writes it: an optional sign, digits with
    // "." between thousands (only where thousands end, "1.234.567"), and one
    // "," before the decimals. "1234,56", "1.234,56", "-5", ",5" are numbers;
    // "1.5", "12.34" (a "." that is no thousands separator) and "1,2,3" are not.
    static bool parseNumber(const QString& text, Decimal* out);
    // Grouped with exactly `decimals` decimals: number(1234.5, 2) is "1.234,50".
    static QString number(const Decimal& value, int decimals);
    // The editing form of a number: no grouping, "," before the decimals,
    // the decimals it has ("1234,5").
    static QString editNumber(const Decimal& value);

    // Sets the program's display format on a date, time or date-time editor.
    static void applyTo(QDateTimeEdit* edit);
    // Gives an editor a display format of its own, which the program's
    // formats then leave alone (a time box of hours and minutes: "HH:mm").
    static void setOwnDisplayFormat(QDateTimeEdit* edit, const QString& format);
};

} // namespace kesif::ui
