#include "clicks.h"
#include "db/dataset.h"
#include "db/memtable.h"
#include "reports/tfrm_barkod_yazdir.h"
#include "reports/tfrm_sablon.h"
#include "shellfixture.h"
#include "ui/datagrid.h"

#include <QBrush>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTabWidget>

using namespace kesif;
using namespace kesif::test;

class TestBarkodYazdir : public QObject
{
    Q_OBJECT
    std::unique_ptr<Shell> m_shell;

    int labelCount() { return m_shell->companyScalar(QStringLiteral("select count(*) from barkod2")).toInt(); }

private slots:
    void initTestCase() { TestDataFolder::initEngine(); }
    void init()
    {
        m_shell = Shell::loggedIn({{QStringLiteral("ali"), QStringLiteral("x"), true, {}}});
        m_shell->companyExec(QStringLiteral(
            "execute block as begin "
            "insert into stok_grup (pr_id, pr_parent, pr_name) values (7, -1, 'Aydınlatma'); "
            "insert into stok (id, stok_kodu, stok_adi, barkod, stok_grup_id) values (1, 'A', 'Şerit led', '8690001', 7); "
            "insert into stok (id, stok_kodu, stok_adi, barkod) values (2, 'B', 'Kablo', '8690002'); "
            "insert into stok (id, stok_kodu, stok_adi, barkod, stok_grup_id) values (3, 'C', 'Işıklı anahtar', 'X-1', 7); "
            "end"));
    }
    void cleanup() { m_shell.reset(); }

