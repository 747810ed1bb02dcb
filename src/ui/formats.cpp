/*
 * Holds the program's number, date and time formats and the hook that puts them on date and time
 * editors. applyProgramFormats makes the Turkish locale the default and installs, at most once, an
 * event filter on the application object. The filter sees every object's events, and on a
 * QDateTimeEdit's Polish it replaces a locale short format with the program's formats through
 * applyTo. An editor marked by setOwnDisplayFormat keeps its format. parseNumber turns the
 * grouped, comma-decimal form into a plain dot-decimal string before Decimal::parse.
 */
#include "ui/formats.h"

#include "core/decimal.h"
#include "core/displaypattern.h"
#include "core/typeddate.h"

#include <QApplication>
#include <QDate>
#include <QDateTimeEdit>
#include <QEvent>
#include <QTime>

namespace kesif::ui {

namespace {

// setOwnDisplayFormat sets this property on an editor, and keepsBuiltInFormat reads it.
const char* const OwnFormatProperty = "kesifOwnDisplayFormat";

// Gives every date and time editor the program's format when it is first
// polished, unless the window chose a format of its own.
class DateTimeEditFormatter : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only a QDateTimeEdit's Polish is acted on, and the event is still passed on unchanged.
        if (event->type() == QEvent::Polish) {
            if (auto* edit = qobject_cast<QDateTimeEdit*>(watched); edit && keepsBuiltInFormat(edit))
                Formats::applyTo(edit);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static bool keepsBuiltInFormat(const QDateTimeEdit* edit)
    {
        // A format of the window's own can look like the locale's ("HH:mm").
        if (edit->property(OwnFormatProperty).toBool())
            return false;
        const QLocale locale = edit->locale();
        const QString format = edit->displayFormat();
        // Only a format equal to one of the editor locale's short date, time or date-time formats
        // counts as built in; any other format is taken as the window's choice and kept.
        return format == locale.dateFormat(QLocale::ShortFormat) || format == locale.timeFormat(QLocale::ShortFormat)
            || format == locale.dateTimeFormat(QLocale::ShortFormat);
    }
};

} // namespace

void Formats::applyProgramFormats()
{
    QLocale::setDefault(locale());
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    const QString name = QStringLiteral("kesifDateTimeFormats");
    // The object name marks the installed formatter, so a second call finds it among the
    // application's direct children and adds no second filter. Without a QApplication nothing is
    // installed, though the default locale is already set.
    if (!app || app->findChild<QObject*>(name, Qt::FindDirectChildrenOnly))
        return;
    auto* formatter = new DateTimeEditFormatter(app);
    formatter->setObjectName(name);
    app->installEventFilter(formatter);
}

QLocale Formats::locale()
{
    return QLocale(QLocale::Turkish, QLocale::Turkey);
}

QString Formats::date(const QDate& date)
{
    return DisplayPattern::formatDate(date);
}

QString Formats::time(const QTime& time)
{
    return DisplayPattern::formatTime(time);
}

QString Formats::shortTime(const QTime& time)
{
    return time.toString(QStringLiteral("HH:mm"));
}

bool Formats::parseDate(const QString& text, QDate* out)
{
    const std::optional<QDate> d = parseTypedDate(text);
    if (!d)
        return false;
    *out = *d;
    return true;
}

bool Formats::parseNumber(const QString& text, Decimal* out)
{
    QString t = text.trimmed();
    QString sign;
    // The sign is taken off first so the grouping checks see only digits: "-1.234,5" gives sign
    // "-" and t "1.234,5".
    if (t.startsWith(u'-') || t.startsWith(u'+')) {
        sign = t.left(1);
        t.remove(0, 1);
    }
    const qsizetype comma = t.indexOf(u',');
    if (comma >= 0 && t.indexOf(u',', comma + 1) >= 0)
        return false;
    const QString integer = comma < 0 ? t : t.left(comma);
    const QString fraction = comma < 0 ? QString() : t.mid(comma + 1);
    if (fraction.contains(u'.'))
        return false;
    if (integer.contains(u'.')) {
        // Thousands separators: one to three digits first, then groups of three.
        const QStringList groups = integer.split(u'.');
        // "1.234.567" splits into "1", "234", "567" and passes; "12.34" fails on the two-digit
        // group; ".5" fails on the empty first group.
        if (groups.first().isEmpty() || groups.first().size() > 3)
            return false;
        for (qsizetype i = 1; i < groups.size(); ++i) {
            if (groups.at(i).size() != 3)
                return false;
        }
    }
    // "-1.234,5" becomes "-1234.5", and ",5" becomes ".5"; Decimal::parse then decides whether the
    // digits themselves are valid.
    QString plain = sign + QString(integer).remove(u'.');
    if (comma >= 0)
        plain += u'.' + fraction;
    return Decimal::parse(plain, out);
}

QString Formats::number(const Decimal& value, int decimals)
{
    QString pattern = QStringLiteral(",0");
    // number(x, 2) builds the pattern ",0.00"; decimals of 0 or less leave ",0" with no decimal
    // part.
    if (decimals > 0)
        pattern += u'.' + QString(decimals, u'0');
    return DisplayPattern::format(pattern, value);
}

QString Formats::editNumber(const Decimal& value)
{
    return DisplayPattern::format(QString(), value);
}

void Formats::applyTo(QDateTimeEdit* edit)
{
    const QDateTimeEdit::Sections sections = edit->displayedSections();
    const bool hasDate = sections & QDateTimeEdit::DateSections_Mask;
    const bool hasTime = sections & QDateTimeEdit::TimeSections_Mask;
    // Both kinds of section give "dd.MM.yyyy HH:mm:ss", time sections alone give "HH:mm:ss", and
    // anything else gets the date format.
    if (hasDate && hasTime)
        edit->setDisplayFormat(dateFormat() + u' ' + timeFormat());
    else if (hasTime)
        edit->setDisplayFormat(timeFormat());
    else
        edit->setDisplayFormat(dateFormat());
}

void Formats::setOwnDisplayFormat(QDateTimeEdit* edit, const QString& format)
{
    // The property stays on the editor, so a later Polish leaves this format alone even when it
    // equals a locale short format.
    edit->setProperty(OwnFormatProperty, true);
    edit->setDisplayFormat(format);
}

} // namespace kesif::ui
