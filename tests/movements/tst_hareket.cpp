/*
 * Tests the stock movement list window against a reference statement run straight on the company
 * database. `movements()` fills the database with vouchers and lines that cover the awkward cases,
 * and stores each line's id in `m_lines` under a label. A test then opens `TFrm_Hareket`, applies
 * criteria through `query`, and reads every row of `Tbl_Hareket` with `rowsOf`. `reference` builds
 * the expected rows from `kReference`, the conditions and `kReferenceOrder`. `init` builds a fresh
 * logged-in shell and voucher fixture for each test, and `cleanup` destroys them.
 * `m_dropVoucherKey` has to be set before `movements()` runs, because it decides whether the line
 * of a missing voucher is created.
 */
#include "core/decimal.h"
#include "db/dataset.h"
#include "db/memtable.h"
#include "db/query.h"
#include "movements/tfrm_hareket.h"
#include "movements/tfrm_islem.h"
#include "clicks.h"
#include "reporttemplates.h"
#include "shellfixture.h"
#include "voucherfixture.h"
#include "ui/datagrid.h"
#include "ui/dateedit.h"
#include "ui/formats.h"
#include "ui/lookupbox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableView>

using namespace kesif;
using namespace kesif::test;

namespace {

// The movement list's statement as the program first read it: every line
// with its voucher, names and stock, each criterion written into the text,
// sorted as a whole by date, time, stock code and name.
const QString kReference = QStringLiteral(
    "select islem_satir.*, islem.tarih, islem.saat, islem.evrak_no, islem.islem_tipi_id, islem.teslim_alan, "
    "islem.teslim_eden, islem.teslim_yeri, islem.teslim_tarihi, islem.teslim_sekli, islem.gonderim_tarihi, "
    "islem.kayit_tarihi, islem.notlar, cari.unvani, islem_tipi.islem_tipi, depo.depo_adi, sarf_yeri.sarfyeri, "
    "stok.stok_kodu, stok.barkod, stok.stok_adi, stok.birim, stok.marka, stok.model, stok.uretici, "
    "stok.uretici_kodu, stok.ozelkod1, stok.ozelkod2, stok.ozelkod3, stok.raf, stok.goz, stok.stok_tipi, "
    "stok_grup.pr_name "
    "from islem_satir "
    "left join islem on (islem_satir.islem_id = islem.id) "
    "left join cari on (islem.cari_id = cari.id) "
    "left join islem_tipi on (islem.islem_tipi_id = islem_tipi.id) "
    "left join depo on (islem_satir.depo_id = depo.id) "
    "left join sarf_yeri on (islem_satir.sarf_id = sarf_yeri.id) "
    "left join stok on (islem_satir.stok_id = stok.id) "
    "left outer join stok_grup on (stok.stok_grup_id = stok_grup.pr_id)");
// Appended after the optional where clause. `reference` then puts rows that tie on all four keys
// into line id order.
const QString kReferenceOrder = QStringLiteral(" order by islem.tarih,islem.saat,stok.stok_kodu,stok.stok_adi");

using Row = QHash<QString, QVariant>;

} // namespace

// Each test works on a new shell, so rows written by one test never reach the next.
class TestHareket : public QObject
{
    Q_OBJECT
    std::unique_ptr<Shell> m_shell;
    // The fixture is built on `*m_shell`, so `cleanup` resets it before the shell it refers to.
    std::unique_ptr<Vouchers> m_v;
    // Line ids that `movements()` inserted, keyed by a label naming the voucher and the stock. It
    // is cleared in `init`, so a lookup finds only lines of the running test.
    QHash<QString, qint64> m_lines;
    // When true, `movements()` drops the line-to-voucher foreign key and adds a line pointing at
    // voucher 777, which does not exist. `init` sets it back to true before every test.
    bool m_dropVoucherKey = true;


