/*
 * Drives the template list window for kind 3 through a logged-in Shell fixture over a company
 * database. init seeds one stock, one barkod2 row and two sablon rows of different kinds, and
 * cleanup drops the shell so each test starts fresh. Tests click buttons by object name and queue
 * dialog answers and file choices in m_shell->dialogs before the click that needs them. They read
 * back through committed() to tell what reached the database from what only sits in a dataset.
 * Previews and designs the window opens are checked through m_shell->previews and
 * m_shell->designs.
 */
#include "clicks.h"
#include "db/dataset.h"
#include "reports/tfrm_sablon.h"
#include "reporttemplates.h"
#include "shellfixture.h"
#include "ui/datagrid.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QLineEdit>

using namespace kesif;
using namespace kesif::test;

class TestSablon : public QObject
{
    Q_OBJECT
    std::unique_ptr<Shell> m_shell;

    // Reads one value as the database holds it after commit; the tests rely on it not seeing
    // posted but uncommitted edits, e.g. basim_adedi reading 1 after 5 was typed and the template
    // cancelled.
    QVariant committed(const QString& sql) { return m_shell->committed(sql); }

    // The label list's first row with copies typed but not committed (both live in one transaction).
    void typeLabelCopies(int copies)
    {
        // The dataset holds barkod2's single seeded row, whose basim_adedi starts at 1.
        db::DataSet* labels = m_shell->dm.Tbl_Barkod;
        labels->open();
        labels->edit();
        labels->setValue(QStringLiteral("BASIM_ADEDI"), copies);
        // Posting moves the value into the dataset's pending changes; nothing is committed here.
        labels->post();
    }

private slots:
    void initTestCase() { TestDataFolder::initEngine(); }
    void init()
    {
        m_shell = Shell::loggedIn({{QStringLiteral("ali"), QStringLiteral("x"), true, {}}});
        // Two templates of different kinds let the tests check that a kind-3 window lists only its
        // own: 'Raf etiketi' has islem_yeri 3 and the other has 1. Ids come from gen_sablon_id,
        // which newCompanyStartsWithTheShippedLabels resets.
        m_shell->companyExec(QStringLiteral(
            "execute block as begin "
            "insert into stok (id, stok_kodu) values (1, 'A'); "
            "insert into barkod2 (id, stok_kart_id, basim_adedi) values (1, 1, 1); "
            "insert into sablon (id, aciklama, dosya_yolu, islem_yeri) "
            "values (gen_id(gen_sablon_id, 1), 'Raf etiketi', '/r/raf.lrxml', 3); "
            "insert into sablon (id, aciklama, dosya_yolu, islem_yeri) "
            "values (gen_id(gen_sablon_id, 1), 'Başka tür', '/r/x.lrxml', 1); "
            "end"));
    }
    void cleanup() { m_shell.reset(); }

    // The list shows the templates of its kind with the focused one's path;
    // closing closes its dataset.
    void listsOneKind()
    {
        {
            // The inner scope destroys the window, so the check after it sees the state once the
            // window is gone.
            TFrm_Sablon window(m_shell->context, 3);
            window.show();
            QCOMPARE(window.windowTitle(), QStringLiteral("Yazdır"));
            QCOMPARE(m_shell->dm.Tbl_Sablon->rowCount(), 1);
            // The grid's first footer shows the row count, 1 here because the kind-1 row is
            // filtered out.
            QCOMPARE(window.grid()->footerText(0), QStringLiteral("1"));
            QCOMPARE(window.pathLabel()->text(), QStringLiteral("/r/raf.lrxml"));
            QTest::keyClick(&window, Qt::Key_Escape);
            QVERIFY(!window.isVisible());
        }
        QVERIFY(!m_shell->dm.Tbl_Sablon->isOpen());
    }

