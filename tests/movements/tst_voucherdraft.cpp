// A command of several steps on a voucher being edited is all or nothing: a
// failure part-way leaves the draft as it was, and nothing of it is left in
// the edit transaction for a later "Kaydet" of another voucher to commit.

#include "app/tfrm_ana_form.h"
#include "core/decimal.h"
#include "db/dataset.h"
#include "db/dberror.h"
#include "estimates/tfrm_kesif_stok_sec.h"
#include "import/tfrm_islem_excel.h"
#include "movements/tfrm_giris_cikis.h"
#include "movements/tfrm_islem.h"
#include "movements/tfrm_serino_okut.h"
#include "clicks.h"
#include "shellfixture.h"
#include "voucherfixture.h"
#include "ui/formats.h"
#include "winsupport/voucherdraft.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

using namespace kesif;
using namespace kesif::test;

namespace {

// A list the voucher window reads when it opens, with a statement the
// database refuses: the window cannot open while this lives.
class BrokenList
{
public:
    explicit BrokenList(db::DataSet* list) : m_list(list), m_select(list->selectSql())
    {
        m_list->close();
        m_list->setSelectSql(QStringLiteral("select * from YOK_BOYLE_BIR_TABLO"));
    }
    ~BrokenList()
    {
        m_list->close();
        m_list->setSelectSql(m_select);
    }
    BrokenList(const BrokenList&) = delete;
    BrokenList& operator=(const BrokenList&) = delete;

private:
    db::DataSet* m_list;
    QString m_select;
};

} // namespace

class TestVoucherDraft : public QObject
{
    Q_OBJECT
    std::unique_ptr<Shell> m_shell;
    std::unique_ptr<Vouchers> m_v;

    TFrm_DataModule& dm() { return m_shell->dm; }
    qint64 committed(const QString& sql) { return m_shell->committed(sql).toLongLong(); }
    double committedSum(const QString& sql)
    {
        return decimalFromVariant(m_shell->committed(sql)).value_or(Decimal()).toDouble();
    }

    // Runs steps in the voucher window that opens next, then presses button.
    void onVoucher(const std::function<void(TFrm_Islem*)>& steps, const char* button)
    {
        m_shell->dialogs.onDialog([steps, button](QDialog* d) {
            auto* window = qobject_cast<TFrm_Islem*>(d);
            if (!window)
                return int(QDialog::Rejected);
            window->show();
            steps(window);
            clickButton(window, button);
            return window->result();
        });
    }

    // Another voucher, new from the main window and saved: what its "Kaydet"
    // commits is all that was pending in the edit transaction.
    void saveAnotherVoucher(TFrm_Ana_Form& main)
    {
        onVoucher([](TFrm_Islem*) {}, "bt_kaydet");
        clickButton(&main, "bt_stok_giris");
    }

    // An estimate with two lines still to ship.
    qint64 estimateOfTwo(qint64 stock)
    {
        const qint64 kesif = m_v->next("gen_kesif_id");
        m_shell->companyExec(QStringLiteral("insert into kesif (id, proje, tarih) values (:id, 'P', '2024-01-01')"),
                             {{QStringLiteral("id"), kesif}});
        for (int quantity : {4, 6})
            m_shell->companyExec(QStringLiteral("insert into kesif_stok (id, kesif_id, stok_id, miktar) values "
                                                "(gen_id(gen_kesif_stok_id, 1), :k, :s, :m)"),
                                 {{QStringLiteral("k"), kesif}, {QStringLiteral("s"), stock}, {QStringLiteral("m"), quantity}});
        return kesif;
    }

private slots:
    void initTestCase()
    {
        TestDataFolder::initEngine();
        ui::Formats::applyProgramFormats();
    }
    void init()
    {
        m_shell = Shell::loggedIn({{QStringLiteral("ali"), QStringLiteral("x"), true, {}}});
        m_v = std::make_unique<Vouchers>(*m_shell);
        m_shell->companyExec(QStringLiteral("insert into depo (id, depo_adi) values (1, 'ANA')"));
    }
    void cleanup()
    {
        m_v.reset();
        m_shell.reset();
    }