    // Reads the whole result before counting, so `rowCount` covers every row and not only those
    // read so far. If two fields share a name, the later one replaces the earlier in the row's
    // hash.
    static QList<Row> rowsOf(db::DataSet* ds)
    {
        ds->fetchAll();
        QList<Row> rows;
        for (int r = 0; r < ds->rowCount(); ++r) {
            Row row;
            for (int c = 0; c < ds->fields().size(); ++c)
                row.insert(ds->fields().at(c).name, ds->value(r, c));
            rows << row;
        }
        return rows;
    }

    // With no conditions the statement has no where clause. Otherwise each condition is joined
    // with " and ", and the fixed order always comes last.
    QList<Row> reference(const QStringList& conditions)
    {
        QString sql = kReference;
        if (!conditions.isEmpty())
            sql += QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
        sql += kReferenceOrder;
        // Runs on the list's transaction `Tr_List`, against the same committed rows the window
        // reads.
        db::DataSet ds(m_shell->dm.IBDatabase, m_shell->dm.Tr_List);
        ds.setSelectSql(sql);
        ds.open();
        QList<Row> rows = rowsOf(&ds);
        // Rows alike in all four sort keys come in no defined order: by line.
        auto key = [](const Row& r) {
            return QStringList{r.value(QStringLiteral("TARIH")).toString(), r.value(QStringLiteral("SAAT")).toString(),
                               r.value(QStringLiteral("STOK_KODU")).toString(), r.value(QStringLiteral("STOK_ADI")).toString()};
        };
        // The statement already sorts by the four keys, so equal keys sit next to each other. Each
        // run of equal keys is sorted by ID. For example, "v1 S-1 in Şube", "v1 S-1 again" and "v2
        // S-1" all have 02.01.2024, 10:00, S-1 and Vida M4. They form one run and come out in line
        // id order, so the window must list such ties in that order too.
        for (int start = 0; start < rows.size();) {
            int end = start + 1;
            // Extends `end` past every following row with the same date, time, stock code and
            // stock name.
            while (end < rows.size() && key(rows[end]) == key(rows[start]))
                ++end;
            std::sort(rows.begin() + start, rows.begin() + end, [](const Row& a, const Row& b) {
                return a.value(QStringLiteral("ID")).toLongLong() < b.value(QStringLiteral("ID")).toLongLong();
            });
            start = end;
        }
        return rows;
    }

