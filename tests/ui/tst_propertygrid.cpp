/*
 * Drives a PropertyGrid by keyboard against a test database. Each test opens the registry
 * database, adds two firma_tanim rows in one transaction and opens a DataSet over one table. It
 * shows the grid in an active window and appends a record. It then types into the row editors with
 * key events, calls commit on the grid, posts the dataset and reads the stored columns back with
 * SQL. Along the way it checks which editor takes focus after Tab and Return, how check, choice,
 * mask and memo editors turn keystrokes into stored values, and that the editors follow the
 * dataset when it moves or reopens.
 */
#include "db/database.h"
#include "db/dataset.h"
#include "db/query.h"
#include "db/transaction.h"
#include "testdb.h"
#include "ui/propertygrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace kesif;
using namespace kesif::ui;
using kesif::test::TestDataFolder;
using Kind = PropertyRow::Kind;

namespace {

// Sets only caption, field and kind; extra members such as choices or inputMask are filled in by
// the caller afterwards.
PropertyRow row(const QString& caption, const QString& field, Kind kind)
{
    PropertyRow r;
    r.caption = caption;
    r.field = field;
    r.kind = kind;
    return r;
}

} // namespace

class TestPropertyGrid : public QObject
{
    Q_OBJECT

    // The company registry with two companies, a dataset over one of its
    // tables, and a shown window holding the grid.
    struct Fixture
    {
        // Members are built in declaration order and destroyed in reverse, so the database opens
        // after the folder exists and closes after the transaction and dataset are gone.
        TestDataFolder folder;
        db::Database db;
        std::unique_ptr<db::Transaction> tr;
        std::unique_ptr<db::DataSet> table;
        QWidget window;
        // The grid is owned by window through its Qt parent, so it is deleted with window, before
        // the dataset it shows.
        PropertyGrid* grid = new PropertyGrid(&window);

        explicit Fixture(const QString& tableName)
        {
            db.setName(folder.registryPath());
            db.setUser(QString::fromLatin1(TestDataFolder::user()));
            db.setPassword(QString::fromLatin1(TestDataFolder::password()));
            // The database must be open before the transaction below is created on it.
            db.open();
            tr = std::make_unique<db::Transaction>(&db);
            // Both companies get their ids from the generator, MERKEZ first, so ordering by id
            // puts SUBE after MERKEZ.
            for (const char* code : {"MERKEZ", "SUBE"})
                exec(QStringLiteral("insert into firma_tanim (id, firma_kodu) values (gen_id(gen_firma_tanim_id, 1), '%1')")
                         .arg(QLatin1String(code)));
            table = std::make_unique<db::DataSet>(&db, tr.get());
            // Ordering by id makes first() land on the earliest row, which companyRows relies on.
            table->setSelectSql(QStringLiteral("select * from %1 order by id").arg(tableName));
            table->setUpdateTable(tableName.toUpper());
            // The same generator is set whichever table the fixture opens.
            table->setGenerator(QStringLiteral("GEN_FIRMA_TANIM_ID"));
            table->open();
            (new QVBoxLayout(&window))->addWidget(grid);
        }

        void exec(const QString& sql) { db::Query::exec(&db, tr.get(), sql); }
        QVariant scalar(const QString& sql) { return db::Query::scalar(&db, tr.get(), sql); }

        // Waits for activation, because QApplication::focusWidget, which key() sends to, is only
        // set for the active window.
        bool show()
        {
            window.show();
            window.activateWindow();
            return QTest::qWaitForWindowActive(&window);
        }

        // Some editors hand focus to a child through focusProxy, so comparisons against
        // focusWidget need that proxy.
        QWidget* focusOf(const QString& field) const
        {
            QWidget* editor = grid->editorFor(field);
            return editor && editor->focusProxy() ? editor->focusProxy() : editor;
        }
    };

    // Sends each key to whatever widget has focus, so a key sequence follows the focus moves the
    // grid makes itself.
    static void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), k, modifiers);
    }

