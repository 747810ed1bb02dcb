/*
 * Tests how editor widgets are bound to fields of a MemTable or DataSet through FieldBinding, and
 * the number, date and time formats from Formats that they show. A binding fills the widget from
 * the field and writes the typed value back when the edit ends, whether by Return, by the focus
 * leaving or by commitAll; it also refreshes the widget when the stored value changes. describe
 * prints a stored value together with its type, so a string, a number, null and an empty string
 * can be told apart. Depots builds a company database with two warehouse rows for the tests that
 * need a real dataset. initTestCase starts the engine and applies the program formats that the
 * comparisons expect.
 */
#include "core/decimal.h"
#include "db/database.h"
#include "db/dataset.h"
#include "db/memtable.h"
#include "db/query.h"
#include "db/transaction.h"
#include "clicks.h"
#include "testdb.h"
#include "ui/dateedit.h"
#include "ui/enterastab.h"
#include "ui/fieldbinding.h"
#include "ui/formats.h"
#include "ui/lookupbox.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <memory>

using namespace kesif;
using namespace kesif::ui;
using kesif::test::TestDataFolder;

namespace {

// One column of each type the binding tests need; DEPO_ID is the whole-number key used by the
// combo and lookup boxes.
QVector<db::FieldInfo> criteriaFields()
{
    return {{QStringLiteral("AD"), db::FieldType::String, 0, 50},
            {QStringLiteral("KOD"), db::FieldType::String, 0, 50},
            {QStringLiteral("MIKTAR"), db::FieldType::Decimal, 4, 0},
            {QStringLiteral("ADET"), db::FieldType::Integer, 0, 0},
            {QStringLiteral("TARIH"), db::FieldType::Date, 0, 0},
            {QStringLiteral("SAAT"), db::FieldType::Time, 0, 0},
            {QStringLiteral("NOTLAR"), db::FieldType::Memo, 0, 0},
            {QStringLiteral("FLAG"), db::FieldType::String, 0, 5},
            {QStringLiteral("DEPO_ID"), db::FieldType::Integer, 0, 0}};
}

// A stored value with its type, so that "5" and 5 and null and "" differ.
QString describe(const QVariant& v)
{
    // Null is checked first, so a null value prints as null whatever its type.
    if (v.isNull())
        return QStringLiteral("null");
    // Decimal is not a built-in type, so its own toString gives the digits: a typed 1.234,5 prints
    // as decimal 1234.5.
    if (v.typeId() == qMetaTypeId<Decimal>())
        return QStringLiteral("decimal ") + v.value<Decimal>().toString();
    // Other values print their Qt type name, a space and their text, such as qlonglong 42, or
    // QString followed by only a space for an empty string.
    return QString::fromLatin1(v.typeName()) + u' ' + v.toString();
}

// Replaces the whole text and presses Return, which ends the edit; the Backspace empties the box
// even when the new text is empty.
void retype(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

} // namespace

class TestEditors : public QObject
{
    Q_OBJECT

    // A company database with two warehouses, and a list of them.
    struct Depots
    {
        // Declared first, so it is destroyed last, after the dataset, transaction and database
        // that use it.
        TestDataFolder folder;
        std::unique_ptr<db::Database> db;
        std::unique_ptr<db::Transaction> tr;
        std::unique_ptr<db::DataSet> list;

        Depots()
        {
            // A new company database is added to the folder and opened for this object alone.
            db = TestDataFolder::attach(folder.addCompany());
            tr = std::make_unique<db::Transaction>(db.get());
            db::Query::exec(db.get(), tr.get(), QStringLiteral("insert into depo (id, depo_adi) values (1, 'Ana Depo')"));
            db::Query::exec(db.get(), tr.get(),
                            QStringLiteral("insert into depo (id, depo_adi) values (2, 'Yedek Depo')"));
            // The list reads inside the same transaction as the two inserts, so it sees both rows,
            // ordered by id; posts go to DEPO.
            list = std::make_unique<db::DataSet>(db.get(), tr.get());
            list->setSelectSql(QStringLiteral("select * from depo order by id"));
            list->setUpdateTable(QStringLiteral("DEPO"));
            list->open();
        }
    };

private slots:
    // Runs once, before every other test slot.
    void initTestCase()
    {
        TestDataFolder::initEngine();
        // Every date, time and number comparison below assumes the program formats, not the plain
        // locale ones.
        Formats::applyProgramFormats();
    }