    // Vouchers with ties in date and time, one without time, one with a time
    // but no date, one without date or time, a line of no voucher, lines in
    // another warehouse than their voucher's, a line of a stock that no
    // longer exists, stocks never moved.
    void movements()
    {
        // Two warehouses, so a line can sit in a different warehouse from its voucher.
        m_v->named("depo", "depo_adi", 1, QStringLiteral("Merkez"));
        m_v->named("depo", "depo_adi", 2, QStringLiteral("Şube"));
        m_v->named("sarf_yeri", "sarfyeri", 1, QStringLiteral("Atölye"));
        m_v->named("islem_tipi", "islem_tipi", 1, QStringLiteral("Satış"));
        m_v->named("islem_tipi", "islem_tipi", 2, QStringLiteral("Alış"));
        m_v->named("cari", "unvani", 1, QStringLiteral("ACME LTD"));
        m_v->named("cari", "unvani", 2, QStringLiteral("Diğer"));
        // Group 11 is a child of group 10. The group criterion on 10 must match S-1 and S-3 only,
        // not S-10 in group 11.
        m_shell->companyExec(QStringLiteral("insert into stok_grup (pr_id, pr_parent, pr_name) values (10, -1, 'Vidalar')"));
        m_shell->companyExec(QStringLiteral("insert into stok_grup (pr_id, pr_parent, pr_name) values (11, 10, 'Küçük')"));
        const qint64 s1 = m_v->stock(QStringLiteral("S-1"), QStringLiteral("Vida M4"), 10);
        const qint64 s10 = m_v->stock(QStringLiteral("S-10"), QStringLiteral("Vida M5"), 11);
        const qint64 s2 = m_v->stock(QStringLiteral("S-2"), QStringLiteral("Somun"));
        // T-9 and S-3 get no lines. They must not appear in any list.
        m_v->stock(QStringLiteral("T-9"), QStringLiteral("Pul"));
        m_v->stock(QStringLiteral("S-3"), QStringLiteral("Vida Uzun"), 10);

        const QDate d1(2024, 1, 1), d2(2024, 1, 2), d3(2024, 1, 3);
        // v1 and v2 share a date and a time, so their lines tie on the first two sort keys.
        const qint64 v1 = m_v->voucher({{"GIRIS_CIKIS", 1}, {"TARIH", d2}, {"SAAT", QTime(10, 0)}, {"EVRAK_NO", "F-1"},
                                        {"CARI_ID", 1}, {"DEPO_ID", 1}, {"ISLEM_TIPI_ID", 1}, {"NOTLAR", "not bir"}});
        const qint64 v2 = m_v->voucher({{"GIRIS_CIKIS", 2}, {"TARIH", d2}, {"SAAT", QTime(10, 0)}, {"EVRAK_NO", "F-2"},
                                        {"CARI_ID", 2}, {"DEPO_ID", 2}, {"ISLEM_TIPI_ID", 2}});
        // v3 has a date and no time.
        const qint64 v3 = m_v->voucher({{"GIRIS_CIKIS", 1}, {"TARIH", d2}, {"EVRAK_NO", "F-3"}, {"CARI_ID", 1}, {"DEPO_ID", 1}});
        const qint64 v4 = m_v->voucher({{"GIRIS_CIKIS", 1}, {"TARIH", d1}, {"SAAT", QTime(11, 0)}, {"EVRAK_NO", "F-10"},
                                        {"DEPO_ID", 1}});
        // v5 has neither a date, a time nor a warehouse.
        const qint64 v5 = m_v->voucher({{"GIRIS_CIKIS", 1}, {"EVRAK_NO", "F-5"}});
        const qint64 v6 = m_v->voucher({{"GIRIS_CIKIS", 2}, {"TARIH", d3}, {"SAAT", QTime(9, 0)}, {"DEPO_ID", 1}});
        // v7 has a time and no date.
        const qint64 v7 = m_v->voucher({{"GIRIS_CIKIS", 1}, {"SAAT", QTime(8, 30)}, {"EVRAK_NO", "F-7"}, {"DEPO_ID", 2}});
        // The labels name each line's voucher and stock, and the lines' own warehouses are given
        // explicitly. For example, "v1 S-1 in Şube" is in warehouse 2 while v1 is in warehouse 1.
        m_lines["v1 S-2"] = m_v->line(v1, s2, 1, 1, {{"DEPO_ID", 1}});
        m_lines["v1 S-1 in Şube"] = m_v->line(v1, s1, 1, 2, {{"DEPO_ID", 2}});
        m_lines["v1 S-1 again"] = m_v->line(v1, s1, 1, 3, {{"DEPO_ID", 1}});
        m_lines["v1 S-10 out"] = m_v->line(v1, s10, 2, 1, {{"DEPO_ID", 1}});
        // One of the two lines with a consumption place, which the "consumption place" criterion
        // picks out.
        m_lines["v2 S-1"] = m_v->line(v2, s1, 2, 4, {{"DEPO_ID", 2}, {"SARF_ID", 1}});
        m_lines["v2 S-10"] = m_v->line(v2, s10, 2, 5, {{"DEPO_ID", 2}});
        m_lines["v3 S-10"] = m_v->line(v3, s10, 1, 6, {{"DEPO_ID", 1}});
        m_lines["v4 S-2"] = m_v->line(v4, s2, 1, 7, {{"DEPO_ID", 1}});
        m_lines["v4 S-1"] = m_v->line(v4, s1, 1, 8, {{"DEPO_ID", 1}, {"SARF_ID", 1}});
        // A line without its own warehouse.
        m_lines["v5 S-1"] = m_v->line(v5, s1, 1, 9);
        m_lines["v6 S-10"] = m_v->line(v6, s10, 2, 1, {{"DEPO_ID", 1}});
        m_lines["v7 S-2"] = m_v->line(v7, s2, 1, 3, {{"DEPO_ID", 2}});
        // From before the foreign keys: a line of a stock since deleted.
        m_shell->companyExec(QStringLiteral("alter table islem_satir drop constraint FK_ISLEM_SATIR_STOK"));
        // Stock 999 is never inserted, so the left join leaves every stock column of this line
        // null.
        m_lines["v6 gone stock"] = m_v->line(v6, 999, 2, 1, {{"DEPO_ID", 1}});
        // A null voucher id, so every voucher column of this line comes out null.
        m_lines["no voucher"] = m_v->line(QVariant(), s1, 1, 2);
        // From a database that could not take the voucher's key: a line
        // whose voucher row is gone.
        if (m_dropVoucherKey) {
            m_shell->companyExec(QStringLiteral("alter table islem_satir drop constraint FK_ISLEM_SATIR_ISLEM"));
            // No voucher 777 is inserted, so this line joins no voucher, account or voucher type.
            m_lines["voucher gone"] = m_v->line(777, s2, 2, 4, {{"DEPO_ID", 1}});
        }
    }

private slots:
    void initTestCase()
    {
        // Prepares the engine and formats once for the whole test run, before any shell is built.
        TestDataFolder::initEngine();
        // The expected texts later depend on these formats: "02.01.2024" as a date and "1.870,000"
        // as a total.
        ui::Formats::applyProgramFormats();
    }
    void init()
    {
        // A single user, which every test here logs in as.
        m_shell = Shell::loggedIn({{QStringLiteral("ali"), QStringLiteral("x"), true, {}}});
        m_v = std::make_unique<Vouchers>(*m_shell);
        m_lines.clear();
        m_dropVoucherKey = true;
    }
    void cleanup()
    {
        // The fixture goes first because it holds a reference to the shell.
        m_v.reset();
        m_shell.reset();
    }