    // Stocks found by barcode, name and group are put on the label list, the
    // same stock twice if asked, and the list is cleared row by row or at once.
    void findTransferAndDelete()
    {
        TFrm_Barkod_Yazdir window(m_shell->context);
        window.show();
        QCOMPARE(window.pages()->currentIndex(), 0);
        // Nothing found yet: nothing to transfer, nothing said.
        clickButton(&window, "bt_aktar");
        QCOMPARE(labelCount(), 0);
        QVERIFY(m_shell->dialogs.messages.isEmpty());

        typeText(window.findChild<QLineEdit*>(QStringLiteral("ed_barkod")), QStringLiteral("869"));
        clickButton(&window, "bt_sorgula");
        QCOMPARE(window.panel()->list()->rowCount(), 2);
        clickButton(&window, "bt_aktar");
        clickButton(&window, "bt_aktar");
        QCOMPARE(m_shell->dialogs.lastText(), QStringLiteral("Aktarım Tamamlandı."));
        QCOMPARE(labelCount(), 2);
        QCOMPARE(m_shell->companyScalar(QStringLiteral("select count(distinct stok_kart_id) from barkod2")).toInt(), 1);

        // By name with lower-case Turkish letters, all of them transferred.
        window.findChild<QLineEdit*>(QStringLiteral("ed_barkod"))->clear();
        window.panel()->criteria()->setValue(QStringLiteral("STOK_KODU"), QVariant());
        typeText(window.findChild<QLineEdit*>(QStringLiteral("ed_stok_adi")), QStringLiteral("ışık"));
        clickButton(&window, "bt_sorgula");
        QCOMPARE(window.panel()->list()->rowCount(), 1);
        clickButton(&window, "bt_tumunu_aktar");
        QCOMPARE(labelCount(), 3);
        QCOMPARE(window.pages()->currentIndex(), 1);
        QCOMPARE(m_shell->dm.Tbl_Barkod->rowCount(), 3);
        const int copies = window.labelGrid()->columnIndex(QStringLiteral("BASIM_ADEDI"));
        QCOMPARE(window.labelGrid()->footerText(copies), QStringLiteral("3"));
        // The copies, centred on pale yellow.
        const QModelIndex cell = window.labelGrid()->view()->model()->index(0, copies);
        QCOMPARE(cell.data(Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::Alignment(Qt::AlignCenter));
        QCOMPARE(cell.data(Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 255, 204));

        clickButton(&window, "bt_seciliyi_sil");
        QCOMPARE(labelCount(), 2);
        // All at once, with a copies cell still in edit and a row another copy
        // has added since the list was read: the edit goes with its row
        // (nothing is stored into a deleted row), the other copy's row stays.
        m_shell->dm.Tbl_Barkod->edit();
        m_shell->dm.Tbl_Barkod->setValue(QStringLiteral("BASIM_ADEDI"), 9);
        m_shell->companyExec(QStringLiteral("insert into barkod2 (id, stok_kart_id, basim_adedi) "
                                            "select gen_id(gen_barkod2_id, 1), stok_kart_id, 1 from barkod2 rows 1"));
        const int messages = m_shell->dialogs.messages.size();
        clickButton(&window, "bt_tumunu_sil");
        QCOMPARE(m_shell->dialogs.messages.size(), messages);
        QCOMPARE(labelCount(), 1);
        QCOMPARE(m_shell->dm.Tbl_Barkod->rowCount(), 1);
        QCOMPARE(m_shell->companyScalar(QStringLiteral("select basim_adedi from barkod2")).toInt(), 1);
        clickButton(&window, "bt_tumunu_sil");
        QCOMPARE(labelCount(), 0);
        // An empty list: nothing to delete, nothing asked.
        clickButton(&window, "bt_tumunu_sil");
        QCOMPARE(m_shell->dialogs.messages.size(), messages);
        clickButton(&window, "bt_kapat");
        QVERIFY(!window.isVisible());
        QVERIFY(m_shell->dm.Tbl_Barkod->isOpen());
    }

    // A click on a header of the label list sorts it; "Sıralama İptal"
    // gives back the order the labels were added in.
    void labelsSortByHeader()
    {
        m_shell->companyExec(QStringLiteral("insert into barkod2 (id, stok_kart_id, basim_adedi) values (1, 2, 1)"));
        m_shell->companyExec(QStringLiteral("insert into barkod2 (id, stok_kart_id, basim_adedi) values (2, 3, 1)"));
        m_shell->companyExec(QStringLiteral("insert into barkod2 (id, stok_kart_id, basim_adedi) values (3, 1, 1)"));
        TFrm_Barkod_Yazdir window(m_shell->context);
        window.resize(1000, 700);
        window.show();
        window.pages()->setCurrentIndex(1);
        ui::DataGrid* grid = window.labelGrid();
        const auto codes = [grid] {
            QStringList shown;
            const int code = grid->columnIndex(QStringLiteral("STOK_KODU"));
            for (int r = 0; r < grid->view()->model()->rowCount(); ++r)
                shown << grid->view()->model()->index(r, code).data().toString();
            return shown;
        };
        QCOMPARE(codes(), (QStringList{"B", "C", "A"}));
        QHeaderView* header = grid->view()->horizontalHeader();
        const int code = grid->columnIndex(QStringLiteral("STOK_KODU"));
        const int x = header->sectionViewportPosition(code) + header->sectionSize(code) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
        QTRY_COMPARE(codes(), (QStringList{"A", "B", "C"}));
        clickButton(&window, "bt_siralama_iptal");
        QCOMPARE(codes(), (QStringList{"B", "C", "A"}));
    }

    // "Barkod Etiket Yazdır" opens the label templates.
    void labelTemplates()
    {
        TFrm_Barkod_Yazdir window(m_shell->context);
        window.show();
        int kind = -1;
        m_shell->dialogs.onDialog([&](QDialog* dialog) {
            if (auto* templates = qobject_cast<TFrm_Sablon*>(dialog))
                kind = templates->islemYeri();
            return int(QDialog::Rejected);
        });
        window.pages()->setCurrentIndex(1);
        clickButton(&window, "bt_etiket_yazdir");
        QCOMPARE(kind, 3);
    }
};

QTEST_MAIN(TestBarkodYazdir)
#include "tst_barkodyazdir.moc"
