// Builds a company database of a chosen size and times the reads the windows
// rely on: the first screen of a list over every voucher line, the stock list
// with on-hand figures, one estimate's lines with their shipping state, the
// serial-number history and deleting a large voucher.
//
//   kesif-bench [--stocks N] [--lines N] [--estimates N] [--folder DIR]
//
// With --serials it times issuing and returning serial numbers on an exit
// line instead: N numbers (200) of a stock with M in stock (5,000), the
// former row-by-row way through the datasets against the set statements.
//
//   kesif-bench --serials [--issue N] [--in-stock M]

#include "winsupport/serialissue.h"
#include "winsupport/tfrm_datamodule.h"
#include "core/dbsettings.h"
#include "db/dataset.h"
#include "db/engine.h"
#include "db/query.h"
#include "db/scriptrunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

using namespace kesif;

namespace {

int argValue(const QStringList& args, const QString& name, int fallback)
{
    const int i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args[i + 1].toInt() : fallback;
}

template <typename F>
void timed(const char* what, F f)
{
    QElapsedTimer t;
    t.start();
    f();
    std::printf("%-58s %9.3f s\n", what, t.nsecsElapsed() / 1e9);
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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.contains(QStringLiteral("--serials")))
        return benchSerials(args);
    const int stocks = argValue(args, QStringLiteral("--stocks"), 100000);
    const int lines = argValue(args, QStringLiteral("--lines"), 1000000);
    const int estimates = argValue(args, QStringLiteral("--estimates"), 2000);
    const int i = args.indexOf(QStringLiteral("--folder"));
    QTemporaryDir tmp;
    const QString folder = i >= 0 && i + 1 < args.size() ? args[i + 1] : tmp.path();
    QDir().mkpath(folder);

    db::Engine::prepareEmbedded();
    DbSettings settings;
    settings.dataFolder = folder;
    const QString path = settings.companyPath(QStringLiteral("BENCH"));
    std::printf("database %s: %d stocks, %d voucher lines, %d estimates\n", qPrintable(path), stocks, lines,
                estimates);
    if (!QFileInfo::exists(path)) {
        timed("create from schema", [&] {
            db::createDatabaseFromSchema(path, QStringLiteral("company"), settings.dbUser, settings.dbPassword);
        });
        db::Database gen;
        gen.setName(path);
        gen.setPassword(settings.dbPassword);
        gen.open();
        db::Transaction tr(&gen);
        timed("generate stocks", [&] {
            db::Query::exec(&gen, &tr, QStringLiteral(
                "execute block (n int = :n) as declare i int = 1; begin "
                "while (i <= n) do begin insert into stok (id, stok_kodu, stok_adi, alis_fiyat, satis_fiyat, \"MINIMUM\") "
                "values (:i, 'S' || lpad(:i, 7, '0'), 'Ürün ' || :i, 10, 12, mod(:i, 50)); i = i + 1; end end"),
                {{QStringLiteral("n"), stocks}});
            tr.commitRetaining();
        });
        timed("generate vouchers and lines (100 lines a voucher)", [&] {
            db::Query::exec(&gen, &tr, QStringLiteral(
                "execute block (n int = :n, s int = :s, k int = :k) as declare i int = 1; declare v int = 0; begin "
                "while (i <= n) do begin "
                "  if (mod(i, 100) = 1) then begin v = v + 1; "
                "    insert into islem (id, giris_cikis, tarih, depo_id, kesif_id) "
                "    values (:v, 1 + mod(:v, 2), dateadd(mod(:v, 3000) day to date '2015-01-01'), 1 + mod(:v, 3), "
                "            iif(mod(:v, 5) = 0, 1 + mod(:v, :k), null)); end "
                "  insert into islem_satir (id, islem_id, stok_id, miktar, fiyat, giris_cikis, depo_id) "
                "  values (:i, :v, 1 + mod(:i * 7919, :s), 1 + mod(:i, 9), 10, 1 + mod(:v, 2), 1 + mod(:v, 3)); "
                "  i = i + 1; end end"),
                {{QStringLiteral("n"), lines}, {QStringLiteral("s"), stocks}, {QStringLiteral("k"), estimates}});
            tr.commitRetaining();
        });
        timed("generate estimates (20 lines each) and serial numbers", [&] {
            db::Query::exec(&gen, &tr, QStringLiteral(
                "execute block (k int = :k, s int = :s) as declare i int = 1; declare j int; begin "
                "while (i <= k) do begin insert into kesif (id, proje) values (:i, 'Proje ' || :i); j = 1; "
                "  while (j <= 20) do begin insert into kesif_stok (id, kesif_id, stok_id, miktar) "
                "    values ((:i - 1) * 20 + :j, :i, 1 + mod(:i * 31 + :j * 17, :s), 25); j = j + 1; end "
                "  insert into serino (id, stok_id, serino, giris_cikis, stok_giris, fis_id) "
                "    values (:i, 1 + mod(:i, :s), 'SN' || :i, 1, :i, 1 + (:i - 1) / 100); "
                "  i = i + 1; end end"),
                {{QStringLiteral("k"), estimates}, {QStringLiteral("s"), stocks}});
            tr.commit();
        });
        gen.close();
    }

    TFrm_DataModule dm;
    dm.connectCompany(settings, QStringLiteral("BENCH"));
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
    timed("serial-number history, one number", [&] {
        db::Query q(dm.IBDatabase, dm.Tr_List,
                    QStringLiteral("select * from SP_SERINO where 1=1 and serino = :s order by id"));
        q.bind(QStringLiteral("s"), QStringLiteral("SN%1").arg(estimates / 2));
        q.open();
        while (q.next()) {
        }
    });
    timed("delete a voucher of 100 lines", [&] {
        db::Query::exec(dm.IBDatabase, dm.Tr_Edit, QStringLiteral("delete from islem where id = 7"));
        dm.Tr_Edit->rollback();
    });
    dm.IBDatabase->close();
    db::Engine::shutdown();
    return 0;
}