private slots:
    void initTestCase() { TestDataFolder::initEngine(); }

    void userRows()
    {
        Fixture f(QStringLiteral("kullanici"));
        // Index 0 is a null id with empty text, the entry for every company; the database rows
        // follow in id order, so the last is SUBE.
        QList<QPair<QVariant, QString>> companies{{QVariant(), QString()}};
        db::Query q(&f.db, f.tr.get(), QStringLiteral("select id, firma_kodu from firma_tanim order by id"));
        q.open();
        while (q.next())
            companies.append({q.value(0), q.value(1).toString()});
        const QVariant subeId = companies.last().first;

        PropertyRow company = row(QStringLiteral("Çalışılacak Şirket"), QStringLiteral("SIRKET_SEC"), Kind::Choice);
        company.choices = companies;
        f.grid->setRows({row(QStringLiteral("Kullanıcı Adı"), QStringLiteral("KULLANICI_ADI"), Kind::Text),
                         row(QStringLiteral("Şifre"), QStringLiteral("SIFRE"), Kind::Password),
                         row(QStringLiteral("Ekle"), QStringLiteral("EKLE"), Kind::Check),
                         row(QStringLiteral("Değiştir"), QStringLiteral("DEGISTIR"), Kind::Check),
                         row(QStringLiteral("Sil"), QStringLiteral("SIL"), Kind::Check),
                         row(QStringLiteral("İncele"), QStringLiteral("INCELE"), Kind::Check), company,
                         row(QStringLiteral("Yönetici"), QStringLiteral("YONETICI"), Kind::Check)});
        f.grid->setDataSet(f.table.get());
        QVERIFY(f.show());
        // Looking up "sifre" in lower case is expected to find the SIFRE row, and a Password row
        // is expected to be a QLineEdit that echoes as a password.
        QCOMPARE(qobject_cast<QLineEdit*>(f.grid->editorFor(QStringLiteral("sifre")))->echoMode(),
                 QLineEdit::Password);

        // The record is posted first so it has an ID to query by; YONETICI starts as False so the
        // later Space turns it True.
        f.table->append();
        f.table->setValue(QStringLiteral("YONETICI"), QStringLiteral("False"));
        f.table->post();
        const QVariant id = f.table->value(QStringLiteral("ID"));

        // editRow puts focus on the editor of the row that rowOf returns.
        f.grid->editRow(f.grid->rowOf(QStringLiteral("KULLANICI_ADI")));
        QCOMPARE(QApplication::focusWidget(), f.focusOf(QStringLiteral("KULLANICI_ADI")));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ahmet"));
        key(Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("gizli"));
        // Return advances like Tab: this one moves from the password to the EKLE check box.
        key(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), f.focusOf(QStringLiteral("EKLE")));
        key(Qt::Key_Space);            // Ekle ticked
        key(Qt::Key_Return);           // Değiştir left alone
        // Return moves from Değiştir on to Sil without touching it.
        key(Qt::Key_Return);
        key(Qt::Key_Space);            // Sil ticked and cleared again
        key(Qt::Key_Space);
        key(Qt::Key_Return);           // İncele left alone
        // Return leaves İncele, so focus reaches the company choice next.
        key(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), f.focusOf(QStringLiteral("SIRKET_SEC")));
        // From the empty entry, two Downs pass MERKEZ and select SUBE; Return then moves on to
        // Yönetici.
        key(Qt::Key_Down);
        key(Qt::Key_Down);
        key(Qt::Key_Return);
        key(Qt::Key_Space);            // Yönetici ticked
        // commit comes before post, so edits still held by the grid reach the dataset before it is
        // written.
        f.grid->commit();
        f.table->post();

        // Each check reads one column of the posted record, found by the id captured after the
        // first post.
        const QString where = QStringLiteral(" from kullanici where id = %1").arg(id.toLongLong());
        QCOMPARE(f.scalar(QStringLiteral("select kullanici_adi") + where).toString(), QStringLiteral("ahmet"));
        QCOMPARE(f.scalar(QStringLiteral("select sifre") + where).toString(), QStringLiteral("gizli"));
        QCOMPARE(f.scalar(QStringLiteral("select ekle") + where).toString(), QStringLiteral("True"));
        // A check box never toggled leaves the column null, while Sil, ticked and cleared, stores
        // False below.
        QVERIFY(f.scalar(QStringLiteral("select degistir") + where).isNull());
        QCOMPARE(f.scalar(QStringLiteral("select sil") + where).toString(), QStringLiteral("False"));
        QCOMPARE(f.scalar(QStringLiteral("select yonetici") + where).toString(), QStringLiteral("True"));
        // The choice stores the id half of its pair, not the shown code.
        QCOMPARE(f.scalar(QStringLiteral("select sirket_sec") + where).toLongLong(), subeId.toLongLong());

        // Read back from the database, the row shows as stored.
        f.table->reopen();
        // After reopen the editors are expected to show the values read back from the database.
        QVERIFY(qobject_cast<QCheckBox*>(f.grid->editorFor(QStringLiteral("EKLE")))->isChecked());
        QVERIFY(!qobject_cast<QCheckBox*>(f.grid->editorFor(QStringLiteral("SIL")))->isChecked());
        auto* choice = qobject_cast<QComboBox*>(f.grid->editorFor(QStringLiteral("SIRKET_SEC")));
        QCOMPARE(choice->currentText(), QStringLiteral("SUBE"));

        // The empty entry stands for every company.
        f.grid->editRow(f.grid->rowOf(QStringLiteral("SIRKET_SEC")));
        // Two Ups from SUBE reach the empty entry at index 0.
        key(Qt::Key_Up);
        key(Qt::Key_Up);
        QCOMPARE(choice->currentIndex(), 0);
        // The choice writes null into the dataset at once, without commit, and puts the dataset
        // into Edit.
        QVERIFY(f.table->value(QStringLiteral("SIRKET_SEC")).isNull());
        QCOMPARE(f.table->state(), db::DataSet::State::Edit);
    }

    void companyRows()
    {
        Fixture f(QStringLiteral("firma_tanim"));
        PropertyRow gsm = row(QStringLiteral("Gsm No"), QStringLiteral("GSM"), Kind::Masked);
        // In Qt's input mask, 0 is a required digit and 9 an optional one, and "_" is the blank
        // shown; ten digits typed give "(312)555-0100", literals included.
        gsm.inputMask = QStringLiteral("(000)999-9999;_");
        f.grid->setRows({row(QStringLiteral("Firma Kodu"), QStringLiteral("FIRMA_KODU"), Kind::Text),
                         row(QStringLiteral("Veri Tabanı Adı"), QStringLiteral("DATA_YOL"), Kind::ReadOnly), gsm,
                         row(QStringLiteral("Notlar"), QStringLiteral("NOTLAR"), Kind::Memo),
                         row(QStringLiteral("Firma Ünvanı"), QStringLiteral("UNVANI"), Kind::Text)});
        f.grid->setDataSet(f.table.get());
        QVERIFY(f.show());

        f.table->append();
        // DATA_YOL is set through the dataset because its row is ReadOnly; the editor is still
        // expected to show it.
        f.table->setValue(QStringLiteral("DATA_YOL"), QStringLiteral("2024_09_07_05"));
        f.table->post();
        const QVariant id = f.table->value(QStringLiteral("ID"));
        auto* dataPath = qobject_cast<QLineEdit*>(f.grid->editorFor(QStringLiteral("DATA_YOL")));
        QCOMPARE(dataPath->text(), QStringLiteral("2024_09_07_05"));

        f.grid->editRow(0);
        // Asking to edit the ReadOnly row leaves focus on FIRMA_KODU, where editRow(0) put it.
        f.grid->editRow(f.grid->rowOf(QStringLiteral("DATA_YOL")));
        QCOMPARE(QApplication::focusWidget(), f.focusOf(QStringLiteral("FIRMA_KODU")));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ORKAM"));
        key(Qt::Key_Tab);
        // Tab from FIRMA_KODU passes over the read-only DATA_YOL and lands on GSM.
        QCOMPARE(QApplication::focusWidget(), f.focusOf(QStringLiteral("GSM")));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("3125550100"));
        key(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), f.focusOf(QStringLiteral("NOTLAR")));

        // The memo drops down its editor; Ctrl+Enter keeps the text, Esc drops it.
        auto* memo = qobject_cast<MemoDropDown*>(f.grid->editorFor(QStringLiteral("NOTLAR")));
        // F4 opens the memo popup; Alt+Down below does the same.
        key(Qt::Key_F4);
        QVERIFY(memo->isPopupVisible());
        QTest::keyClicks(memo->popupEditor(), QStringLiteral("not 1"));
        // Inside the popup a plain Return adds a line break, and only Ctrl+Return closes it and
        // stores the text.
        QTest::keyClick(memo->popupEditor(), Qt::Key_Return);
        QTest::keyClicks(memo->popupEditor(), QStringLiteral("not 2"));
        QTest::keyClick(memo->popupEditor(), Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(!memo->isPopupVisible());
        QCOMPARE(f.table->value(QStringLiteral("NOTLAR")).toString(), QStringLiteral("not 1\nnot 2"));
        key(Qt::Key_Down, Qt::AltModifier);
        QTest::keyClicks(memo->popupEditor(), QStringLiteral(" fazla"));
        // Escape closes the popup and drops " fazla", leaving both the editor text and the dataset
        // value as they were.
        QTest::keyClick(memo->popupEditor(), Qt::Key_Escape);
        QVERIFY(!memo->isPopupVisible());
        QCOMPARE(memo->text(), QStringLiteral("not 1\nnot 2"));
        QCOMPARE(f.table->value(QStringLiteral("NOTLAR")).toString(), QStringLiteral("not 1\nnot 2"));

        QCOMPARE(QApplication::focusWidget(), f.focusOf(QStringLiteral("NOTLAR")));
        // With the popup closed, focus is back on the memo row, and Return moves to UNVANI.
        key(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), f.focusOf(QStringLiteral("UNVANI")));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Orkam Ltd"));
        f.grid->commit();
        f.table->post();

        const QString where = QStringLiteral(" from firma_tanim where id = %1").arg(id.toLongLong());
        QCOMPARE(f.scalar(QStringLiteral("select firma_kodu") + where).toString(), QStringLiteral("ORKAM"));
        QCOMPARE(f.scalar(QStringLiteral("select gsm") + where).toString(), QStringLiteral("(312)555-0100"));
        QCOMPARE(f.scalar(QStringLiteral("select notlar") + where).toString(), QStringLiteral("not 1\nnot 2"));
        QCOMPARE(f.scalar(QStringLiteral("select unvani") + where).toString(), QStringLiteral("Orkam Ltd"));

        // Another row shows its own values; a mask holding only its literals is empty.
        f.table->first();
        QCOMPARE(qobject_cast<QLineEdit*>(f.grid->editorFor(QStringLiteral("FIRMA_KODU")))->text(),
                 QStringLiteral("MERKEZ"));
        QCOMPARE(memo->text(), QString());
        f.grid->editRow(f.grid->rowOf(QStringLiteral("GSM")));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("5"));
        // Typing one digit and deleting it leaves only the mask literals.
        key(Qt::Key_Backspace);
        key(Qt::Key_Return);
        f.grid->commit();
        // Text made only of mask literals is stored as null, and since the stored value was
        // already null, the dataset stays in Browse.
        QVERIFY(f.table->value(QStringLiteral("GSM")).isNull());
        QCOMPARE(f.table->state(), db::DataSet::State::Browse);
    }
};

// QTEST_MAIN creates the QApplication the widgets and focus checks need before running the slots.
QTEST_MAIN(TestPropertyGrid)
#include "tst_propertygrid.moc"