    // The list reads the same rows in the same order as the whole sorted
    // statement, for every kind of criterion. Typed text is upper-cased as
    // the database upper-cases the column ("vida" as "VİDA").
    void sameRowsAsTheSortedStatement_data()
    {
        // `criteria` maps a criteria widget's object name to the value `query` enters into it.
        // `conditions` are the SQL conditions the reference adds for the same search.
        QTest::addColumn<QVariantHash>("criteria");
        QTest::addColumn<QStringList>("conditions");
        // With no criteria, the window must list every line, including the ones without a voucher
        // or a stock.
        QTest::newRow("nothing") << QVariantHash{} << QStringList{};
        // Without the line whose voucher is gone, in a database that keeps the key.
        QTest::newRow("nothing, voucher key kept") << QVariantHash{} << QStringList{};
        // A from date alone adds no condition, so the expected rows are the whole list.
        QTest::newRow("only a from date") << QVariantHash{{"dt_ftarih", "02.01.2024"}} << QStringList{};
        QTest::newRow("dates") << QVariantHash{{"dt_ftarih", "02.01.2024"}, {"dt_etarih", "03.01.2024"}}
                               << QStringList{"tarih between '02.01.2024' and '03.01.2024'"};
        // "f-1" is searched as F-1 anywhere in the number, so F-10 of v4 matches as well as F-1.
        QTest::newRow("document number") << QVariantHash{{"ed_evrak_no", "f-1"}} << QStringList{"upper(evrak_no) LIKE '%F-1%'"};
        QTest::newRow("account in lower case") << QVariantHash{{"ed_cari", "acme"}}
                                               << QStringList{"upper(cari.unvani) LIKE '%ACME%'"};
        // Only v2 has voucher type 2.
        QTest::newRow("voucher type") << QVariantHash{{"lk_islem_tipi", 2}} << QStringList{"islem_tipi_id = 2"};
        QTest::newRow("the line's own warehouse") << QVariantHash{{"lk_depo", 2}} << QStringList{"islem_satir.depo_id = 2"};
        QTest::newRow("consumption place") << QVariantHash{{"lk_sarf_yeri", 1}} << QStringList{"islem_satir.sarf_id = 1"};
        // The direction box selects by the line's own direction, not the voucher's.
        QTest::newRow("exit lines") << QVariantHash{{"cb_giris_cikis", "Ürün Çıkış"}}
                                    << QStringList{"islem_satir.giris_cikis = 2"};
        // "Tümü" leaves the direction unrestricted.
        QTest::newRow("Tümü") << QVariantHash{{"cb_giris_cikis", "Tümü"}} << QStringList{};
        QTest::newRow("stock code") << QVariantHash{{"ed_urun_kodu", "s-1"}} << QStringList{"upper(stok_kodu) LIKE '%S-1%'"};
        QTest::newRow("stock name") << QVariantHash{{"ed_urun_adi", "vida"}} << QStringList{"upper(stok_adi) LIKE '%VİDA%'"};
        // Only S-1 and S-3 are in group 10 itself.
        QTest::newRow("stock group, not its subgroups") << QVariantHash{{"lk_urun_grup", 10}}
                                                        << QStringList{"stok.stok_grup_id = 10"};
        // Criteria on the voucher, the line and the stock combine with and.
        QTest::newRow("voucher, line and stock together")
            << QVariantHash{{"ed_cari", "a"}, {"lk_depo", 1}, {"ed_urun_adi", "i"}}
            << QStringList{"upper(cari.unvani) LIKE '%A%'", "islem_satir.depo_id = 1", "upper(stok_adi) LIKE '%İ%'"};
        QTest::newRow("voucher and line without stock criteria")
            << QVariantHash{{"ed_evrak_no", "f"}, {"cb_giris_cikis", "Ürün Giriş"}}
            << QStringList{"upper(evrak_no) LIKE '%F%'", "islem_satir.giris_cikis = 1"};
    }
    void sameRowsAsTheSortedStatement()
    {
        QFETCH(QVariantHash, criteria);
        QFETCH(QStringList, conditions);
        // Has to be set before `movements()`, which reads it.
        m_dropVoucherKey = !QByteArray(QTest::currentDataTag()).contains("voucher key kept");
        movements();
        TFrm_Hareket window(m_shell->context);
        window.show();
        query(&window, criteria);
        // Built after the window's query, from the same committed rows.
        const QList<Row> expected = reference(conditions);
        const QList<Row> shown = rowsOf(window.Tbl_Hareket());
        // The fixture gives every case something to compare.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(shown.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            // Only the reference's columns are compared. The window's rows may carry more fields,
            // but each of the reference's fields must be equal.
            for (auto it = expected[i].cbegin(); it != expected[i].cend(); ++it)
                QVERIFY2(shown[i].value(it.key()) == it.value(),
                         qPrintable(QStringLiteral("row %1 column %2").arg(i).arg(it.key())));
        }
        // The query must finish without any message box.
        QCOMPARE(m_shell->dialogs.count(), 0);
    }

    // The warehouse criterion takes the line's own warehouse, not its voucher's.
    void warehouseIsTheLines()
    {
        movements();
        TFrm_Hareket window(m_shell->context);
        window.show();
        // Line "v1 S-1 in Şube" is in warehouse 2 while its voucher is in warehouse 1. Line "v1
        // S-1 again" is the reverse.
        query(&window, {{"lk_depo", 2}});
        QList<qint64> ids;
        for (const Row& r : rowsOf(window.Tbl_Hareket()))
            ids << r.value(QStringLiteral("ID")).toLongLong();
        QVERIFY(ids.contains(m_lines["v1 S-1 in Şube"]));
        QVERIFY(!ids.contains(m_lines["v1 S-1 again"]));
    }

    // A long list shows its first rows and reads the rest as the grid scrolls.
    void readsAsTheGridScrolls()
    {
        // One voucher with 600 lines of one stock, inserted by a single block that takes each id
        // from the line generator.
        const qint64 s = m_v->stock(QStringLiteral("A"), QStringLiteral("Vida"));
        const qint64 v = m_v->voucher({{"GIRIS_CIKIS", 1}, {"TARIH", QDate(2024, 1, 1)}});
        m_shell->companyExec(QStringLiteral("execute block (v int = :v, s int = :s) as declare i int = 0; begin "
                                            "while (i < 600) do begin insert into islem_satir (id, islem_id, stok_id, "
                                            "giris_cikis, miktar) values (gen_id(gen_islem_satir_id, 1), :v, :s, 1, 1); "
                                            "i = i + 1; end end"),
                             {{QStringLiteral("v"), v}, {QStringLiteral("s"), s}});
        TFrm_Hareket window(m_shell->context);
        // A fixed window size, so the grid shows a bounded number of rows at first.
        window.resize(1000, 600);
        window.show();
        query(&window, {});
        db::DataSet* list = window.Tbl_Hareket();
        // After the query the list has read only part of the 600 rows.
        QVERIFY(!list->allFetched());
        const int first = list->rowCount();
        QVERIFY(first < 600);
        window.grid()->view()->scrollToBottom();
        // The extra rows are read through the event loop after the scroll, so the check retries
        // until the count grows.
        QTRY_VERIFY(list->rowCount() > first);
    }

    // The footer counts the lines and sums "Tutar", and "Miktar" only while
    // the lines listed share one unit. A list read as the grid scrolls counts
    // what is read, with a "+" until its end; a list the database can total
    // is totalled there without reading it.
    void totalsUnderTheList()
    {
        const qint64 a = m_v->stock(QStringLiteral("A"), QStringLiteral("Vida"));
        const qint64 b = m_v->stock(QStringLiteral("B"), QStringLiteral("Kablo"));
        // Stock `a` gets the unit Adet, and every other stock Kg.
        m_shell->companyExec(QStringLiteral("update stok set birim = iif(id = %1, 'Adet', 'Kg')").arg(a));
        const qint64 v = m_v->voucher({{"GIRIS_CIKIS", 1}, {"TARIH", QDate(2024, 1, 1)}});
        // 600 lines of stock `a`, each with quantity 1.5 and amount 3.
        m_shell->companyExec(QStringLiteral("execute block (v int = :v, s int = :s) as declare i int = 0; begin "
                                            "while (i < 600) do begin insert into islem_satir (id, islem_id, stok_id, "
                                            "giris_cikis, miktar, fiyat, tutar) values (gen_id(gen_islem_satir_id, 1), "
                                            ":v, :s, 1, 1.5, 2, 3); i = i + 1; end end"),
                             {{QStringLiteral("v"), v}, {QStringLiteral("s"), a}});
        // One line of `b` with amount 70. The whole list is then 601 lines with 600 × 3 + 70 =
        // 1870 in "Tutar".
        m_v->line(v, b, 1, 7, {{"TUTAR", 70}});
        TFrm_Hareket window(m_shell->context);
        window.resize(1400, 700);
        window.show();
        ui::DataGrid* grid = window.grid();
        auto footer = [grid](const char* field) { return grid->footerText(grid->columnIndex(QString::fromLatin1(field))); };

        query(&window, {});
        QVERIFY(!window.Tbl_Hareket()->allFetched());
        // While rows remain unread, the line count ends with "+".
        QVERIFY2(footer("EVRAK_NO").endsWith(u'+'), qPrintable(footer("EVRAK_NO")));
        window.Tbl_Hareket()->fetchAll();
        QCOMPARE(footer("EVRAK_NO"), QStringLiteral("Satır: 601"));
        QCOMPARE(footer("TUTAR"), QStringLiteral("1.870,000"));
        // Adet and Kg are both listed, so "Miktar" has no total.
        QCOMPARE(footer("MIKTAR"), QString());  // pieces and kilograms

        // "a" matches stock code A but not B. That leaves 600 lines of a single unit: 600 × 1.5 =
        // 900 in "Miktar" and 600 × 3 = 1800 in "Tutar".
        query(&window, {{"ed_urun_kodu", "a"}});
        QVERIFY(!window.Tbl_Hareket()->allFetched());
        QCOMPARE(footer("EVRAK_NO"), QStringLiteral("Satır: 600"));
        QCOMPARE(footer("MIKTAR"), QStringLiteral("900"));
        QCOMPARE(footer("TUTAR"), QStringLiteral("1.800,000"));
        // The totals above did not make the list read its rows.
        QVERIFY(!window.Tbl_Hareket()->allFetched());
    }

    // Opened by the inventory for one stock: the criteria take its code and
    // name and the list is read at once; closing forgets the stock.
    void openedForOneStock()
    {
        movements();
        int rows = -1;
        QString code;
        // The list window arrives here as a dialog. Its rows are counted before "Kapat" closes it.
        m_shell->dialogs.onDialog([&](QDialog* d) {
            d->show();
            auto* window = qobject_cast<TFrm_Hareket*>(d);
            if (window && window->Tbl_Hareket()->isOpen()) {
                window->Tbl_Hareket()->fetchAll();
                rows = window->Tbl_Hareket()->rowCount();
            }
            // The code box is read after the query, so it shows what the window was opened with.
            code = d->findChild<QLineEdit*>(QStringLiteral("ed_urun_kodu"))->text();
            clickButton(d, "bt_kapat");
            return d->result();
        });
        m_shell->navigator.showStockMovements(QStringLiteral("S-1"), QStringLiteral("Vida M4"), nullptr);
        QCOMPARE(code, QStringLiteral("S-1"));
        // S-1's lines; S-10 contains the code but not the name.
        QCOMPARE(rows, 6);
    }

    // Printed from the list the inventory opened, the dates are the
    // inventory's: only its flag is up.
    void printsTheInventorysDates()
    {
        // A list template whose "Fr_Rapor_Ust" band prints STOK_KODU, written where the window's
        // print looks for it.
        QVERIFY(writeListTemplate(m_shell->programFolder() + QStringLiteral("/Rapor/StokHareket.lrxml"), "Fr_Rapor_Ust",
                                  "STOK_KODU"));
        const qint64 s = m_v->stock(QStringLiteral("S-1"), QStringLiteral("Vida"));
        // Dated 05.05.2024, inside the dates typed into the window, so the list has a row to
        // print.
        m_v->line(m_v->voucher({{"GIRIS_CIKIS", 1}, {"TARIH", QDate(2024, 5, 5)}}), s, 1, 2);
        // One inventory row whose dates, January 2024, differ from the window's own.
        db::MemTable inventory({{QStringLiteral("FTARIH"), db::FieldType::Date, 0, 0},
                                {QStringLiteral("ETARIH"), db::FieldType::Date, 0, 0}});
        inventory.resetRow();
        inventory.setValue(QStringLiteral("FTARIH"), QDate(2024, 1, 1));
        inventory.setValue(QStringLiteral("ETARIH"), QDate(2024, 1, 31));
        inventory.post();
        // The inventory flag and its criteria dataset have to be in place before the window opens
        // and prints.
        m_shell->rapor->setReportFlag(Reports::ReportFlag::Inventory, true);
        m_shell->rapor->setFlagCriteria(Reports::ReportFlag::Inventory, &inventory);
        QString from, to, bound;
        m_shell->dialogs.onDialog([&](QDialog* d) {
            d->show();
            // The window's own dates are May 2024, yet the printed variables must still carry
            // January.
            query(d, {{"dt_ftarih", "05.05.2024"}, {"dt_etarih", "06.05.2024"}});
            clickButton(d, "bt_yazdir");
            // The variable names are looked up exactly as spelled, "Baslangic" and "BITIS".
            from = m_shell->rapor->variable(QStringLiteral("Baslangic")).value_or(QString());
            to = m_shell->rapor->variable(QStringLiteral("BITIS")).value_or(QString());
            bound = m_shell->rapor->boundDataSet(QStringLiteral("Fr_Rapor_Ust"))->objectName();
            clickButton(d, "bt_kapat");
            return d->result();
        });
        m_shell->navigator.showStockMovements(QStringLiteral("S-1"), QStringLiteral("Vida"), nullptr);
        QCOMPARE(from, QStringLiteral("01.01.2024"));
        QCOMPARE(to, QStringLiteral("31.01.2024"));
        QCOMPARE(m_shell->previews.size(), 1);
        QVERIFY(m_shell->previews.last().endsWith(QStringLiteral("/Rapor/StokHareket.lrxml")));
        QCOMPARE(bound, QStringLiteral("Tbl_Hareket"));
        // Lowers the inventory flag again at the end of the test.
        m_shell->rapor->setReportFlag(Reports::ReportFlag::Inventory, false);
    }

    // Opened for one stock, the list queries as it shows; a statement that
    // fails there shows the error box over the window, which stays usable.
    void queryAtOpeningFailsIntoTheErrorBox()
    {
        // The list statement selects `stok.uretici_kodu`, so renaming that column makes it fail.
        m_shell->companyExec(QStringLiteral("alter table stok alter column uretici_kodu to uretici_kodu_eski"));
        bool shown = false;
        m_shell->dialogs.onDialog([&](QDialog* d) {
            d->show();
            // Records whether the list window was visible when it arrived here.
            shown = d->isVisible();
            return int(QDialog::Rejected);
        });
        m_shell->navigator.showStockMovements(QStringLiteral("S-1"), QStringLiteral("Vida"), nullptr);
        QVERIFY(shown);
        // One message box, and it is an error.
        QCOMPARE(m_shell->dialogs.count(), 1);
        QCOMPARE(m_shell->dialogs.messages.last().icon, ui::MsgIcon::Error);
    }

    // "Sil" takes the line alone: a voucher whose only line it was stays.
    void deletingTheOnlyLineKeepsTheVoucher()
    {
        const qint64 s = m_v->stock(QStringLiteral("A"), QStringLiteral("Vida"));
        const qint64 v = m_v->voucher({{"GIRIS_CIKIS", 1}, {"TARIH", QDate(2024, 1, 1)}});
        m_v->line(v, s, 1, 5);
        TFrm_Hareket window(m_shell->context);
        window.show();
        query(&window, {});
        // The answer is queued before "Sil", which asks the question.
        m_shell->dialogs.answer(ui::MsgAnswer::Yes);
        clickButton(&window, "bt_sil");
        QCOMPARE(m_shell->dialogs.lastText(), QStringLiteral("Seçili kaydı silmek istiyor musunuz ?"));
        QCOMPARE(window.Tbl_Hareket()->rowCount(), 0);
        // The line is deleted from the database, not only from the list.
        QCOMPARE(m_v->count(QStringLiteral("select count(*) from islem_satir")), 0);
        // The voucher row itself stays.
        QCOMPARE(m_v->count(QStringLiteral("select count(*) from islem where id = %1").arg(v)), 1);
    }

    // "Düzenle" opens the voucher of the row; "Temizle" empties the criteria.
    void editOpensTheRowsVoucher()
    {
        movements();
        TFrm_Hareket window(m_shell->context);
        window.show();
        // Only v2's number contains F-2, so the current row is one of v2's lines.
        query(&window, {{"ed_evrak_no", "F-2"}});
        qint64 opened = 0;
        m_shell->dialogs.onDialog([&](QDialog* d) {
            // The voucher window opens on the header dataset, so its ID is read while that window
            // is showing.
            opened = m_shell->dm.Tbl_Islem->field(QStringLiteral("ID")).asInt();
            d->show();
            clickButton(d, "bt_iptal");
            return d->result();
        });
        // The voucher id of the list's current row, which the voucher window must have opened.
        const qint64 expected = window.Tbl_Hareket()->field(QStringLiteral("ISLEM_ID")).asInt();
        clickButton(&window, "bt_duzenle");
        QCOMPARE(opened, expected);
        clickButton(&window, "bt_temizle");
        QCOMPARE(window.findChild<QLineEdit*>(QStringLiteral("ed_evrak_no"))->text(), QString());
        // "Temizle" empties both the edit box and the criteria record behind it.
        QVERIFY(window.Tbl_Sorgu()->value(QStringLiteral("EVRAK_NO")).isNull());
    }
};

// Builds the Qt application and runs every private slot as a test.
QTEST_MAIN(TestHareket)
#include "tst_hareket.moc"