    // "Şablon Ekle" then "Kaydet" or "Vazgeç": the new row and the label
    // list's typed copies share the transaction's fate. "Kaydet" first checks
    // the name, then the path.
    void addThenSaveOrCancel_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("Vazgeç") << false;
        QTest::newRow("Kaydet") << true;
    }
    void addThenSaveOrCancel()
    {
        QFETCH(bool, save);
        // Five copies are posted but not committed; whether they reach the database follows the
        // new template's save or cancel.
        typeLabelCopies(5);
        TFrm_Sablon window(m_shell->context, 3);
        window.show();
        // The handler acts as the user in the modal record dialog and returns the dialog's result;
        // it returns -1 when a validation message differs from the expected one, which makes the
        // counts below fail.
        m_shell->dialogs.onDialog([&](QDialog* dialog) {
            auto* record = qobject_cast<TFrm_Sablon_Kayit*>(dialog);
            record->show();
            if (!save) {
                QTest::keyClicks(record->nameBox(), QStringLiteral("Yeni"));
                clickButton(record, "bt_iptal");
                return record->result();
            }
            clickButton(record, "bt_kaydet");
            // The first save, with an empty name, must show the name message and leave the dialog
            // open.
            if (m_shell->dialogs.lastText() != QStringLiteral("Şablon adı girişi boş bırakılamaz !")
                || !record->isVisible())
                return -1;
            typeText(record->nameBox(), QStringLiteral("Büyük etiket"));
            clickButton(record, "bt_kaydet");
            if (m_shell->dialogs.lastText() != QStringLiteral("Dosya yolu boş bırakılamaz !"))
                return -1;
            // The file answer is queued before bt_dosya opens the file dialog; the chosen path is
            // the one later found in dosya_yolu.
            m_shell->dialogs.fileAnswer(QStringLiteral("/r/büyük.lrxml"));
            clickButton(record, "bt_dosya");
            clickButton(record, "bt_kaydet");
            return record->result();
        });
        clickButton(&window, "bt_sablon_ekle");
        // Cancel rolls back both the new row and the typed copies (2 templates, copies 1); save
        // commits both (3 templates, copies 5).
        QCOMPARE(committed(QStringLiteral("select count(*) from sablon")).toInt(), save ? 3 : 2);
        QCOMPARE(committed(QStringLiteral("select basim_adedi from barkod2")).toInt(), save ? 5 : 1);
        // The window's dataset counts only kind-3 rows: the seeded one, plus the new one on save.
        QCOMPARE(m_shell->dm.Tbl_Sablon->rowCount(), save ? 2 : 1);
        if (save) {
            QCOMPARE(committed(QStringLiteral("select dosya_yolu from sablon where aciklama = 'Büyük etiket' "
                                              "and islem_yeri = 3"))
                         .toString(),
                     QStringLiteral("/r/büyük.lrxml"));
        }
    }

    // "Yazdır" on a label template: the label list's typed copies are written
    // first and the template is built over the label list; with no template
    // nothing is loaded and nothing shown. "Çıktı Tasarla" opens the designer
    // on the same file.
    void printAndDesign()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("etiket.lrxml"));
        QVERIFY(writeListTemplate(path, "Fr_FU", "BASIM_ADEDI"));
        // The kind-3 template row is pointed at the file just written in the temporary folder.
        m_shell->companyExec(QStringLiteral("update sablon set dosya_yolu = :p where islem_yeri = 3"),
                             {{QStringLiteral("p"), path}});
        // Opened so the report can bind Fr_FT to it.
        m_shell->dm.Tbl_Tanimlar->open();
        db::DataSet* labels = m_shell->dm.Tbl_Barkod;
        labels->open();
        labels->edit();
        // Left in edit mode without a post, so printing has to post it.
        labels->setValue(QStringLiteral("BASIM_ADEDI"), 7);

        TFrm_Sablon window(m_shell->context, 3);
        window.show();
        clickButton(&window, "bt_yazdir");
        // Printing posted the edit: the dataset is no longer editing and still holds 7.
        QVERIFY(!labels->isEditing());
        QCOMPARE(labels->value(QStringLiteral("BASIM_ADEDI")).toInt(), 7);
        QCOMPARE(m_shell->rapor->boundDataSet(QStringLiteral("Fr_FU")), labels);
        QCOMPARE(m_shell->rapor->boundDataSet(QStringLiteral("Fr_FT")), m_shell->dm.Tbl_Tanimlar);
        QCOMPARE(m_shell->previews, QStringList{path});
        // Ctrl+P prints too.
        QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(m_shell->previews.size(), 2);
        clickButton(&window, "bt_tasarla");
        QCOMPARE(m_shell->designs, QStringList{path});

        m_shell->dialogs.answer(ui::MsgAnswer::Yes);
        // Yes is queued first, so the only kind-3 template is deleted.
        clickButton(&window, "bt_sablon_sil");
        // No template left: the clerk is told, nothing is built.
        clickButton(&window, "bt_yazdir");
        QCOMPARE(m_shell->previews.size(), 2);
        // Two messages in all: the delete question and the notice that no template was chosen.
        QCOMPARE(m_shell->dialogs.messages.size(), 2);
        QVERIFY(m_shell->dialogs.messages.last().text.contains(QStringLiteral("seçilmedi")));
    }

    // A company that never registered a label template starts with the
    // shipped ones, by their full path; once the user has had templates,
    // removing them all keeps the list empty.
    void newCompanyStartsWithTheShippedLabels()
    {
        m_shell->companyExec(QStringLiteral("delete from sablon"));
        // The first delete is paired with restarting gen_sablon_id at 0; the final delete below is
        // not, and that window stays empty.
        m_shell->companyExec(QStringLiteral("alter sequence gen_sablon_id restart with 0"));
        // The window looks for the shipped templates under the program folder's Rapor/Barkod.
        const QString folder = m_shell->programFolder() + QStringLiteral("/Rapor/Barkod");
        QVERIFY(writeListTemplate(folder + QStringLiteral("/Barkod1.lrxml"), "Fr_FU_Adet", "STOK_KODU"));
        QVERIFY(writeListTemplate(folder + QStringLiteral("/Raf.lrxml"), "Fr_FU_Adet", "STOK_KODU"));
        // Copies typed in the label list stay uncommitted meanwhile.
        typeLabelCopies(5);
        {
            TFrm_Sablon window(m_shell->context, 3);
            window.show();
            QCOMPARE(m_shell->dm.Tbl_Sablon->rowCount(), 2);
            // The focused row is Barkod1, named after its file without the extension, and the path
            // label shows the full path with native separators.
            QCOMPARE(m_shell->dm.Tbl_Sablon->value(QStringLiteral("ACIKLAMA")).toString(), QStringLiteral("Barkod1"));
            QCOMPARE(window.pathLabel()->text(), QDir::toNativeSeparators(folder + QStringLiteral("/Barkod1.lrxml")));
            clickButton(&window, "bt_yazdir");
            QCOMPARE(m_shell->previews.size(), 1);
        }
        // Both shipped templates are committed, while the typed copies are not: basim_adedi still
        // reads 1.
        QCOMPARE(committed(QStringLiteral("select count(*) from sablon where islem_yeri = 3")).toInt(), 2);
        QCOMPARE(committed(QStringLiteral("select basim_adedi from barkod2")).toInt(), 1);
        m_shell->companyExec(QStringLiteral("delete from sablon"));
        TFrm_Sablon window(m_shell->context, 3);
        window.show();
        QCOMPARE(m_shell->dm.Tbl_Sablon->rowCount(), 0);
    }

    // "Kopyala" keeps the name; "Şablon Sil" asks, then deletes and commits.
    void copyThenDelete()
    {
        TFrm_Sablon window(m_shell->context, 3);
        window.show();
        m_shell->dialogs.onDialog([&](QDialog* dialog) {
            auto* record = qobject_cast<TFrm_Sablon_Kayit*>(dialog);
            record->show();
            clickButton(record, "bt_kaydet");
            return record->result();
        });
        // Copy opens the record dialog filled from the focused row; saving it unchanged adds a
        // second row with the same name, path and kind.
        clickButton(&window, "bt_kopyala");
        QCOMPARE(committed(QStringLiteral("select count(*) from sablon where aciklama = 'Raf etiketi' and "
                                          "dosya_yolu = '/r/raf.lrxml' and islem_yeri = 3"))
                     .toInt(),
                 2);
        // With No the question is still shown but nothing is deleted.
        m_shell->dialogs.answer(ui::MsgAnswer::No);
        clickButton(&window, "bt_sablon_sil");
        QCOMPARE(m_shell->dialogs.lastText(), QStringLiteral("Seçili kaydı silmek istiyor musunuz?"));
        QCOMPARE(committed(QStringLiteral("select count(*) from sablon")).toInt(), 3);
        m_shell->dialogs.answer(ui::MsgAnswer::Yes);
        clickButton(&window, "bt_sablon_sil");
        QCOMPARE(committed(QStringLiteral("select count(*) from sablon")).toInt(), 2);
        m_shell->dialogs.answer(ui::MsgAnswer::Yes);
        clickButton(&window, "bt_sablon_sil");
        // Two deletes empty the kind-3 list; the kind-1 row is never listed.
        QCOMPARE(m_shell->dm.Tbl_Sablon->rowCount(), 0);
        clickButton(&window, "bt_sablon_sil");
        // Deleting with no row left shows a notice instead of the question.
        QCOMPARE(m_shell->dialogs.lastText(), QStringLiteral("Silinecek kayıt bulunamadı !"));
    }
};

QTEST_MAIN(TestSablon)
#include "tst_sablon.moc"