    // The voucher window cannot open after its opener wrote a header and
    // lines: the error is shown, and none of it is committed by the next
    // voucher's "Kaydet".
    void windowThatCannotOpen_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("new voucher") << "new";
        QTest::newRow("Kopyala") << "copy";
        QTest::newRow("Aktar >> from an estimate") << "transfer";
    }
    void windowThatCannotOpen()
    {
        QFETCH(QString, command);
        const qint64 stock = m_v->stock(QStringLiteral("A-1"), QStringLiteral("Vida"));
        const qint64 source = m_v->voucher({{"GIRIS_CIKIS", 1}, {"TARIH", QDate(2024, 3, 4)}, {"EVRAK_NO", "F-1"}});
        m_v->line(source, stock, 1, 2);
        m_v->line(source, stock, 1, 3);
        const qint64 kesif = estimateOfTwo(stock);
        TFrm_Ana_Form main(m_shell->context);
        main.show();
        TFrm_Giris_Cikis list(m_shell->context);
        list.show();
        query(&list, {});
        QVERIFY(list.Tbl_Giris_Cikis()->locate(QStringLiteral("ID"), source));
        m_shell->dialogs.clear();
        const int windowsBefore = m_shell->dialogs.dialogCount;
        {
            const BrokenList broken(dm().Tbl_SarfYeri);
            if (command == QLatin1String("new")) {
                clickButton(&main, "bt_stok_giris");
            } else if (command == QLatin1String("copy")) {
                clickButton(&list, "bt_kopyala");
            } else {
                TFrm_Kesif_Stok_Sec picker(m_shell->context, EstimatePick::Ship, kesif, {});
                picker.show();
                QVERIFY(picker.selectAllBox()->isChecked());
                clickButton(&picker, "bt_aktar");
            }
            // The error box said why, and no window opened.
            QCOMPARE(m_shell->dialogs.count(), 1);
            QVERIFY(m_shell->dialogs.lastDetails().contains(QStringLiteral("YOK_BOYLE_BIR_TABLO"), Qt::CaseInsensitive));
            QCOMPARE(m_shell->dialogs.dialogCount, windowsBefore);
            QVERIFY(!m_shell->navigator.voucherOpen());
        }
        saveAnotherVoucher(main);
        QCOMPARE(m_shell->dialogs.dialogCount, windowsBefore + 1);
        QCOMPARE(committed(QStringLiteral("select count(*) from islem")), 2);
        QCOMPARE(committed(QStringLiteral("select count(*) from islem_satir")), 2);
        QCOMPARE(committed(QStringLiteral("select count(*) from islem_satir where islem_id <> %1").arg(source)), 0);
        // The list shows what was saved.
        QCOMPARE(list.Tbl_Giris_Cikis()->rowCount(), 2);
    }

    // A line import stopped by a row the database refuses (its amount does
    // not fit) takes back the lines before it; the voucher saves without them.
    void importWithARefusedRow()
    {
        m_v->stock(QStringLiteral("A-1"), QStringLiteral("Vida"));
        const QString path = m_shell->folder.path() + QStringLiteral("/satir.csv");
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("A-1;2;10\r\nA-1;3;10\r\nA-1;99999999999999;9999999\r\nA-1;4;10\r\n");
        }
        TFrm_Ana_Form main(m_shell->context);
        main.show();
        int linesAfter = -1;
        QString told;
        onVoucher(
            [&](TFrm_Islem* voucher) {
                m_shell->dialogs.onDialog([&](QDialog* d) {
                    auto* window = qobject_cast<TFrm_Islem_Excel*>(d);
                    if (!window)
                        return int(QDialog::Rejected);
                    window->show();
                    window->lastRowBox()->setValue(4);
                    m_shell->dialogs.fileAnswer(path);
                    clickButton(window, "bt_aktar");
                    return window->result();
                });
                clickButton(voucher, "bt_excel_aktar");
                told = m_shell->dialogs.lastText();
                linesAfter = dm().Tbl_Islem_Satir->rowCount();
            },
            "bt_kaydet");
        clickButton(&main, "bt_stok_giris");
        QVERIFY2(told != QStringLiteral("Aktarım İşlemi Tamamlandı."), qPrintable(told));
        QCOMPARE(linesAfter, 0);
        QCOMPARE(committed(QStringLiteral("select count(*) from islem")), 1);
        QCOMPARE(committed(QStringLiteral("select count(*) from islem_satir")), 0);
    }

    // A scanned serial number that another copy holds: neither the raised
    // line nor the issue stays, on a voucher that already had the line.
    void scanOfASerialAnotherCopyHolds()
    {
        const qint64 stock = m_v->stock(QStringLiteral("A-1"), QStringLiteral("Vida"));
        const qint64 entry = m_v->voucher({{"GIRIS_CIKIS", 1}, {"TARIH", QDate(2024, 1, 1)}});
        const qint64 entryLine = m_v->line(entry, stock, 1, 2);
        for (const char* serial : {"SN-1", "SN-2"})
            m_shell->companyExec(QStringLiteral("insert into serino (id, stok_id, serino, giris_cikis, stok_giris, fis_id) "
                                                "values (gen_id(gen_serino_id, 1), :s, :n, 1, :l, :v)"),
                                 {{QStringLiteral("s"), stock},
                                  {QStringLiteral("n"), QString::fromLatin1(serial)},
                                  {QStringLiteral("l"), entryLine},
                                  {QStringLiteral("v"), entry}});
        std::unique_ptr<db::Database> other = TestDataFolder::attach(m_shell->folder.companyPath());
        db::Transaction holding(other.get());
        TFrm_Ana_Form main(m_shell->context);
        main.show();
        QString refusal;
        QVariant quantity;
        onVoucher(
            [&](TFrm_Islem* voucher) {
                auto scan = [&](const QString& serial) {
                    m_shell->dialogs.onDialog([serial](QDialog* d) {
                        auto* scanner = qobject_cast<TFrm_SeriNo_Okut*>(d);
                        if (!scanner)
                            return int(QDialog::Rejected);
                        scanner->show();
                        auto* box = scanner->findChild<QLineEdit*>(QStringLiteral("ed_seri_no"));
                        box->setText(serial);
                        QTest::keyClick(box, Qt::Key_Return);
                        return int(QDialog::Rejected);
                    });
                    QTest::keyClick(voucher, Qt::Key_F11);
                };
                scan(QStringLiteral("SN-1"));
                // Another copy holds SN-2 (its claim not yet committed).
                db::Query::exec(other.get(), &holding, QStringLiteral("update serino set aciklama = 'x' where serino = 'SN-2'"));
                scan(QStringLiteral("SN-2"));
                refusal = m_shell->dialogs.lastText();
                db::DataSet* lines = dm().Tbl_Islem_Satir;
                quantity = lines->rowCount() == 1 ? lines->value(0, lines->fieldIndex(QStringLiteral("MIKTAR"))) : QVariant();
            },
            "bt_kaydet");
        clickButton(&main, "bt_stok_cikis");
        holding.rollback();
        QCOMPARE(refusal, serialissue::refusedMessage());
        QCOMPARE(decimalFromVariant(quantity).value_or(Decimal()).toDouble(), 1.0);
        QCOMPARE(committedSum(QStringLiteral("select sum(cikis) from islem_satir where giris_cikis = 2")), 1.0);
        QCOMPARE(committed(QStringLiteral("select count(*) from serino where giris_cikis = 2")), 1);
        QCOMPARE(committed(QStringLiteral("select count(*) from serino where giris_cikis = 1 and cikis = 0")), 1);
    }

    // Another user saved the voucher while it was open: "Kaydet" says so and
    // offers what every card offers. "Yeniden Oku" shows the stored voucher,
    // still in edit; going on keeps the typed value, unsaved.
    void saveAfterAnotherUsersSave_data()
    {
        QTest::addColumn<bool>("reread");
        QTest::newRow("Yeniden Oku") << true;
        QTest::newRow("Düzenlemeye Devam Et") << false;
    }
    void saveAfterAnotherUsersSave()
    {
        QFETCH(bool, reread);
        const qint64 v = m_v->voucher({{"GIRIS_CIKIS", 1}, {"TARIH", QDate(2024, 1, 1)}, {"EVRAK_NO", "A"}});
        TFrm_Giris_Cikis list(m_shell->context);
        list.show();
        query(&list, {});
        QString shown;
        bool stillOpen = false;
        QStringList buttons;
        m_shell->dialogs.onDialog([&](QDialog* d) {
            auto* voucher = qobject_cast<TFrm_Islem*>(d);
            if (!voucher)
                return int(QDialog::Rejected);
            voucher->show();
            auto* evrak = voucher->findChild<QLineEdit*>(QStringLiteral("ed_evrak_no"));
            evrak->setFocus();
            evrak->selectAll();
            typeText(evrak, QStringLiteral("BENİM"));
            m_shell->companyExec(QStringLiteral("update islem set evrak_no = 'ONUN' where id = :id"),
                                 {{QStringLiteral("id"), v}});
            m_shell->dialogs.answer(reread ? ui::MsgAnswer::Yes : ui::MsgAnswer::No);
            clickButton(voucher, "bt_kaydet");
            buttons = m_shell->dialogs.messages.isEmpty() ? QStringList() : m_shell->dialogs.messages.last().captions;
            stillOpen = voucher->isVisible();
            shown = evrak->text();
            clickButton(voucher, "bt_iptal");
            return voucher->result();
        });
        clickButton(&list, "bt_duzenle");
        QCOMPARE(buttons, (QStringList{QStringLiteral("Yeniden Oku"), QStringLiteral("Düzenlemeye Devam Et")}));
        QVERIFY(stillOpen);
        QCOMPARE(shown, reread ? QStringLiteral("ONUN") : QStringLiteral("BENİM"));
        QCOMPARE(m_shell->committed(QStringLiteral("select evrak_no from islem")).toString(), QStringLiteral("ONUN"));
    }

    // The draft's own guarantee, step by step: a command that fails after
    // writing lines (inside an outer one too) leaves the lines and the
    // transaction as they were; one that declines does the same.
    void failedCommandLeavesTheDraftAsItWas()
    {
        const qint64 stock = m_v->stock(QStringLiteral("A-1"), QStringLiteral("Vida"));
        VoucherDraft& draft = dm().voucherDraft();
        draft.startNew({{QStringLiteral("GIRIS_CIKIS"), 1}, {QStringLiteral("TARIH"), QDate(2024, 1, 1)}});
        draft.addLine({stock, 5, std::nullopt, 7, 9, {}});
        const qint64 header = draft.header()->field(QStringLiteral("ID")).asInt();
        const auto pending = [&] {
            return db::Query::scalar(dm().IBDatabase, dm().Tr_Edit,
                                     QStringLiteral("select count(*) from islem_satir where islem_id = :h"),
                                     {{QStringLiteral("h"), header}})
                .toLongLong();
        };
        QCOMPARE(pending(), 1);
        QVERIFY_THROWS_EXCEPTION(db::DbError, draft.command([&] {
            draft.addLine({stock, 1, std::nullopt, 7, 9, {}});
            draft.command([&] { draft.addLine({stock, 2, std::nullopt, 7, 9, {}}); });
            throw db::DbError::usage(QStringLiteral("a later step fails"));
        }));
        QVERIFY(!draft.attempt([&] {
            draft.addLine({stock, 3, std::nullopt, 7, 9, {}});
            return false;
        }));
        QCOMPARE(pending(), 1);
        QCOMPARE(draft.lines()->rowCount(), 1);
        QCOMPARE(draft.header()->field(QStringLiteral("ID")).asInt(), header);
        QVERIFY(draft.header()->isEditing());
        draft.save();
        QCOMPARE(committed(QStringLiteral("select count(*) from islem_satir")), 1);
        QCOMPARE(committedSum(QStringLiteral("select sum(giris) from islem_satir")), 5.0);
    }
};

QTEST_MAIN(TestVoucherDraft)
#include "tst_voucherdraft.moc"