    // A dot groups thousands in threes and a comma marks the decimals. A dot anywhere else, a
    // group of other than three digits, a second comma, a bare sign or a letter all fail.
    void parseNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("value");

        QTest::newRow("grouped") << QStringLiteral("1.234,56") << true << QStringLiteral("1234.56");
        QTest::newRow("plain") << QStringLiteral("1234,56") << true << QStringLiteral("1234.56");
        QTest::newRow("negative whole") << QStringLiteral("-5") << true << QStringLiteral("-5");
        QTest::newRow("negative grouped") << QStringLiteral("-1.234.567,5") << true << QStringLiteral("-1234567.5");
        QTest::newRow("plus and spaces") << QStringLiteral(" +7 ") << true << QStringLiteral("7");
        // A leading comma reads as zero whole units: ,5 gives 0.5.
        QTest::newRow("only decimals") << QStringLiteral(",5") << true << QStringLiteral("0.5");
        QTest::newRow("dot not at thousands") << QStringLiteral("1.5") << false << QString();
        QTest::newRow("dot as decimal mark") << QStringLiteral("12.34") << false << QString();
        QTest::newRow("long group") << QStringLiteral("1.2345") << false << QString();
        QTest::newRow("dot in decimals") << QStringLiteral("1,234.5") << false << QString();
        QTest::newRow("two commas") << QStringLiteral("1,2,3") << false << QString();
        QTest::newRow("empty") << QString() << false << QString();
        QTest::newRow("sign only") << QStringLiteral("-") << false << QString();
        QTest::newRow("letters") << QStringLiteral("12a") << false << QString();
    }

    void parseNumber()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(QString, value);

