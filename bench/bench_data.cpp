// Builds a company database of a chosen size and times the reads the windows
// rely on: the first screen of a list over every voucher line, the stock list
// with on-hand figures, one estimate's lines with their shipping state, the
// serial-number history and deleting a large voucher.
//
//   kesif-bench [--stocks N] [--lines N] [--estimates N] [--serial-rows N] [--folder DIR] [--no-literal]
//
// The first screens of the inventory and the needed stocks are timed next to
// the grouped joins they replace, unless --no-literal.
//
// With --window-steps it times only the window steps: adding 1,000 lines to a
// voucher, the stock list grid, the account box and the needed-stocks page on
// the large data; with --line-entry only the first of them; with
// --draft-callers 1,000 lines as each caller adds them through the voucher
// draft.
//
// With --warehouse-work it times the scan box (1,000 scans into a voucher
// next to the bare inserts), the card import's preview of 10,000 rows and
// ZPL for 1,000 labels.
//
// With --serials it times issuing and returning serial numbers on an exit
// line instead: N numbers (200) of a stock with M in stock (5,000), the
// former row-by-row way through the datasets against the set statements.
//
//   kesif-bench --serials [--issue N] [--in-stock M]

#include "winsupport/appcontext.h"
#include "winsupport/voucherdraft.h"
#include "winsupport/listpanel.h"
#include "winsupport/listcolumns.h"
#include "winsupport/stockqueries.h"
#include "winsupport/serialissue.h"
#include "winsupport/tfrm_datamodule.h"
#include "core/dbsettings.h"
#include "core/decimal.h"
#include "db/dataset.h"
#include "db/engine.h"
#include "db/query.h"
#include "db/memtable.h"
#include "db/scriptrunner.h"
#include "db/selectcolumns.h"
#include "estimates/tfrm_kesif_stok_sec.h"
#include "import/importpreview.h"
#include "import/tfrm_islem_excel.h"
#include "import/tfrm_stok_excel.h"
#include "reports/zpllabels.h"
#include "winsupport/scanbox.h"
#include "movements/tfrm_hareket.h"
#include "winsupport/stockstatus.h"
#include "ui/datagrid.h"
#include "ui/dialogs.h"
#include "ui/lookupbox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QComboBox>
#include <QTableView>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSpinBox>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <cstdio>

using namespace kesif;