        // -99 is a sentinel: a failed parse must leave the output exactly as it was.
        Decimal d(-99, 0);
        QCOMPARE(Formats::parseNumber(text, &d), ok);
        if (ok)
            QCOMPARE(d.toString(), value);
        else
            QCOMPARE(d, Decimal(-99, 0));
    }

    void programFormats()
    {
        QCOMPARE(Formats::number(Decimal(123456, 2), 2), QStringLiteral("1.234,56"));
        // With no decimals, -1234.5 is rounded to -1.235.
        QCOMPARE(Formats::number(Decimal(-12345, 1), 0), QStringLiteral("-1.235"));
        // A whole number is padded to the three decimals asked for.
        QCOMPARE(Formats::number(Decimal(5, 0), 3), QStringLiteral("5,000"));
        QCOMPARE(Formats::date(QDate(2024, 3, 1)), QStringLiteral("01.03.2024"));
        QCOMPARE(Formats::time(QTime(9, 7, 5)), QStringLiteral("09:07:05"));
        QCOMPARE(Formats::shortTime(QTime(9, 7, 5)), QStringLiteral("09:07"));
        // QLocale() is the Turkish locale here: dot for groups, comma for decimals.
        QCOMPARE(QLocale().toString(1234.5, 'f', 1), QStringLiteral("1.234,5"));

        // Date and time editors take the program's formats unless given their own.
        // (The Turkish locale alone would show 1.03.2024 and 23:59.)
        QDateEdit date(QDate(2024, 3, 1));
        // The text is read only after polishing, which is when the test expects the program
        // formats to be in place.
        date.ensurePolished();
        QCOMPARE(date.text(), QStringLiteral("01.03.2024"));
        QTimeEdit time(QTime(23, 59, 58));
        time.ensurePolished();
        QCOMPARE(time.text(), QStringLiteral("23:59:58"));
        QDateEdit own(QDate(2024, 12, 31));
        // A format set with setDisplayFormat counts as the editor's own and is kept.
        own.setDisplayFormat(QStringLiteral("yyyy"));
        own.ensurePolished();
        QCOMPARE(own.text(), QStringLiteral("2024"));
        // A format of its own that happens to be the locale's short one stays.
        QTimeEdit hoursAndMinutes(QTime(23, 59, 58));
        // setOwnDisplayFormat marks HH:mm as the editor's own, so polishing keeps it even though
        // it is the locale's short time format.
        Formats::setOwnDisplayFormat(&hoursAndMinutes, QStringLiteral("HH:mm"));
        hoursAndMinutes.ensurePolished();
        QCOMPARE(hoursAndMinutes.text(), QStringLiteral("23:59"));
    }

    void lineEditWritesTheField_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("result");

        const QVariant null;
        QTest::newRow("text") << "AD" << null << "" << "Ana Depo" << "QString Ana Depo";
        // Emptying a text field stores an empty string, not null.
        QTest::newRow("text emptied") << "AD" << QVariant(QStringLiteral("x")) << "x" << "" << "QString ";
        // A null field left empty stays null.
        QTest::newRow("null text left empty") << "AD" << null << "" << "" << "null";
        QTest::newRow("grouped number") << "MIKTAR" << QVariant::fromValue(Decimal(12345, 2)) << "123,45"
                                        << "1.234,5" << "decimal 1234.5";
        // An emptied number field becomes null.
        QTest::newRow("number emptied") << "MIKTAR" << QVariant::fromValue(Decimal(5, 0)) << "5" << "" << "null";
        QTest::newRow("whole number") << "ADET" << QVariant(qint64(7)) << "7" << "42" << "qlonglong 42";
        // Text that is not a number in a whole-number column is stored as the string itself.
        QTest::newRow("not a number") << "ADET" << null << "" << "on" << "QString on";
        // A date typed in the program format is stored as a QDate.
        QTest::newRow("date") << "TARIH" << QVariant(QDate(2024, 1, 2)) << "02.01.2024" << "31.12.2024"
                              << "QDate 2024-12-31";
    }

    void lineEditWritesTheField()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, stored);
        QFETCH(QString, shown);
        QFETCH(QString, typed);
        QFETCH(QString, result);

        db::MemTable criteria(criteriaFields());
        criteria.setValue(field, stored);
        QLineEdit edit;
        // bind fills the editor from the field at once, so the text is checked before any typing.
        FieldBinding::bind(&edit, &criteria, field);
        QCOMPARE(edit.text(), shown);

        // Typed and rubbed out first, so that the editor always counts as edited.
        QTest::keyClicks(&edit, QStringLiteral("z"));
        retype(&edit, typed);
        QCOMPARE(describe(criteria.value(field)), result);
    }

    void pendingEditsSurviveOtherWrites()
    {
        db::MemTable criteria(criteriaFields());
        QWidget window;
        auto* name = new QLineEdit(&window);
        auto* code = new QLineEdit(&window);
        FieldBinding::bind(name, &criteria, QStringLiteral("AD"));
        FieldBinding::bind(code, &criteria, QStringLiteral("KOD"));

        // Neither edit is finished; writing one must not wipe the other.
        QTest::keyClicks(name, QStringLiteral("Ana"));
        QTest::keyClicks(code, QStringLiteral("D1"));
        // commitAll writes every bound editor under the window, finished or not.
        FieldBinding::commitAll(&window);
        QCOMPARE(describe(criteria.value(QStringLiteral("AD"))), QStringLiteral("QString Ana"));
        QCOMPARE(describe(criteria.value(QStringLiteral("KOD"))), QStringLiteral("QString D1"));

        // Writing the field refreshes its editor straight away.
        criteria.setValue(QStringLiteral("AD"), QStringLiteral("Yedek"));
        QCOMPARE(name->text(), QStringLiteral("Yedek"));

        // Once an editor is deleted, writing its field must not touch that editor or change the
        // other one's text.
        delete name;
        criteria.setValue(QStringLiteral("AD"), QStringLiteral("bağsız"));
        QCOMPARE(code->text(), QStringLiteral("D1"));
    }

    void checkBox_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("ticked");

        // Only the exact text True ticks the box; lower case, False and null leave it clear.
        QTest::newRow("True") << QVariant(QStringLiteral("True")) << true;
        QTest::newRow("lower case") << QVariant(QStringLiteral("true")) << false;
        QTest::newRow("False") << QVariant(QStringLiteral("False")) << false;
        QTest::newRow("null") << QVariant() << false;
    }

    void checkBox()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, ticked);

        db::MemTable criteria(criteriaFields());
        criteria.setValue(QStringLiteral("FLAG"), stored);
        QCheckBox box;
        FieldBinding::bind(&box, &criteria, QStringLiteral("FLAG"));
        QCOMPARE(box.isChecked(), ticked);
        // Binding alone writes nothing back: the stored value, null included, is unchanged.
        QCOMPARE(describe(criteria.value(QStringLiteral("FLAG"))), describe(stored));

        // Each click stores the text True or False, never a bool; a lower-case or null value
        // becomes True on the first click.
        box.click();
        QCOMPARE(describe(criteria.value(QStringLiteral("FLAG"))),
                 ticked ? QStringLiteral("QString False") : QStringLiteral("QString True"));
        box.click();
        QCOMPARE(describe(criteria.value(QStringLiteral("FLAG"))),
                 ticked ? QStringLiteral("QString True") : QStringLiteral("QString False"));
    }

    void comboBoxes()
    {
        db::MemTable criteria(criteriaFields());

        // An editable list of texts over a whole-number column.
        QComboBox decimals;
        decimals.setEditable(true);
        decimals.addItems({"0", "1", "2", "3", "4", "5", "6"});
        criteria.setValue(QStringLiteral("ADET"), qint64(3));
        FieldBinding::bind(&decimals, &criteria, QStringLiteral("ADET"));
        // With plain text items, the stored 3 selects the item "3", at index 3.
        QCOMPARE(decimals.currentText(), QStringLiteral("3"));
        QCOMPARE(decimals.currentIndex(), 3);
        // Typed text is stored as a whole number, as the column requires.
        retype(decimals.lineEdit(), QStringLiteral("2"));
        QCOMPARE(describe(criteria.value(QStringLiteral("ADET"))), QStringLiteral("qlonglong 2"));

        // A fixed list whose items carry the stored values; the empty one stands
        // for null. Filled after binding: the list selecting its first item by
        // itself must not be stored.
        QComboBox company;
        criteria.setValue(QStringLiteral("DEPO_ID"), qint64(20));
        FieldBinding::bind(&company, &criteria, QStringLiteral("DEPO_ID"));
        company.addItem(QString(), QVariant());
        company.addItem(QStringLiteral("MERKEZ"), 10);
        company.addItem(QStringLiteral("SUBE"), 20);
        // commitAll after filling finds the stored 20 still in place, selecting SUBE and storing
        // it unchanged.
        FieldBinding::commitAll(&company);
        QCOMPARE(describe(criteria.value(QStringLiteral("DEPO_ID"))), QStringLiteral("qlonglong 20"));
        QCOMPARE(company.currentText(), QStringLiteral("SUBE"));
        // Up moves to MERKEZ and stores that item's data as it is, an int rather than a qlonglong.
        QTest::keyClick(&company, Qt::Key_Up);
        QCOMPARE(describe(criteria.value(QStringLiteral("DEPO_ID"))), QStringLiteral("int 10"));
        // The empty item's null data stores null.
        QTest::keyClick(&company, Qt::Key_Up);
        QCOMPARE(describe(criteria.value(QStringLiteral("DEPO_ID"))), QStringLiteral("null"));
    }

    void dateAndTimeEdits()
    {
        db::MemTable criteria(criteriaFields());
        QDateEdit date;
        QTimeEdit time;
        FieldBinding::bind(&date, &criteria, QStringLiteral("TARIH"));
        FieldBinding::bind(&time, &criteria, QStringLiteral("SAAT"));

        // A null date shows as a single space, not as a default date.
        QCOMPARE(date.text(), QStringLiteral(" "));
        // An empty time shows empty, not as midnight.
        QCOMPARE(time.time(), QTime(0, 0));
        QCOMPARE(time.text(), QStringLiteral(" "));
        // Committing the empty boxes stores null, not a default date or midnight.
        FieldBinding::commitAll(&date);
        FieldBinding::commitAll(&time);
        QCOMPARE(describe(criteria.value(QStringLiteral("TARIH"))), QStringLiteral("null"));
        QCOMPARE(describe(criteria.value(QStringLiteral("SAAT"))), QStringLiteral("null"));

        // Return ends each edit and stores the value set in the box.
        date.setDate(QDate(2024, 12, 31));
        QTest::keyClick(&date, Qt::Key_Return);
        time.setTime(QTime(10, 15, 0));
        QTest::keyClick(&time, Qt::Key_Return);
        QCOMPARE(describe(criteria.value(QStringLiteral("TARIH"))), QStringLiteral("QDate 2024-12-31"));
        QCOMPARE(describe(criteria.value(QStringLiteral("SAAT"))), QStringLiteral("QTime 10:15:00.000"));

        // Writing null to the fields empties both boxes again.
        criteria.setValue(QStringLiteral("TARIH"), QVariant());
        QCOMPARE(date.text(), QStringLiteral(" "));
        criteria.setValue(QStringLiteral("SAAT"), QVariant());
        QCOMPARE(time.text(), QStringLiteral(" "));
        // Typed into the empty box, a time is taken.
        Formats::setOwnDisplayFormat(&time, QStringLiteral("HH:mm"));
        time.show();
        // The focus must really arrive: once focused, the empty box shows 00:00, ready for typing.
        QApplication::setActiveWindow(&time);
        time.setFocus();
        QTRY_VERIFY(time.hasFocus());
        QCOMPARE(time.text(), QStringLiteral("00:00"));
        // The digits fill the hours and then the minutes.
        QTest::keyClicks(&time, QStringLiteral("1435"));
        QTest::keyClick(&time, Qt::Key_Return);
        QCOMPARE(describe(criteria.value(QStringLiteral("SAAT"))), QStringLiteral("QTime 14:35:00.000"));
    }

    // A time box of hours and minutes stores no seconds.
    void shortTimeStoresNoSeconds()
    {
        db::MemTable criteria(criteriaFields());
        QTimeEdit time;
        Formats::setOwnDisplayFormat(&time, QStringLiteral("HH:mm"));
        FieldBinding::bind(&time, &criteria, QStringLiteral("SAAT"));
        // 42 seconds are set, but the HH:mm box stores 10:15:00.
        time.setTime(QTime(10, 15, 42));
        QTest::keyClick(&time, Qt::Key_Return);
        QCOMPARE(describe(criteria.value(QStringLiteral("SAAT"))), QStringLiteral("QTime 10:15:00.000"));
    }

    // What typing into a bound date box leaves in the field and the box.
    void dateEditTyping_data()
    {
        QTest::addColumn<QVariant>("stored");  // before typing
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("result");   // the field afterwards
        QTest::addColumn<QString>("shown");    // the box afterwards
        QTest::addColumn<bool>("refused");

        const QVariant empty;
        const QVariant date(QDate(2024, 1, 2));
        QTest::newRow("full date into an empty box") << empty << "05.03.2025" << "QDate 2025-03-05" << "05.03.2025" << false;
        QTest::newRow("over a date") << date << "05.03.2025" << "QDate 2025-03-05" << "05.03.2025" << false;
        QTest::newRow("far year into an empty box") << empty << "15.01.2027" << "QDate 2027-01-15" << "15.01.2027" << false;
        // Eight digits read as day, month and year.
        QTest::newRow("digits only") << date << "15012027" << "QDate 2027-01-15" << "15.01.2027" << false;
        // A one-digit day and month and a two-digit year are accepted: 5.3.25 becomes 2025-03-05.
        QTest::newRow("short forms") << date << "5.3.25" << "QDate 2025-03-05" << "05.03.2025" << false;
        QTest::newRow("emptied") << date << "" << "null" << "" << false;
        // An impossible date is refused: the field keeps its old value and the box keeps the typed
        // text.
        QTest::newRow("31 February refused") << date << "31.02.2027" << "QDate 2024-01-02" << "31.02.2027" << true;
        // Letters are refused in the same way; the empty field stays null.
        QTest::newRow("letters refused") << empty << "yarin" << "null" << "yarin" << true;
    }
    void dateEditTyping()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, typed);
        QFETCH(QString, result);
        QFETCH(QString, shown);
        QFETCH(bool, refused);

        db::MemTable criteria(criteriaFields());
        criteria.setValue(QStringLiteral("TARIH"), stored);
        QWidget window;
        // The program's own date box, followed by a line edit that takes the focus when the edit
        // ends.
        auto* date = new DateEdit(&window);
        auto* next = new QLineEdit(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(date);
        layout->addWidget(next);
        FieldBinding::bind(date, &criteria, QStringLiteral("TARIH"));
        window.show();
        QApplication::setActiveWindow(&window);
        // The window must be active for the focus changes below to happen.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        date->setFocus();
        // Selecting everything first makes the typing replace the whole text.
        date->selectAll();
        QTest::keyClicks(date, typed);
        // The emptied row has nothing to type, so Backspace removes the selected date.
        if (typed.isEmpty())
            QTest::keyClick(date, Qt::Key_Backspace);
        // Nothing is taken while typing.
        QCOMPARE(date->text(), typed);
        QCOMPARE(criteria.value(QStringLiteral("TARIH")), stored);
        next->setFocus();  // the edit ends when the focus leaves
        QTRY_VERIFY(next->hasFocus());
        QCOMPARE(describe(criteria.value(QStringLiteral("TARIH"))), result);
        QCOMPARE(date->text(), shown);
        // A refused text sets the error state and a tooltip; an accepted one leaves both clear.
        QCOMPARE(date->hasError(), refused);
        QCOMPARE(date->toolTip().isEmpty(), !refused);
    }

    void dateEditKeysAndCalendar()
    {
        db::MemTable criteria(criteriaFields());
        DateEdit date;
        // Today is fixed at 13.12.2026, so the empty box's calendar and the short dates give known
        // results.
        date.setToday([] { return QDate(2026, 12, 13); });
        FieldBinding::bind(&date, &criteria, QStringLiteral("TARIH"));
        date.show();

        // An empty box's calendar opens at today; a pick is stored.
        date.showCalendar();
        QCalendarWidget* calendar = date.calendar();
        QVERIFY(calendar);
        QCOMPARE(calendar->selectedDate(), QDate(2026, 12, 13));
        QCOMPARE(calendar->yearShown(), 2026);
        // Activating a date in the popup closes it and stores the date.
        emit calendar->activated(QDate(2026, 12, 20));
        QVERIFY(!date.calendar());
        QCOMPARE(describe(criteria.value(QStringLiteral("TARIH"))), QStringLiteral("QDate 2026-12-20"));
        QCOMPARE(date.text(), QStringLiteral("20.12.2026"));

        // Enter takes what was typed; a date of this year may be typed short.
        date.selectAll();
        // 5.3 takes the year of the fixed today, giving 2026-03-05.
        QTest::keyClicks(&date, QStringLiteral("5.3"));
        QTest::keyClick(&date, Qt::Key_Return);
        QCOMPARE(describe(criteria.value(QStringLiteral("TARIH"))), QStringLiteral("QDate 2026-03-05"));

        // The calendar opens at the box's date.
        QTest::keyClick(&date, Qt::Key_Down, Qt::AltModifier);
        QVERIFY(date.calendar());
        QCOMPARE(date.calendar()->selectedDate(), QDate(2026, 3, 5));
        // Escape closes the calendar without picking a date.
        QTest::keyClick(date.calendar(), Qt::Key_Escape);
        QVERIFY(!date.calendar());

        // Delete empties the box and the field.
        QTest::keyClick(&date, Qt::Key_Delete);
        QVERIFY(date.text().isEmpty());
        QVERIFY(criteria.value(QStringLiteral("TARIH")).isNull());

        // A box that must hold a date refuses to be emptied.
        criteria.setValue(QStringLiteral("TARIH"), QDate(2025, 1, 1));
        // With empty values forbidden, neither Delete nor Backspace and Return can clear the
        // field; it keeps its last date and the box shows an error.
        date.setAllowEmpty(false);
        QTest::keyClick(&date, Qt::Key_Delete);
        date.selectAll();
        QTest::keyClick(&date, Qt::Key_Backspace);
        QTest::keyClick(&date, Qt::Key_Return);
        QVERIFY(date.hasError());
        QCOMPARE(describe(criteria.value(QStringLiteral("TARIH"))), QStringLiteral("QDate 2025-01-01"));
        // The stored value shown again drops the refused text.
        criteria.setValue(QStringLiteral("TARIH"), QDate(2025, 2, 1));
        QVERIFY(!date.hasError());
        QCOMPARE(date.text(), QStringLiteral("01.02.2025"));
    }

    void memoWritesWhenLeft()
    {
        db::MemTable criteria(criteriaFields());
        QWidget window;
        auto* memo = new QPlainTextEdit(&window);
        auto* other = new QLineEdit(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(memo);
        layout->addWidget(other);
        FieldBinding::bind(memo, &criteria, QStringLiteral("NOTLAR"));
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        memo->setFocus();
        // Return inside a memo adds a line break instead of ending the edit.
        QTest::keyClicks(memo, QStringLiteral("not 1"));
        QTest::keyClick(memo, Qt::Key_Return);
        QTest::keyClicks(memo, QStringLiteral("not 2"));
        // Nothing is written while typing.
        QCOMPARE(describe(criteria.value(QStringLiteral("NOTLAR"))), QStringLiteral("null"));
        other->setFocus();
        // Leaving the memo writes all of its lines at once.
        QCOMPARE(describe(criteria.value(QStringLiteral("NOTLAR"))), QStringLiteral("QString not 1\nnot 2"));
    }

    // A multi-line box bound to a text column drops, typed or pasted, the
    // characters the database cannot store and what goes past the column's
    // length; the row then posts as shown.
    void multiLineBoxKeepsToItsColumn_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("shown");
        const QString turkish = QStringLiteral("ğüşıöçĞÜŞİÖÇ €");
        // Turkish letters and the euro sign pass through unchanged.
        QTest::newRow("Turkish letters and euro") << turkish << QString() << turkish;
        // The character outside the code page is dropped from typed text.
        QTest::newRow("outside the code page typed") << QStringLiteral("Ad漢res") << QString() << QStringLiteral("Adres");
        QTest::newRow("pasted lines") << QStringLiteral("A") << QStringLiteral("b漢\nc€") << QStringLiteral("Ab\nc€");
        // 45 typed characters plus 8 pasted would make 53; only 5 of the pasted ones fit the
        // 50-character column.
        QTest::newRow("past the length") << QString(45, u'x') << QStringLiteral("12345678")
                                         << QString(45, u'x') + QStringLiteral("12345");
    }
    void multiLineBoxKeepsToItsColumn()
    {
        QFETCH(QString, typed);
        QFETCH(QString, pasted);
        QFETCH(QString, shown);
        Depots depots;
        QWidget window;
        auto* memo = new QPlainTextEdit(&window);
        auto* other = new QLineEdit(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(memo);
        layout->addWidget(other);
        FieldBinding::bind(memo, depots.list.get(), QStringLiteral("DEPO_KODU"));  // VARCHAR(50)
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        memo->setFocus();
        memo->clear();
        test::typeText(memo, typed);
        if (!pasted.isEmpty())
            test::pasteText(memo, pasted);
        QCOMPARE(memo->toPlainText(), shown);
        // Leaving the box writes the text; after post the field holds exactly what was shown.
        other->setFocus();
        depots.list->post();
        QCOMPARE(depots.list->value(QStringLiteral("DEPO_KODU")).toString(), shown);
    }

    void editorFollowsDatabaseRows()
    {
        Depots depots;
        db::DataSet& list = *depots.list;
        QLineEdit name;
        // The editor is disabled while the dataset is closed, as the end of the test checks.
        FieldBinding::bind(&name, &list, QStringLiteral("DEPO_ADI"))->setDisableWhenReadOnly(true);
        QCOMPARE(name.text(), QStringLiteral("Ana Depo"));
        // Moving to another row refreshes the editor.
        list.next();
        QCOMPARE(name.text(), QStringLiteral("Yedek Depo"));

        // A typed change puts the dataset into Edit; cancel brings back the row's text.
        retype(&name, QStringLiteral("Genel Depo"));
        QCOMPARE(list.state(), db::DataSet::State::Edit);
        list.cancel();
        QCOMPARE(name.text(), QStringLiteral("Yedek Depo"));

        retype(&name, QStringLiteral("Genel Depo"));
        // After post and reopen the editor shows the new name, and the direct query confirms it
        // reached the table.
        list.post();
        list.reopen();
        QCOMPARE(name.text(), QStringLiteral("Genel Depo"));
        QCOMPARE(db::Query::scalar(depots.db.get(), depots.tr.get(),
                                   QStringLiteral("select depo_adi from depo where id = 2"))
                     .toString(),
                 QStringLiteral("Genel Depo"));

        QVERIFY(name.isEnabled());
        // Closing the dataset clears and disables the editor; reopening enables it again on the
        // first row.
        list.close();
        QVERIFY(!name.isEnabled());
        QCOMPARE(name.text(), QString());
        list.open();
        QVERIFY(name.isEnabled());
        QCOMPARE(name.text(), QStringLiteral("Ana Depo"));
    }

    void lookupBox()
    {
        Depots depots;
        db::DataSet& list = *depots.list;
        db::MemTable settings(criteriaFields());
        settings.setValue(QStringLiteral("DEPO_ID"), qint64(2));

        LookupBox box;
        // The box is filled from the rows of list, keyed by ID and showing DEPO_ADI.
        box.setListSource(&list, QStringLiteral("ID"), QStringLiteral("DEPO_ADI"));
        // The box writes the key into DEPO_ID of settings; the stored key 2 selects Yedek Depo.
        box.bind(&settings, QStringLiteral("DEPO_ID"));
        QCOMPARE(box.count(), 2);
        QCOMPARE(box.currentText(), QStringLiteral("Yedek Depo"));
        QCOMPARE(box.keyValue().toInt(), 2);

        QSignalSpy changed(&box, &LookupBox::keyChanged);
        QTest::keyClick(&box, Qt::Key_Up);
        QCOMPARE(describe(settings.value(QStringLiteral("DEPO_ID"))), QStringLiteral("qlonglong 1"));
        QCOMPARE(box.currentText(), QStringLiteral("Ana Depo"));
        // Delete stores null and leaves no row selected.
        QTest::keyClick(&box, Qt::Key_Delete);
        QCOMPARE(describe(settings.value(QStringLiteral("DEPO_ID"))), QStringLiteral("null"));
        QCOMPARE(box.currentIndex(), -1);
        // keyChanged fired once for each change the user made: the move up and the Delete.
        QCOMPARE(changed.count(), 2);

        // A key that is not in the list is kept, shown empty.
        settings.setValue(QStringLiteral("DEPO_ID"), qint64(99));
        QCOMPARE(box.keyValue().toInt(), 99);
        QCOMPARE(box.currentIndex(), -1);

        // The list follows its dataset.
        list.append();
        list.setValue(QStringLiteral("ID"), qint64(3));
        list.setValue(QStringLiteral("DEPO_ADI"), QStringLiteral("Şube Depo"));
        list.post();
        QCOMPARE(box.count(), 3);
        settings.setValue(QStringLiteral("DEPO_ID"), qint64(3));
        QCOMPARE(box.currentText(), QStringLiteral("Şube Depo"));

        // Typing picks the row by its text, whatever the letter case.
        box.setTextEditable(true);
        QCOMPARE(box.currentText(), QStringLiteral("Şube Depo"));
        retype(box.lineEdit(), QStringLiteral("yedek depo"));
        QCOMPARE(describe(settings.value(QStringLiteral("DEPO_ID"))), QStringLiteral("qlonglong 2"));
        QCOMPARE(box.currentText(), QStringLiteral("Yedek Depo"));
        // A text that matches no row changes nothing, and the box shows the current row again.
        retype(box.lineEdit(), QStringLiteral("yok boyle"));
        QCOMPARE(describe(settings.value(QStringLiteral("DEPO_ID"))), QStringLiteral("qlonglong 2"));
        QCOMPARE(box.currentText(), QStringLiteral("Yedek Depo"));
    }

    void enterActsAsTab()
    {
        QWidget window;
        auto* first = new QLineEdit(&window);
        auto* check = new QCheckBox(&window);
        auto* memo = new QPlainTextEdit(&window);
        auto* keeps = new QLineEdit(&window);
        // A widget carrying KeepsEnterProperty gets Enter itself instead of passing the focus on.
        keeps->setProperty(EnterAsTab::KeepsEnterProperty, true);
        auto* button = new QPushButton(QStringLiteral("Tamam"), &window);
        auto* layout = new QVBoxLayout(&window);
        for (QWidget* w : {static_cast<QWidget*>(first), static_cast<QWidget*>(check), static_cast<QWidget*>(memo),
                           static_cast<QWidget*>(keeps), static_cast<QWidget*>(button)})
            layout->addWidget(w);
        EnterAsTab::install(&window);
        // A second install must not make one Enter move the focus two steps.
        EnterAsTab::install(&window);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        // Enter always goes to whichever widget has the focus at that moment.
        const auto enter = [](Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, modifiers);
        };
        first->setFocus();
        enter();
        QCOMPARE(QApplication::focusWidget(), check);
        // Shift with Enter moves the focus back.
        enter(Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), first);
        // From the first edit, two Enters pass the check box and reach the memo.
        enter();
        enter();
        QCOMPARE(QApplication::focusWidget(), memo);
        // In the memo, Enter stays put and adds a line break.
        enter();
        QCOMPARE(QApplication::focusWidget(), memo);
        QCOMPARE(memo->toPlainText(), QStringLiteral("\n"));

        QSignalSpy returned(keeps, &QLineEdit::returnPressed);
        keeps->setFocus();
        // The marked edit keeps the focus and emits returnPressed once.
        enter();
        QCOMPARE(QApplication::focusWidget(), keeps);
        QCOMPARE(returned.count(), 1);

        QSignalSpy clicked(button, &QPushButton::clicked);
        button->setFocus();
        // A focused button is clicked by Enter rather than skipped.
        enter();
        QCOMPARE(clicked.count(), 1);
    }
};

// Creates the application the widgets need, then runs the test slots in the order they are
// declared.
QTEST_MAIN(TestEditors)
#include "tst_editors.moc"