namespace {

int argValue(const QStringList& args, const QString& name, int fallback)
{
    const int i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args[i + 1].toInt() : fallback;
}

template <typename F>
double seconds(F f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e9;
}

template <typename F>
void timed(const char* what, F f)
{
    std::printf("%-58s %9.3f s\n", what, seconds(f));
    std::fflush(stdout);
}

// A step of the program next to the database's own time for the same work.
void compared(const char* what, double program, double database)
{
    std::printf("%-58s %9.3f s  database %7.3f s  ratio %5.2f\n", what, program, database,
                database > 0 ? program / database : 0.0);
    std::fflush(stdout);
}

// The former "Miktar Kadar Kayıt Seç": one exit row and one entry update per
// number through the datasets, the in-stock list read again after each.
void issueRowByRow(TFrm_DataModule& dm, int count)
{
    db::DataSet* stock = dm.Tbl_SeriNo;
    db::DataSet* exits = dm.Tbl_Cikis_SeriNo;
    for (int i = 0; i < count && !stock->isEmpty(); ++i) {
        const QVariant entryId = stock->value(QStringLiteral("ID"));
        exits->last();
        exits->append();
        exits->setValue(QStringLiteral("STOK_CIKIS"), dm.Tbl_Islem_Satir->value(QStringLiteral("ID")));
        exits->setValue(QStringLiteral("STOK_ID"), dm.Tbl_Islem_Satir->value(QStringLiteral("STOK_ID")));
        exits->setValue(QStringLiteral("GIRIS_CIKIS"), 2);
        for (const char* column : {"SERINO", "MIAD", "PARTI_NO", "ACIKLAMA"})
            exits->setValue(QString::fromLatin1(column), stock->value(QString::fromLatin1(column)));
        exits->setValue(QStringLiteral("FIS_ID"), dm.Tbl_Islem->value(QStringLiteral("ID")));
        exits->post();
        const QVariant exitId = exits->value(QStringLiteral("ID"));
        if (stock->locate(QStringLiteral("ID"), entryId)) {
            stock->setValue(QStringLiteral("CIKIS"), 1);
            stock->setValue(QStringLiteral("CIKIS_ID"), exitId);
            stock->post();
        }
        stock->reopen();
        if (!stock->isEmpty())
            stock->first();
    }
}

int benchSerials(const QStringList& args)
{
    const int issue = argValue(args, QStringLiteral("--issue"), 200);
    const int inStock = argValue(args, QStringLiteral("--in-stock"), 5000);
    QTemporaryDir tmp;
    db::Engine::prepareEmbedded();
    DbSettings settings;
    settings.dataFolder = tmp.path();
    const QString path = settings.companyPath(QStringLiteral("SERIAL"));
    std::printf("serial numbers: issue and return %d of a stock with %d in stock\n", issue, inStock);
    db::createDatabaseFromSchema(path, QStringLiteral("company"), settings.dbUser, settings.dbPassword);
    {
        TFrm_DataModule dm;
        dm.connectCompany(settings, QStringLiteral("SERIAL"));
        db::Query::exec(dm.IBDatabase, dm.Tr_Edit, QStringLiteral(
            "execute block (n int = :n) as declare i int = 1; begin "
            "insert into stok (id, stok_kodu, stok_adi, birim) values (gen_id(gen_stok_id, 1), 'S1', 'Seri', 'Adet'); "
            "while (i <= n) do begin insert into serino (id, stok_id, serino, giris_cikis, miad, parti_no) "
            "values (gen_id(gen_serino_id, 1), 1, lpad(:i, 6, '0'), 1, dateadd(mod(:i, 700) day to date '2027-01-01'), 'P'); "
            "i = i + 1; end end"),
            {{QStringLiteral("n"), inStock}});
        dm.Tr_Edit->commit();
    }
    for (const bool rowByRow : {true, false}) {
        TFrm_DataModule dm;
        dm.connectCompany(settings, QStringLiteral("SERIAL"));
        dm.Tbl_Islem->open();
        dm.Tbl_Islem_Satir->open();
        dm.Tbl_Islem->append();
        dm.Tbl_Islem->setValue(QStringLiteral("GIRIS_CIKIS"), 2);
        dm.Tbl_Islem->post();
        db::DataSet* satir = dm.Tbl_Islem_Satir;
        satir->append();
        satir->setValue(QStringLiteral("ISLEM_ID"), dm.Tbl_Islem->value(QStringLiteral("ID")));
        satir->setValue(QStringLiteral("STOK_ID"), 1);
        satir->setValue(QStringLiteral("GIRIS_CIKIS"), 2);
        satir->setValue(QStringLiteral("MIKTAR"), issue);
        satir->post();
        dm.Tbl_SeriNo->open();
        dm.Tbl_Cikis_SeriNo->open();
        if (rowByRow) {
            timed("issue, row by row through the datasets (former)", [&] { issueRowByRow(dm, issue); });
            timed("return all, row by row through the datasets (former)", [&] {
                db::DataSet* exits = dm.Tbl_Cikis_SeriNo;
                exits->first();
                while (!exits->isEmpty())
                    exits->remove();
                dm.Tbl_SeriNo->reopen();
            });
        } else {
            timed("issue, one claiming statement, lists read again", [&] {
                const serialissue::ExitLine line{satir->value(QStringLiteral("ID")), satir->value(QStringLiteral("STOK_ID")),
                                                 dm.Tbl_Islem->value(QStringLiteral("ID"))};
                const serialissue::Result r = serialissue::issueUpTo(dm.IBDatabase, dm.Tr_Edit, line,
                                                                     dm.Tbl_SeriNo->value(QStringLiteral("ID")), issue);
                dm.Tbl_Cikis_SeriNo->reopen();
                dm.Tbl_SeriNo->reopen();
                if (r.issued != issue)
                    std::printf("  issued %d\n", r.issued);
            });
            timed("return all, one statement, lists read again", [&] {
                serialissue::returnAll(dm.IBDatabase, dm.Tr_Edit, satir->value(QStringLiteral("ID")));
                dm.Tbl_Cikis_SeriNo->reopen();
                dm.Tbl_SeriNo->reopen();
            });
        }
        const QVariant left = db::Query::scalar(dm.IBDatabase, dm.Tr_Edit,
                                                QStringLiteral("select count(*) from serino where giris_cikis=2"));
        if (left.toInt() != 0)
            std::printf("  %d exit rows left\n", left.toInt());
        dm.Tr_Edit->rollback();
        dm.IBDatabase->close();
    }
    db::Engine::shutdown();
    return 0;
}


struct Sizes
{
    int stocks;
    int lines;
    int estimates;
    int serials;
};

// Runs one generating block over [from, to] in steps of `chunk` rows, each
// step one statement and one commit: the server loops, the client only
// starts each step, and no statement keeps a million rows to undo.
void inChunks(db::Database* gen, db::Transaction* tr, const QString& block, int count, int chunk,
              const QHash<QString, QVariant>& params)
{
    for (int from = 1; from <= count; from += chunk) {
        QHash<QString, QVariant> p = params;
        p.insert(QStringLiteral("a"), from);
        p.insert(QStringLiteral("b"), std::min(count, from + chunk - 1));
        db::Query::exec(gen, tr, block, p);
        tr->commitRetaining();
    }
}

// The stock of line i: every stock but each twentieth (20, 40, ...), which
// never moves; each moving stock gets about lines / (0.95 stocks) lines,
// spread over vouchers of all three warehouses.
const char* const kLineStock = "(mod(:i * 7919, :m) + mod(:i * 7919, :m) / 19 + 1)";

// Each table's generator (GEN_<table>_ID) against its primary key: the
// generators the data was made without. Returns the ones behind their keys
// (or, with catchUp, moves them to the largest key first and returns none).
QStringList generatorsBehindKeys(db::Database* database, db::Transaction* tr, bool catchUp)
{
    struct Pair
    {
        QString generator, table, key;
    };
    QList<Pair> pairs;
    {
        db::Query q(database, tr, QStringLiteral(
            "select trim(g.rdb$generator_name), trim(c.rdb$relation_name), trim(s.rdb$field_name) "
            "from rdb$generators g "
            "join rdb$relation_constraints c on c.rdb$constraint_type = 'PRIMARY KEY' "
            "  and 'GEN_' || trim(c.rdb$relation_name) || '_ID' = trim(g.rdb$generator_name) "
            "join rdb$index_segments s on s.rdb$index_name = c.rdb$index_name"));
        q.open();
        while (q.next())
            pairs << Pair{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
    }
    QStringList behind;
    for (const Pair& p : std::as_const(pairs)) {
        // Names from the system tables, not from outside.
        const qint64 largest = db::Query::scalar(database, tr, QStringLiteral("select coalesce(max(%1), 0) from %2")
                                                                    .arg(p.key, p.table))
                                   .toLongLong();
        const qint64 current =
            db::Query::scalar(database, tr, QStringLiteral("select gen_id(%1, 0) from rdb$database").arg(p.generator))
                .toLongLong();
        if (current >= largest)
            continue;
        if (catchUp)
            db::Query::exec(database, tr, QStringLiteral("alter sequence %1 restart with %2").arg(p.generator).arg(largest));
        else
            behind << QStringLiteral("%1 %2 < %3").arg(p.generator).arg(current).arg(largest);
    }
    return behind;
}

void generate(const QString& path, const DbSettings& settings, const Sizes& n)
{
    db::Database gen;
    gen.setName(path);
    gen.setPassword(settings.dbPassword);
    gen.open();
    db::Transaction tr(&gen);
    // Loading with the secondary indexes switched off and building them after
    // is many times faster than keeping them up to date row by row.
    QStringList indexes;
    {
        db::Query q(&gen, &tr, QStringLiteral(
            "select trim(rdb$index_name) from rdb$indices where coalesce(rdb$system_flag, 0) = 0 "
            "and rdb$index_name not in (select rdb$index_name from rdb$relation_constraints where rdb$index_name is not null)"));
        q.open();
        while (q.next())
            indexes << q.value(0).toString();
    }
    for (const QString& ix : std::as_const(indexes))
        db::Query::exec(&gen, &tr, QStringLiteral("alter index %1 inactive").arg(ix));
    tr.commit();

    const int moving = n.stocks - n.stocks / 20;
    timed("generate groups, warehouses, places, accounts", [&] {
        db::Query::exec(&gen, &tr, QStringLiteral(
            "execute block as declare i int = 1; begin "
            "while (i <= 20) do begin insert into stok_grup (pr_id, pr_name) values (:i, 'Grup ' || :i); i = i + 1; end "
            "insert into depo (id, depo_adi) values (1, 'Merkez'); insert into depo (id, depo_adi) values (2, 'Şube'); "
            "insert into depo (id, depo_adi) values (3, 'Depo 3'); i = 1; "
            "while (i <= 5) do begin insert into sarf_yeri (id, sarfyeri) values (:i, 'Sarf ' || :i); i = i + 1; end i = 1; "
            "while (i <= 100) do begin insert into cari (id, unvani) values (:i, 'Cari ' || :i); i = i + 1; end end"));
        tr.commitRetaining();
    });
    timed("generate stocks", [&] {
        inChunks(&gen, &tr, QStringLiteral(
            "execute block (a int = :a, b int = :b) as declare i int; begin i = a; "
            "while (i <= b) do begin insert into stok (id, stok_kodu, stok_adi, barkod, raf, birim, stok_grup_id, "
            "alis_fiyat, satis_fiyat, \"MINIMUM\", maksimum) values (:i, 'S' || lpad(:i, 7, '0'), 'Ürün ' || :i, "
            "'869' || lpad(:i, 9, '0'), 'R' || mod(:i, 30), 'Adet', 1 + mod(:i, 20), 10, 12, mod(:i, 50), 20 + mod(:i, 80)); "
            "i = i + 1; end end"),
            n.stocks, 50000, {});
    });
    timed("generate vouchers and lines (100 lines a voucher)", [&] {
        inChunks(&gen, &tr, QStringLiteral(
            "execute block (a bigint = :a, b bigint = :b, m bigint = :m, k int = :k) as "
            "declare i bigint; declare v int; begin i = a; "
            "while (i <= b) do begin v = (i - 1) / 100 + 1; "
            "  if (mod(i, 100) = 1) then "
            "    insert into islem (id, giris_cikis, tarih, depo_id, cari_id, kesif_id) "
            "    values (:v, 1 + mod(:v, 2), dateadd(mod(:v, 3000) day to date '2015-01-01'), 1 + mod(:v, 3), "
            "            1 + mod(:v, 100), iif(mod(:v, 5) = 0, 1 + mod(:v, :k), null)); "
            "  insert into islem_satir (id, islem_id, stok_id, miktar, fiyat, giris_cikis, depo_id, sarf_id) "
            "  values (:i, :v, %1, 1 + mod(:i, 9), 10, 1 + mod(:v, 2), 1 + mod(:v, 3), "
            "          iif(mod(:i, 4) = 0, null, 1 + mod(:i, 5))); "
            "  i = i + 1; end end").arg(QString::fromLatin1(kLineStock)),
            n.lines, 50000, {{QStringLiteral("m"), moving}, {QStringLiteral("k"), n.estimates}});
    });
    timed("generate estimates (20 lines each)", [&] {
        inChunks(&gen, &tr, QStringLiteral(
            "execute block (a int = :a, b int = :b, s int = :s) as declare i int; declare j int; begin i = a; "
            "while (i <= b) do begin insert into kesif (id, proje) values (:i, 'Proje ' || :i); j = 1; "
            "  while (j <= 20) do begin insert into kesif_stok (id, kesif_id, stok_id, miktar) "
            "    values ((:i - 1) * 20 + :j, :i, 1 + mod(:i * 31 + :j * 17, :s), 25); j = j + 1; end "
            "  i = i + 1; end end"),
            n.estimates, 5000, {{QStringLiteral("s"), n.stocks}});
    });
    timed("generate serial rows (on every fifth line)", [&] {
        // Serial j sits on line 5j, or on the lines again from the start.
        inChunks(&gen, &tr, QStringLiteral(
            "execute block (a bigint = :a, b bigint = :b, m bigint = :m, n bigint = :n) as "
            "declare j bigint; declare i bigint; begin j = a; "
            "while (j <= b) do begin i = 1 + mod(5 * :j - 1, :n); "
            "  insert into serino (id, stok_id, serino, giris_cikis, stok_giris, fis_id) "
            "  values (:j, %1, 'SN' || :j, 1, :i, (:i - 1) / 100 + 1); "
            "  j = j + 1; end end").arg(QString::fromLatin1(kLineStock)),
            n.serials, 50000, {{QStringLiteral("m"), moving}, {QStringLiteral("n"), std::max(1, n.lines)}});
    });
    timed("build the indexes", [&] {
        for (const QString& ix : std::as_const(indexes)) {
            db::Query::exec(&gen, &tr, QStringLiteral("alter index %1 active").arg(ix));
            tr.commitRetaining();
        }
        tr.commit();
    });
    {
        // Fresh index statistics for the optimizer.
        db::Query q(&gen, &tr, QStringLiteral("select trim(rdb$index_name) from rdb$indices where coalesce(rdb$system_flag, 0) = 0"));
        q.open();
        QStringList all;
        while (q.next())
            all << q.value(0).toString();
        q.close();
        for (const QString& ix : std::as_const(all))
            db::Query::exec(&gen, &tr, QStringLiteral("set statistics index %1").arg(ix));
        tr.commit();
    }
    // The program's next card or voucher takes a key past the generated ones.
    generatorsBehindKeys(&gen, &tr, true);
    tr.commit();
    gen.close();
}

// The first screen of a list: the statement opened and its first `rows`
// rows read through the client, as a grid shows them.
int firstRows(db::Database* database, db::Transaction* tr, const QString& sql, const QHash<QString, QVariant>& params,
              int rows)
{
    db::Query q(database, tr, sql);
    q.bindAll(params);
    q.open();
    int n = 0;
    while (n < rows && q.next())
        ++n;
    return n;
}

// The inventory's grouped join of one grouping, no filter, no selection.
QString literalInventory(int grup)
{
    const char* columns[] = {
        " stok_grup.pr_name, stok.stok_kodu, stok.uretici_kodu,stok.marka,stok.model,stok.stok_adi,  stok.alis_fiyat,stok.satis_fiyat,stok.birim,stok.barkod,stok.raf,stok.minimum,  ",
        " depo.depo_adi,stok_grup.pr_name, stok.stok_kodu, stok.uretici_kodu,stok.marka,stok.model,stok.stok_adi,  stok.alis_fiyat,stok.satis_fiyat,stok.birim,stok.barkod, stok.raf,stok.minimum, ",
        " sarf_yeri.sarfyeri,stok_grup.pr_name,stok.stok_kodu, stok.uretici_kodu,stok.marka,stok.model,stok.stok_adi,  stok.alis_fiyat,stok.satis_fiyat,stok.birim, stok.barkod,stok.raf, stok.minimum, "};
    const char* groups[] = {
        " group by STOK.id,stok_grup.pr_name, stok.stok_kodu, stok.uretici_kodu,stok.marka,stok.model,stok.stok_adi, stok.barkod, stok.alis_fiyat,stok.satis_fiyat,stok.birim,stok.minimum,stok.maksimum,stok.raf",
        " group by islem_satir.depo_id,stok.id,depo.depo_adi,stok_grup.pr_name, stok.stok_kodu, stok.uretici_kodu,stok.marka,stok.model,stok.stok_adi, stok.barkod, stok.alis_fiyat,stok.satis_fiyat,stok.birim,stok.minimum,stok.maksimum,stok.raf",
        " group by islem_satir.sarf_id,stok.id,sarf_yeri.sarfyeri,stok_grup.pr_name, stok.stok_kodu, stok.uretici_kodu,stok.marka,stok.model,stok.stok_adi, stok.barkod, stok.alis_fiyat,stok.satis_fiyat,stok.birim,stok.minimum,stok.maksimum,stok.raf"};
    const char* orders[] = {" order by stok.stok_kodu,stok.stok_adi",
                            " order by islem_satir.depo_id,stok.stok_kodu,stok.stok_adi",
                            " order by islem_satir.sarf_id,stok.stok_kodu,stok.stok_adi"};
    return QStringLiteral("SELECT  ") + QString::fromUtf8(columns[grup - 1])
           + QStringLiteral(" (select coalesce(sum(islem_satir.giris-islem_satir.cikis),0)from islem_satir where stok_id=stok.id) gmevcut,  "
                            " coalesce(sum(islem_satir.giris),0) tgiris, coalesce(sum(islem_satir.cikis),0) tcikis, coalesce(sum(islem_satir.giris-islem_satir.cikis),0) mevcut,coalesce(stok.minimum-(sum(islem_satir.giris-islem_satir.cikis)),0) ihtiyac  "
                            "  from stok  left outer join islem_satir on (stok.id = islem_satir.stok_id)  left outer join islem on (islem_satir.islem_id = islem.id) "
                            " left outer join depo on (islem_satir.depo_id = depo.id)  left outer join sarf_yeri on (islem_satir.sarf_id = sarf_yeri.id) "
                            " left outer join stok_grup on (stok.stok_grup_id = stok_grup.pr_id) ")
           + QString::fromUtf8(groups[grup - 1]) + QString::fromUtf8(orders[grup - 1]);
}

// The needed stocks' grouped join.
QString literalNeeds(bool maximum)
{
    return QStringLiteral(
               "select depo.depo_adi, stok_grup.pr_name, stok.stok_kodu, stok.uretici_kodu, stok.marka, "
               "stok.stok_adi, stok.alis_fiyat, stok.satis_fiyat, stok.birim, stok.maksimum, stok.minimum, "
               "coalesce(sum(islem_satir.giris),0) tgiris, coalesce(sum(islem_satir.cikis),0) tcikis, "
               "coalesce(sum(islem_satir.giris-islem_satir.cikis),0) mevcut, "
               "(%1 - coalesce(sum(islem_satir.giris-islem_satir.cikis),0)) ihtiyac "
               "from stok left outer join islem_satir on (stok.id = islem_satir.stok_id) "
               "left outer join islem on (islem_satir.islem_id = islem.id) "
               "left outer join depo on (islem.depo_id = depo.id) "
               "left outer join stok_grup on (stok.stok_grup_id = stok_grup.pr_id) "
               "group by islem.depo_id, islem_satir.stok_id, stok.id, depo.depo_adi, stok_grup.pr_name, "
               "stok.stok_kodu, stok.uretici_kodu, stok.marka, stok.stok_adi, stok.alis_fiyat, stok.satis_fiyat, "
               "stok.birim, stok.maksimum, stok.minimum order by islem_satir.stok_id")
        .arg(maximum ? QStringLiteral("stok.maksimum") : QStringLiteral("stok.minimum"));
}

// First screens of the inventory and the needed stocks, each next to the
// grouped join it replaces (with --literal).
void benchStockStatus(TFrm_DataModule& dm, bool literal)
{
    const int screen = 100;
    db::MemTable criteria(stockstatus::inventoryCriteriaFields());
    criteria.open();
    criteria.edit();
    const char* groupings[] = {"stock", "warehouse", "consumption place"};
    const char* selections[] = {"all", "on hand", "at minimum", "at maximum", "negative", "zero"};
    for (int grup = 1; grup <= 3; ++grup) {
        for (int diger = 0; diger <= 5; ++diger) {
            criteria.setValue(QStringLiteral("grup"), grup);
            criteria.setValue(QStringLiteral("diger"), diger);
            const SelectStatement st = stockstatus::inventoryStatement(criteria);
            const QString what = QStringLiteral("inventory by %1, %2: first %3 rows")
                                     .arg(QString::fromLatin1(groupings[grup - 1]), QString::fromLatin1(selections[diger]))
                                     .arg(screen);
            timed(qPrintable(what), [&] { firstRows(dm.IBDatabase, dm.Tr_List, st.sql, st.params, screen); });
        }
        if (literal) {
            const QString what = QStringLiteral("  grouped join by %1, all: first %2 rows")
                                     .arg(QString::fromLatin1(groupings[grup - 1]))
                                     .arg(screen);
            timed(qPrintable(what), [&] { firstRows(dm.IBDatabase, dm.Tr_List, literalInventory(grup), {}, screen); });
        }
    }
    criteria.setValue(QStringLiteral("grup"), 1);
    criteria.setValue(QStringLiteral("diger"), 0);
    timed("inventory by stock: 10,000 rows (scrolling)", [&] {
        const SelectStatement st = stockstatus::inventoryStatement(criteria);
        firstRows(dm.IBDatabase, dm.Tr_List, st.sql, st.params, 10000);
    });
    timed("inventory by stock: through the dataset, first batch", [&] {
        const SelectStatement st = stockstatus::inventoryStatement(criteria);
        db::DataSet list(dm.IBDatabase, dm.Tr_List);
        list.setMayModify(false);
        list.setSelectSql(st.sql);
        list.open();
    });
    for (const bool maximum : {true, false}) {
        const QString sql = stockstatus::neededStocksStatement(maximum ? stockstatus::NeedLevel::Maximum
                                                                        : stockstatus::NeedLevel::Minimum);
        const QString what = QStringLiteral("needed stocks, %1: first %2 rows")
                                 .arg(maximum ? QStringLiteral("maximum") : QStringLiteral("minimum"))
                                 .arg(screen);
        timed(qPrintable(what), [&] { firstRows(dm.IBDatabase, dm.Tr_List, sql, {}, screen); });
        if (literal) {
            const QString was = QStringLiteral("  grouped join, %1: first %2 rows")
                                    .arg(maximum ? QStringLiteral("maximum") : QStringLiteral("minimum"))
                                    .arg(screen);
            timed(qPrintable(was), [&] { firstRows(dm.IBDatabase, dm.Tr_List, literalNeeds(maximum), {}, screen); });
        }
    }
    timed("needed stocks, maximum: 10,000 rows (scrolling)", [&] {
        firstRows(dm.IBDatabase, dm.Tr_List, stockstatus::neededStocksStatement(stockstatus::NeedLevel::Maximum), {},
                  10000);
    });
}
// The movement list as it was first read: every line joined to its voucher,
// names and stock, sorted as a whole by date, time, stock code and name.
const QString kLiteralMovements = QStringLiteral(
    "select islem_satir.*, islem.tarih, islem.saat, islem.evrak_no, islem.islem_tipi_id, islem.teslim_alan, "
    "islem.teslim_eden, islem.teslim_yeri, islem.teslim_tarihi, islem.teslim_sekli, islem.gonderim_tarihi, "
    "islem.kayit_tarihi, islem.notlar, cari.unvani, islem_tipi.islem_tipi, depo.depo_adi, sarf_yeri.sarfyeri, "
    "stok.stok_kodu, stok.barkod, stok.stok_adi, stok.birim, stok.marka, stok.model, stok.uretici, "
    "stok.uretici_kodu, stok.ozelkod1, stok.ozelkod2, stok.ozelkod3, stok.raf, stok.goz, stok.stok_tipi, "
    "stok_grup.pr_name from islem_satir "
    "left join islem on (islem_satir.islem_id = islem.id) left join cari on (islem.cari_id = cari.id) "
    "left join islem_tipi on (islem.islem_tipi_id = islem_tipi.id) left join depo on (islem_satir.depo_id = depo.id) "
    "left join sarf_yeri on (islem_satir.sarf_id = sarf_yeri.id) left join stok on (islem_satir.stok_id = stok.id) "
    "left outer join stok_grup on (stok.stok_grup_id = stok_grup.pr_id) "
    "order by islem.tarih,islem.saat,stok.stok_kodu,stok.stok_adi");

// First screen of the movement list without criteria, next to the whole
// sorted statement (with --literal).
void benchMovementList(TFrm_DataModule& dm, bool literal)
{
    db::MemTable criteria(TFrm_Hareket::criteriaFields());
    criteria.open();
    criteria.edit();
    const SelectStatement st = TFrm_Hareket::listStatement(criteria, TFrm_Hareket::linesKeepTheirVoucher(dm.IBDatabase, dm.Tr_List));
    timed("movement list, no criteria: first 100 rows",
          [&] { firstRows(dm.IBDatabase, dm.Tr_List, st.sql, st.params, 100); });
    timed("movement list, no criteria: 10,000 rows (scrolling)",
          [&] { firstRows(dm.IBDatabase, dm.Tr_List, st.sql, st.params, 10000); });
    if (literal)
        timed("  whole sorted statement: first 100 rows",
              [&] { firstRows(dm.IBDatabase, dm.Tr_List, kLiteralMovements, {}, 100); });
}

} // namespace

// What a bench database made before these steps lacks, added once: accounts
// up to the number asked for, and a 96 KB picture with notes on every
// hundredth stock (a list that carries the pictures reads 96 KB a row for them).
void topUp(TFrm_DataModule& dm, int accounts)
{
    db::Database* database = dm.IBDatabase;
    db::Transaction tr(database);
    const int have = db::Query::scalar(database, &tr, QStringLiteral("select count(*) from cari")).toInt();
    if (have < accounts) {
        timed("generate accounts", [&] {
            db::Query::exec(database, &tr, QStringLiteral(
                "execute block (a int = :a, b int = :b) as declare i int; begin i = a; "
                "while (i <= b) do begin insert into cari (id, kodu, unvani, adres) "
                "values (:i, 'C' || lpad(:i, 6, '0'), 'Cari ' || :i || ' Ltd. Şti.', 'Adres ' || :i); "
                "i = i + 1; end end"),
                {{QStringLiteral("a"), 1 + db::Query::scalar(database, &tr,
                                                              QStringLiteral("select coalesce(max(id), 0) from cari")).toInt()},
                 {QStringLiteral("b"), accounts - have + db::Query::scalar(database, &tr,
                                                                         QStringLiteral("select coalesce(max(id), 0) from cari")).toInt()}});
        });
    }
    if (db::Query::scalar(database, &tr, QStringLiteral("select count(*) from stok where urun_resmi is not null")).toInt() == 0) {
        timed("generate pictures and notes (every 100th stock)", [&] {
            QByteArray picture(96 * 1024, Qt::Uninitialized);
            for (int i = 0; i < picture.size(); ++i)
                picture[i] = char((i * 7919) & 0xff);
            db::Query::exec(database, &tr,
                            QStringLiteral("update stok set urun_resmi = :p, notlar = :n where mod(id, 100) = 0"),
                            {{QStringLiteral("p"), picture},
                             {QStringLiteral("n"), QStringLiteral("<p>Depoda raf başında, kırılabilir.</p>").repeated(20)}});
        });
    }
    // The accounts' generator past their keys; the others are left for --check-generators.
    db::Query::exec(database, &tr, QStringLiteral("alter sequence GEN_CARI_ID restart with %1")
                                       .arg(db::Query::scalar(database, &tr, QStringLiteral("select coalesce(max(id), 0) from cari")).toLongLong()));
    tr.commit();
}

// A new exit voucher gets 1,000 lines the way the picker and the barcode
// window add them, its lines shown in a grid that counts and sums them as the
// voucher's grid does and its serial lists following the current line: once
// with the grid repainted after each line, as between two picks, and once in
// a burst repainted at the end. Next to them the statements the program runs
// for a line, prepared once and run bare, and the same 1,000 inserts alone
// through one prepared statement. Each on a voucher of its own, rolled back.
// The middle of the runs.
double median(QList<double> runs)
{
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

// The database's own time for count exit lines of the voucher, the i-th of
// stockOf(i): one prepared insert each, nothing read back.
double bareLineInserts(TFrm_DataModule& dm, const QVariant& voucher, int count,
                       const std::function<qint64(int)>& stockOf)
{
    return seconds([&] {
        db::Query insert(dm.IBDatabase, dm.Tr_Edit,
                         QStringLiteral("insert into islem_satir (id, islem_id, stok_id, giris_cikis, depo_id, miktar, "
                                        "fiyat) values (gen_id(gen_islem_satir_id, 1), :h, :s, 2, 1, 1, 12.25)"));
        for (int i = 0; i < count; ++i) {
            insert.bind(QStringLiteral("h"), voucher);
            insert.bind(QStringLiteral("s"), stockOf(i));
            insert.execute();
        }
    });
}

void benchLineEntry(TFrm_DataModule& dm, int stocks)
{
    constexpr int kLines = 1000;
    db::DataSet* islem = dm.Tbl_Islem;
    db::DataSet* satir = dm.Tbl_Islem_Satir;
    const auto startVoucher = [&] {
        for (db::DataSet* ds : {islem, satir, dm.Tbl_Giris_SeriNo, dm.Tbl_Cikis_SeriNo, dm.Tbl_SeriNo})
            ds->open();
        islem->append();
        islem->setValue(QStringLiteral("GIRIS_CIKIS"), 2);
        islem->setValue(QStringLiteral("DEPO_ID"), 1);
        islem->setValue(QStringLiteral("TARIH"), QDate::currentDate());
        islem->post();
        islem->edit();
    };
    const auto endVoucher = [&] {
        for (db::DataSet* ds : {dm.Tbl_SeriNo, dm.Tbl_Cikis_SeriNo, dm.Tbl_Giris_SeriNo, satir, islem})
            ds->close();
        dm.Tr_Edit->rollback();
    };
    const auto stockOf = [stocks](int i) { return qint64(1 + (qint64(i) * 7919) % stocks); };

    // Through the program; returns its seconds and the grid's share of them.
    double spread = 0;
    double spreadAlone = 0;
    const auto throughProgram = [&](bool paintEachLine, QString* footer, db::Database::Traffic* traffic) {
        startVoucher();
        ui::DataGrid grid;
        grid.setDataSet(satir,
                        {ui::gridColumn(QStringLiteral("STOK_KODU"), QStringLiteral("Stok Kodu"))
                             .withFooter(ui::FooterKind::Count, QStringLiteral("Satır: ,0")),
                         ui::gridColumn(QStringLiteral("STOK_ADI"), QStringLiteral("Stok Adı"), ui::ColumnKind::Text, 250),
                         ui::gridColumn(QStringLiteral("MIKTAR"), QStringLiteral("Miktar"), ui::ColumnKind::Quantity, 80)
                             .withFooter(ui::FooterKind::Sum),
                         ui::gridColumn(QStringLiteral("TUTAR"), QStringLiteral("Tutar"), ui::ColumnKind::Money, 100)
                             .withFooter(ui::FooterKind::Sum)},
                        dm.para_ondalik_format, dm.miktar_ondalik_format);
        grid.resize(1000, 700);
        grid.show();
        QCoreApplication::processEvents();
        const db::Database::Traffic before = dm.IBDatabase->traffic();
        double painting = 0;
        const double total = seconds([&] {
            for (int i = 0; i < kLines; ++i) {
                dm.voucherDraft().addLine({stockOf(i), QVariant::fromValue(Decimal::fromInt(1)), std::nullopt,
                                           QVariant::fromValue(Decimal(75, 1)), QVariant::fromValue(Decimal(1225, 2)),
                                           {}});
                if (paintEachLine)
                    painting += seconds([] { QCoreApplication::processEvents(); });
            }
            painting += seconds([] { QCoreApplication::processEvents(); });
        });
        const db::Database::Traffic after = dm.IBDatabase->traffic();
        if (traffic)
            *traffic = {after.statements - before.statements, after.rows - before.rows};
        if (footer)
            *footer = grid.footerText(0);
        if (!paintEachLine) {
            // The header's warehouse goes to every line of the voucher.
            const QVariant voucher = islem->value(QStringLiteral("ID"));
            spread = seconds([&] {
                dm.voucherDraft().setOnEveryLine(QStringLiteral("DEPO_ID"), 2);
                QCoreApplication::processEvents();
            });
            spreadAlone = seconds([&] {
                db::Query::exec(dm.IBDatabase, dm.Tr_Edit,
                                QStringLiteral("update islem_satir set depo_id = :d where islem_id = :h"),
                                {{QStringLiteral("d"), 3}, {QStringLiteral("h"), voucher}});
            });
        }
        endVoucher();
        return std::pair{total, painting};
    };

    // The statements the program runs for a line, prepared once and run bare:
    // the key from the generator, the serial list of the line's stock, the
    // insert in a savepoint and the read-back.
    const auto programStatements = [&] {
        startVoucher();
        const QVariant header = islem->value(QStringLiteral("ID"));
        db::Database* d = dm.IBDatabase;
        db::Transaction* t = dm.Tr_Edit;
        db::Query key(d, t, QStringLiteral("select gen_id(gen_islem_satir_id, 1) from rdb$database"));
        db::Query serials(d, t, dm.Tbl_SeriNo->selectSql());
        db::Query savepoint(d, t, QStringLiteral("savepoint KESIF_POST"));
        db::Query insert(d, t, QStringLiteral("insert into islem_satir (id, islem_id, stok_id, giris_cikis, depo_id, "
                                              "miktar, fiyat) values (:i, :h, :s, 2, 1, 1, 12.25)"));
        db::Query readBack(d, t, satir->refreshSql());
        db::Query release(d, t, QStringLiteral("release savepoint KESIF_POST only"));
        const double total = seconds([&] {
            for (int i = 0; i < kLines; ++i) {
                key.open();
                key.next();
                const QVariant id = key.value(0);
                key.close();
                serials.bind(QStringLiteral("STOK_ID"), stockOf(i));
                serials.open();
                while (serials.next()) {
                }
                serials.close();
                savepoint.execute();
                insert.bind(QStringLiteral("i"), id);
                insert.bind(QStringLiteral("h"), header);
                insert.bind(QStringLiteral("s"), stockOf(i));
                insert.execute();
                readBack.bind(QStringLiteral("OLD_ID"), id);
                readBack.open();
                readBack.next();
                readBack.close();
                release.execute();
            }
        });
        endVoucher();
        return total;
    };

    const auto bareInserts = [&] {
        startVoucher();
        const QVariant header = islem->value(QStringLiteral("ID"));
        const double total = seconds([&] {
            db::Query insert(dm.IBDatabase, dm.Tr_Edit,
                             QStringLiteral("insert into islem_satir (id, islem_id, stok_id, giris_cikis, depo_id, miktar, fiyat) "
                                            "values (gen_id(gen_islem_satir_id, 1), :h, :s, 2, 1, 1, 12.25)"));
            for (int i = 0; i < kLines; ++i) {
                insert.bind(QStringLiteral("h"), header);
                insert.bind(QStringLiteral("s"), stockOf(i));
                insert.execute();
            }
        });
        endVoucher();
        return total;
    };

    // Three rounds, each way in turn, so that none has the warmest cache;
    // the median of each.
    QString footer;
    db::Database::Traffic traffic;
    QList<double> eachLines, eachLinePaintings, bursts, statementRuns, bares;
    for (int round = 0; round < 3; ++round) {
        const auto [eachLine, painting] = throughProgram(true, &footer, &traffic);
        eachLines << eachLine;
        eachLinePaintings << painting;
        bursts << throughProgram(false, nullptr, nullptr).first;
        statementRuns << programStatements();
        bares << bareInserts();
    }
    const double eachLine = median(eachLines);
    const double eachLinePainting = median(eachLinePaintings);
    const double burst = median(bursts);
    const double statements = median(statementRuns);
    const double bare = median(bares);
    std::printf("1,000 voucher lines as the picker adds them (%s; %.1f statements and %.1f rows read per line)\n",
                qPrintable(footer), double(traffic.statements) / kLines, double(traffic.rows) / kLines);
    compared("  the grid repainted after each line", eachLine, bare);
    std::printf("    (of which the grid's repaints %.3f s)\n", eachLinePainting);
    compared("  in a burst, the grid repainted at the end", burst, bare);
    compared("  the program's statements alone", statements, bare);
    compared("header warehouse to those 1,000 lines (lines read again)", spread, spreadAlone);
}

// 1,000 lines added through the voucher draft the way each caller adds them,
// next to the bare inserts of the same rows: the picker (a command per line),
// the line import and the estimate's "Aktar >>" (one command of 1,000 lines,
// the transfer on a new header) and "Kopyala" of a committed 1,000-line
// voucher. No grid is shown: what the windows add on top is a repaint at the
// end. Every run is rolled back; the copied voucher is deleted at the end.
void benchDraftCallers(TFrm_DataModule& dm, int stocks)
{
    constexpr int kLines = 1000;
    VoucherDraft& draft = dm.voucherDraft();
    db::DataSet* islem = dm.Tbl_Islem;
    db::DataSet* satir = dm.Tbl_Islem_Satir;
    const auto stockOf = [stocks](int i) { return qint64(1 + (qint64(i) * 7919) % stocks); };
    const auto line = [&](int i) {
        return VoucherDraft::NewLine{stockOf(i), QVariant::fromValue(Decimal::fromInt(1)), std::nullopt,
                                     QVariant::fromValue(Decimal(75, 1)), QVariant::fromValue(Decimal(1225, 2)), {}};
    };
    const ColumnValues header{{QStringLiteral("GIRIS_CIKIS"), 2},
                              {QStringLiteral("DEPO_ID"), 1},
                              {QStringLiteral("TARIH"), QDate::currentDate()}};
    const auto start = [&] { draft.startNew(header); };
    const auto end = [&] {
        for (db::DataSet* ds : {dm.Tbl_SeriNo, dm.Tbl_Cikis_SeriNo, dm.Tbl_Giris_SeriNo, satir, islem})
            ds->close();
        dm.Tr_Edit->rollback();
    };

    // The committed source of "Kopyala".
    start();
    const qint64 source = islem->field(QStringLiteral("ID")).asInt();
    {
        db::Query insert(dm.IBDatabase, dm.Tr_Edit,
                         QStringLiteral("insert into islem_satir (id, islem_id, stok_id, giris_cikis, depo_id, miktar, "
                                        "fiyat) values (gen_id(gen_islem_satir_id, 1), :h, :s, 2, 1, 1, 12.25)"));
        for (int i = 0; i < kLines; ++i) {
            insert.bind(QStringLiteral("h"), source);
            insert.bind(QStringLiteral("s"), stockOf(i));
            insert.execute();
        }
    }
    islem->post();
    for (db::DataSet* ds : {satir, islem})
        ds->close();
    dm.Tr_Edit->commit();

    const auto picker = [&] {
        start();
        const double t = seconds([&] {
            for (int i = 0; i < kLines; ++i)
                draft.addLine(line(i));
        });
        end();
        return t;
    };
    const auto oneCommand = [&] {
        const double t = seconds([&] {
            draft.command([&] {
                start();
                for (int i = 0; i < kLines; ++i)
                    draft.addLine(line(i));
            });
        });
        end();
        return t;
    };
    const auto copy = [&] {
        const double t = seconds([&] {
            islem->open();
            draft.copyFrom(source);
        });
        end();
        return t;
    };
    const auto bare = [&] {
        start();
        const QVariant h = islem->value(QStringLiteral("ID"));
        const double t = bareLineInserts(dm, h, kLines, stockOf);
        end();
        return t;
    };

    // The line import window itself over a .csv of 1,000 rows: the sheet read
    // in the reader process, a stock looked up by code and a line added per
    // row, all in one command.
    QTemporaryDir files;
    const QString sheet = files.filePath(QStringLiteral("satirlar.csv"));
    {
        db::Query codes(dm.IBDatabase, dm.Tr_List, QStringLiteral("select stok_kodu from stok where id = :id"));
        QFile file(sheet);
        file.open(QIODevice::WriteOnly);
        for (int i = 0; i < kLines; ++i) {
            codes.bind(QStringLiteral("id"), stockOf(i));
            codes.open();
            codes.next();
            file.write(codes.value(0).toString().toUtf8() + ";1;12,25\r\n");
            codes.close();
        }
    }
    AppContext context;
    context.dm = &dm;
    ui::Dialogs::setFileHandler([&](const ui::FileRequest&) { return sheet; });
    ui::Dialogs::setMessageHandler([](const ui::MessageRequest&) { return ui::MsgAnswer::Ok; });
    int imported = 0;
    const auto importWindow = [&] {
        start();
        TFrm_Islem_Excel window(context, StockPickTarget::Voucher);
        window.lastRowBox()->setValue(kLines);
        const double t = seconds([&] { window.bt_aktarClick(); });
        imported = window.addedCount();
        end();
        return t;
    };

    // Three rounds, each way in turn; the median of each.
    QList<double> pickers, commands, copies, imports, bares;
    for (int round = 0; round < 3; ++round) {
        pickers << picker();
        commands << oneCommand();
        copies << copy();
        imports << importWindow();
        bares << bare();
    }
    ui::Dialogs::setFileHandler({});
    ui::Dialogs::setMessageHandler({});
    std::printf("1,000 voucher lines through the voucher draft\n");
    compared("  picker: a command per line", median(pickers), median(bares));
    compared("  import or \"Aktar >>\": one command, header and lines", median(commands), median(bares));
    compared("  \"Kopyala\" of a 1,000-line voucher", median(copies), median(bares));
    std::printf("  the line import window over a .csv of 1,000 rows (%d lines added)\n", imported);
    compared("    sheet read, stocks looked up, lines added", median(imports), median(bares));

    db::Query::exec(dm.IBDatabase, dm.Tr_Edit, QStringLiteral("delete from islem where id = :id"),
                    {{QStringLiteral("id"), source}});
    dm.Tr_Edit->commit();
}

// The warehouse work: 1,000 scans of stock codes through the scan box into
// a new exit voucher (each a line of its own stock) next to 1,000 bare line
// inserts; the stock import's "Önizle" over 10,000 rows (half of them codes
// that exist) up to the preview window; ZPL for 1,000 labels.
void benchWarehouseWork(TFrm_DataModule& dm, int stocks)
{
    constexpr int kScans = 1000;
    const auto stockOf = [stocks](int i) { return qint64(1 + (qint64(i) * 7919) % stocks); };
    QStringList codes;
    {
        db::Query code(dm.IBDatabase, dm.Tr_List, QStringLiteral("select stok_kodu from stok where id = :id"));
        for (int i = 0; i < 10000; ++i) {
            code.bind(QStringLiteral("id"), stockOf(i));
            code.open();
            code.next();
            codes << code.value(0).toString();
            code.close();
        }
    }
    VoucherDraft& draft = dm.voucherDraft();
    const ColumnValues header{{QStringLiteral("GIRIS_CIKIS"), 2},
                              {QStringLiteral("DEPO_ID"), 1},
                              {QStringLiteral("TARIH"), QDate::currentDate()}};
    const auto end = [&] {
        for (db::DataSet* ds : {dm.Tbl_SeriNo, dm.Tbl_Cikis_SeriNo, dm.Tbl_Giris_SeriNo, dm.Tbl_Islem_Satir, dm.Tbl_Islem})
            ds->close();
        dm.Tr_Edit->rollback();
    };
    QList<double> scans, bares;
    for (int round = 0; round < 3; ++round) {
        draft.startNew(header);
        {
            ScanBox box(dm, draft, nullptr);
            scans << seconds([&] {
                for (int i = 0; i < kScans; ++i) {
                    box.edit()->setText(codes[i]);
                    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                    QApplication::sendEvent(box.edit(), &enter);
                }
            });
        }
        end();
        draft.startNew(header);
        const QVariant h = dm.Tbl_Islem->value(QStringLiteral("ID"));
        bares << bareLineInserts(dm, h, kScans, stockOf);
        end();
    }
    std::printf("warehouse work\n");
    compared("  1,000 scans of stock codes into a new voucher", median(scans), median(bares));
    std::printf("  %.0f scans per second\n", kScans / median(scans));

    // The stock import's preview: the file read, every row converted, the
    // codes there are read once, the window built.
    QTemporaryDir files;
    const QString sheet = files.filePath(QStringLiteral("stoklar.csv"));
    {
        QFile file(sheet);
        file.open(QIODevice::WriteOnly);
        for (int i = 0; i < 10000; ++i) {
            const QString code = i % 2 == 0 ? codes[i] : QStringLiteral("YENI-%1").arg(i);
            file.write(QStringLiteral("%1;Ürün %2;%3,50\r\n").arg(code).arg(i).arg(i % 500).toUtf8());
        }
    }
    AppContext context;
    context.dm = &dm;
    context.programFolder = files.path();
    int previewed = 0;
    ui::Dialogs::setFileHandler([&](const ui::FileRequest&) { return sheet; });
    ui::Dialogs::setDialogHandler([&](QDialog* d) {
        if (auto* preview = qobject_cast<TFrm_Aktarim_Onizleme*>(d))
            previewed = preview->view()->model()->rowCount();
        return int(QDialog::Rejected);
    });
    QList<double> previews;
    for (int round = 0; round < 3; ++round) {
        TFrm_Stok_Excel window(context);
        window.columnBox(QStringLiteral("STOK_KODU"))->setValue(1);
        window.columnBox(QStringLiteral("STOK_ADI"))->setValue(2);
        window.columnBox(QStringLiteral("SATIS_FIYAT"))->setValue(3);
        window.lastRowBox()->setValue(10000);
        previews << seconds([&] { window.bt_onizleClick(); });
    }
    ui::Dialogs::setFileHandler({});
    ui::Dialogs::setDialogHandler({});
    std::printf("%-58s %9.3f s  (%d rows shown)\n", "  import preview of 10,000 rows", median(previews), previewed);

    // ZPL: the shipped 50 x 30 template over 1,000 labels of stock columns.
    QList<QHash<QString, QVariant>> labels;
    {
        db::Query stock(dm.IBDatabase, dm.Tr_List,
                        QStringLiteral("select first 1000 stok_kodu, stok_adi, barkod, satis_fiyat from stok"));
        stock.open();
        while (stock.next()) {
            labels << QHash<QString, QVariant>{{QStringLiteral("STOK_KODU"), stock.value(0)},
                                               {QStringLiteral("STOK_ADI"), stock.value(1)},
                                               {QStringLiteral("BARKOD"), stock.value(2)},
                                               {QStringLiteral("SATIS_FIYAT"), stock.value(3)},
                                               {QStringLiteral("BASIM_ADEDI"), 2}};
        }
    }
    QFile zplTemplate(QStringLiteral(KESIF_SOURCE_DIR "/reports/templates/Barkod/Etiket_50x30.zpl"));
    zplTemplate.open(QIODevice::ReadOnly);
    const QString templateText = QString::fromUtf8(zplTemplate.readAll());
    zpl::Labels out;
    timed("  ZPL for 1,000 labels (2 copies each)", [&] { out = zpl::fill(templateText, labels, nullptr); });
    std::printf("    %d labels, %lld prints, %lld bytes\n", out.labels, static_cast<long long>(out.copies),
                static_cast<long long>(out.text.size()));
}

// The stock list's grid over every stock: reading it with and without the
// pictures and notes in its rows, a typed letter no stock code starts with,
// the "Ürün Adı" header's filter values; and the voucher's account box over
// every account. Each next to the database's time for what it asks, and to
// what the window did before where that is the point.
void benchLargeLists(TFrm_DataModule& dm)
{
    db::Database* database = dm.IBDatabase;
    const QString from = QStringLiteral(" from stok left outer join stok_grup on (stok.stok_grup_id = stok_grup.pr_id) "
                                        "order by stok_kodu collate pxw_turk");
    const QString computed = QStringLiteral(",stok_grup.pr_name, ") + stockqueries::onHandOf() + QStringLiteral(" as mevcut");
    const QString listSql = QStringLiteral("SELECT ") + listcolumns::stock() + computed + from;
    const QString withBlobs = QStringLiteral("SELECT stok.*") + computed + from;
    for (const auto& [what, sql] : {std::pair{"stock list, 10,000 rows without pictures", listSql},
                                    std::pair{"stock list, 10,000 rows with pictures (former)", withBlobs}}) {
        db::DataSet ds(database, dm.Tr_List);
        ds.setSelectSql(sql);
        const double program = seconds([&] {
            ds.open();
            while (ds.rowCount() < 10000 && !ds.allFetched())
                ds.fetchMore();
        });
        compared(what, program, seconds([&] { firstRows(database, dm.Tr_List, sql, {}, 10000); }));
    }

    db::DataSet list(database, dm.Tr_List);
    list.setSelectSql(listSql);
    list.open();
    ui::DataGrid grid;
    grid.setDataSet(&list, {ui::gridColumn(QStringLiteral("STOK_KODU"), QStringLiteral("Ürün Kodu")),
                            ui::gridColumn(QStringLiteral("STOK_ADI"), QStringLiteral("Ürün Adı"), ui::ColumnKind::Text, 250)
                                .filterableByHeader()},
                    dm.para_ondalik_format, dm.miktar_ondalik_format);
    grid.resize(1000, 700);
    grid.show();
    QCoreApplication::processEvents();
    // The grid asks about the stock code and name over the list's rows
    // without the on-hand figures; next to it the same over the whole list
    // statement, as it asked before.
    const QString tableColumns = db::withTableColumnsOnly(listSql);
    const auto startsWithQ = [](const QString& rows) {
        return QStringLiteral("select first 1 1 from (%1) t where upper(stok_kodu) like 'Q%'").arg(rows);
    };
    const auto names = [](const QString& rows) {
        return QStringLiteral("select first 1001 distinct stok_adi from (%1) t order by 1").arg(rows);
    };
    const double search = seconds([&] { grid.view()->keyboardSearch(QStringLiteral("Q")); });
    compared("a typed letter no stock code starts with", search,
             seconds([&] { firstRows(database, dm.Tr_List, startsWithQ(tableColumns), {}, 1); }));
    std::printf("  (%d rows read into the grid)\n", list.rowCount());
    timed("  the same over the whole list statement (former)",
          [&] { firstRows(database, dm.Tr_List, startsWithQ(listSql), {}, 1); });
    bool cut = false;
    int values = 0;
    const double filter = seconds([&] { values = int(grid.columnFilterValues(1, &cut).size()); });
    compared("\"Ürün Adı\" filter values", filter,
             seconds([&] { firstRows(database, dm.Tr_List, names(tableColumns), {}, 1001); }));
    std::printf("  (%d values%s, %d rows read into the grid)\n", values, cut ? ", cut" : "", list.rowCount());
    timed("  the same over the whole list statement (former)",
          [&] { firstRows(database, dm.Tr_List, names(listSql), {}, 1001); });
    grid.setDataSet(nullptr, {}, dm.para_ondalik_format, dm.miktar_ondalik_format);

    // The voucher's account box: the key's text and a typed search.
    const int accounts = db::Query::scalar(database, dm.Tr_List, QStringLiteral("select count(*) from cari")).toInt();
    ui::LookupBox box;
    const double lookup = seconds([&] {
        box.setSearchSource(dm.Tbl_Cari_Lkp, QStringLiteral("CARI"), QStringLiteral("ID"), QStringLiteral("UNVANI"));
        box.setKeyValue(accounts / 2);
        box.search(QStringLiteral("Cari 1999"));
    });
    const double lookupAlone = seconds([&] {
        firstRows(database, dm.Tr_List,
                  ui::LookupBox::searchSql(QStringLiteral("CARI"), {QStringLiteral("ID"), QStringLiteral("UNVANI")},
                                           QStringLiteral("UNVANI")),
                  {{ui::LookupBox::kSearchParam, QStringLiteral("%CARI 1999%")}}, 50);
    });
    compared(qPrintable(QStringLiteral("account box over %1 accounts: key and a search").arg(accounts)), lookup,
             lookupAlone);
    timed("  every account into a box (former)", [&] {
        db::Query q(database, dm.Tr_List, QStringLiteral("SELECT * from CARI"));
        q.open();
        QComboBox all;
        while (q.next())
            all.addItem(q.value(QStringLiteral("UNVANI")).toString(), q.value(0));
    });
}

// The main window's needed-stocks page: its list panel reading the first
// batch off the window thread (the busy window's machinery included) and
// showing it, for each tab, next to the statement's first 200 rows.
void benchNeededStocksPage(TFrm_DataModule& dm)
{
    AppContext context;
    context.dm = &dm;
    for (const auto& [what, level] : {std::pair{"needed-stocks page, maximum tab", stockstatus::NeedLevel::Maximum},
                                      std::pair{"needed-stocks page, minimum tab", stockstatus::NeedLevel::Minimum}}) {
        ListPanel panel(context);
        panel.setGrid(QStringLiteral("grd_stok_miktar"),
                      {ui::gridColumn(QStringLiteral("STOK_KODU"), QStringLiteral("Ürün Kodu")),
                       ui::gridColumn(QStringLiteral("STOK_ADI"), QStringLiteral("Ürün Adı"), ui::ColumnKind::Text, 220),
                       ui::gridColumn(QStringLiteral("DEPO_ADI"), QStringLiteral("Depo")),
                       ui::gridColumn(QStringLiteral("IHTIYAC"), QStringLiteral("İhtiyac"), ui::ColumnKind::Quantity),
                       ui::gridColumn(QStringLiteral("MEVCUT"), QStringLiteral("Mevcut"), ui::ColumnKind::Quantity)});
        const QString sql = stockstatus::neededStocksStatement(level);
        panel.setStatement([sql] { return SelectStatement{sql, {}}; });
        panel.resize(1200, 700);
        panel.show();
        QCoreApplication::processEvents();
        const double program = seconds([&] {
            panel.runQuery();
            QCoreApplication::processEvents();
        });
        compared(what, program, seconds([&] { firstRows(dm.IBDatabase, dm.Tr_List, sql, {}, 200); }));
        panel.finish();
    }
}

int main(int argc, char** argv)
{
    // The grid of the line entry needs a window system; none is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.contains(QStringLiteral("--serials")))
        return benchSerials(args);
    const int stocks = argValue(args, QStringLiteral("--stocks"), 100000);
    const int lines = argValue(args, QStringLiteral("--lines"), 1000000);
    const int estimates = argValue(args, QStringLiteral("--estimates"), 2000);
    const int serials = argValue(args, QStringLiteral("--serial-rows"), 200000);
    const int i = args.indexOf(QStringLiteral("--folder"));
    QTemporaryDir tmp;
    const QString folder = i >= 0 && i + 1 < args.size() ? args[i + 1] : tmp.path();
    QDir().mkpath(folder);

    db::Engine::prepareEmbedded();
    DbSettings settings;
    settings.dataFolder = folder;
    const QString path = settings.companyPath(QStringLiteral("BENCH"));
    std::printf("database %s: %d stocks, %d voucher lines, %d estimates, %d serial rows\n", qPrintable(path), stocks,
                lines, estimates, serials);
    if (!QFileInfo::exists(path)) {
        timed("create from schema", [&] {
            db::createDatabaseFromSchema(path, QStringLiteral("company"), settings.dbUser, settings.dbPassword);
        });
        generate(path, settings, {stocks, lines, estimates, serials});
    }

    TFrm_DataModule dm;
    dm.connectCompany(settings, QStringLiteral("BENCH"));
    topUp(dm, argValue(args, QStringLiteral("--accounts"), 20000));
    if (args.contains(QStringLiteral("--warehouse-work"))) {
        benchWarehouseWork(dm, stocks);
        dm.IBDatabase->close();
        db::Engine::shutdown();
        return 0;
    }
    if (args.contains(QStringLiteral("--draft-callers"))) {
        benchDraftCallers(dm, stocks);
        dm.IBDatabase->close();
        db::Engine::shutdown();
        return 0;
    }
    if (args.contains(QStringLiteral("--window-steps")) || args.contains(QStringLiteral("--line-entry"))) {
        benchLineEntry(dm, stocks);
        if (!args.contains(QStringLiteral("--line-entry"))) {
            benchLargeLists(dm);
            benchNeededStocksPage(dm);
        }
        dm.IBDatabase->close();
        db::Engine::shutdown();
        return 0;
    }
    timed("open a dataset over every voucher line (first batch)", [&] {
        db::DataSet all(dm.IBDatabase, dm.Tr_List);
        all.setSelectSql(QStringLiteral("select * from islem_satir order by id"));
        all.open();
    });
    timed("stock list first screen with on-hand figures", [&] {
        db::DataSet list(dm.IBDatabase, dm.Tr_List);
        list.setSelectSql(QStringLiteral(
            "SELECT stok.*,stok_grup.pr_name, "
            "(select coalesce(sum(giris),0)-coalesce(sum(cikis),0) from islem_satir where islem_satir.stok_id=stok.id) as mevcut "
            "from stok left outer join stok_grup on (stok.stok_grup_id = stok_grup.pr_id) "
            "order by stok_kodu collate pxw_turk"));
        list.open();
    });
    timed("estimate lines with shipping state, one estimate", [&] {
        dm.Tbl_Kesif->open();
        dm.Tbl_Kesif->locate(QStringLiteral("ID"), estimates / 2);
        dm.Tbl_Kesif_Satir->open();
        dm.Tbl_Kesif_Satir->fetchAll();
    });
    timed("estimate picker: remaining quantities of one estimate", [&] {
        db::Query q(dm.IBDatabase, dm.Tr_List, QStringLiteral(
            "select SP_KESIF_STOK.*, stok.stok_kodu from SP_KESIF_STOK "
            "left join stok on (SP_KESIF_STOK.stok_id = stok.id) WHERE KESIF_ID2=:p1 and KALAN>0 "));
        q.bind(QStringLiteral("p1"), estimates / 3);
        q.open();
        while (q.next()) {
        }
    });
    // An estimate of 100 lines, as a large job has them (made once), opened
    // as its window reads it and as each mode of its picker reads it.
    const qint64 big = estimates + 1;
    if (db::Query::scalar(dm.IBDatabase, dm.Tr_Edit, QStringLiteral("select count(*) from kesif where id = :k"),
                          {{QStringLiteral("k"), big}})
            .toInt() == 0) {
        db::Query::exec(dm.IBDatabase, dm.Tr_Edit,
                        QStringLiteral("execute block (k int = :k, s int = :s) as declare j int; begin "
                                       "insert into kesif (id, proje) values (:k, 'Büyük Proje'); j = 1; "
                                       "while (j <= 100) do begin insert into kesif_stok (id, kesif_id, stok_id, miktar) "
                                       "values (:k * 100 + :j, :k, 1 + mod(:j * 97, :s), 40); j = j + 1; end end"),
                        {{QStringLiteral("k"), big}, {QStringLiteral("s"), stocks}});
        generatorsBehindKeys(dm.IBDatabase, dm.Tr_Edit, true);
        dm.Tr_Edit->commit();
    }
    dm.Tr_List->commitRetaining();
    dm.Tbl_Kesif->close();
    int bigLines = 0;
    timed("estimate of 100 lines: its window's lines with shipping state", [&] {
        dm.Tbl_Kesif->open();
        dm.Tbl_Kesif->locate(QStringLiteral("ID"), big);
        dm.Tbl_Kesif_Satir->open();
        dm.Tbl_Kesif_Satir->fetchAll();
        bigLines = dm.Tbl_Kesif_Satir->rowCount();
    });
    std::printf("  (%d lines read)\n", bigLines);
    for (int mode = 1; mode <= 6; ++mode) {
        const auto pick = static_cast<EstimatePick>(mode);
        const QString what = QStringLiteral("estimate of 100 lines: picker rows, mode %1").arg(mode);
        timed(qPrintable(what), [&] {
            db::Query q(dm.IBDatabase, dm.Tr_List, TFrm_Kesif_Stok_Sec::rowsStatement(pick));
            q.bind(QStringLiteral("p1"), big);
            q.open();
            while (q.next()) {
            }
        });
    }
    timed("serial-number history, one number", [&] {
        db::Query q(dm.IBDatabase, dm.Tr_List,
                    QStringLiteral("select * from SP_SERINO where 1=1 and serino = :s order by id"));
        q.bind(QStringLiteral("s"), QStringLiteral("SN%1").arg(estimates / 2));
        q.open();
        while (q.next()) {
        }
    });
    benchLineEntry(dm, stocks);
    benchLargeLists(dm);
    const bool literal = !args.contains(QStringLiteral("--no-literal"));
    benchStockStatus(dm, literal);
    benchMovementList(dm, literal);
    timed("delete a voucher of 100 lines", [&] {
        db::Query::exec(dm.IBDatabase, dm.Tr_Edit, QStringLiteral("delete from islem where id = 7"));
        dm.Tr_Edit->rollback();
    });
    // --check-generators: fail when a generator is behind its table's keys.
    int status = 0;
    if (args.contains(QStringLiteral("--check-generators"))) {
        const QStringList behind = generatorsBehindKeys(dm.IBDatabase, dm.Tr_List, false);
        for (const QString& line : behind)
            std::printf("generator behind its keys: %s\n", qPrintable(line));
        status = behind.isEmpty() ? 0 : 1;
    }
    dm.IBDatabase->close();
    db::Engine::shutdown();
    return status;
}
