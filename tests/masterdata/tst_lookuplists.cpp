/*
 * Drives the definition windows for lookup tables (warehouse types, warehouses, voucher and
 * product types, manufacturers, brands, units, shelves and consumption places) through their
 * buttons, and checks grid rows, footer counts, messages and committed data. Each test gets a
 * fresh logged-in shell. A modal window opened by openLookupWindow or by another window's button
 * is driven from a handler registered with m_shell->dialogs.onDialog before the call that shows
 * it, and the handler's return becomes the dialog's result. Added rows are counted in Tr_Tanim
 * before they are saved, while committed() sees them only after Kaydet, so comparing the two tells
 * posted from saved. loginWithoutRights switches to a user without rights, after which the add,
 * delete and type buttons answer "Yetkiniz Yok !".
 */
#include "db/dataset.h"
#include "masterdata/lookupwindows.h"
#include "shellfixture.h"
#include "ui/datagrid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace kesif;
using namespace kesif::test;

// This lets LookupKind be used as a QTest data column, which QTest::addColumn and QFETCH require
// of any type they store.
Q_DECLARE_METATYPE(kesif::LookupKind)

class TestLookupLists : public QObject
{
    Q_OBJECT
    std::unique_ptr<Shell> m_shell;

    // Rows the database holds for everyone: what the definitions transaction committed.
    qint64 committed(const QString& sql) { return m_shell->committed(sql).toLongLong(); }

    // The users table is reopened so that it sees the user just added, and then it is positioned
    // on that user. After this the tests expect the add, delete and type buttons to be refused,
    // but not renaming.
    void loginWithoutRights()
    {
        m_shell->addUser({QStringLiteral("bos"), QStringLiteral("x"), false});
        m_shell->firma.Tbl_Kullanicilar->reopen();
        QVERIFY(m_shell->firma.Tbl_Kullanicilar->locate(QStringLiteral("KULLANICI_ADI"), QStringLiteral("bos")));
    }

    // Opens the in-place editor of the current cell and types into it, without
    // leaving the cell.
    static void typeInCurrentCell(ui::DataGrid* grid, const QString& text)
    {
        // QVERIFY here returns only from this helper, though the failure is still recorded against
        // the running test. A combobox cell such as the warehouse type fails the line-edit check,
        // so that column is handled separately.
        QTableView* view = grid->view();
        const QModelIndex index = view->currentIndex();
        QVERIFY(index.isValid());
        view->edit(index);
        auto* editor = qobject_cast<QLineEdit*>(view->indexWidget(index));
        QVERIFY(editor);
        // The text is set but the editor is neither closed nor committed, so the tests that follow
        // check that Kaydet takes a value still in an open editor.
        editor->setText(text);
    }

private slots:
    void initTestCase() { TestDataFolder::initEngine(); }
    void init()
    {
        m_shell = Shell::loggedIn({{QStringLiteral("ali"), QStringLiteral("x")}});
    }
    void cleanup() { m_shell.reset(); }

    void addThenCancelOrSave_data()
    {
        QTest::addColumn<LookupKind>("kind");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("columnCaption");
        // field is the name column, and it differs from the table name for warehouses (DEPO_ADI)
        // and consumption places (SARFYERI). className is the meta-object name including its
        // namespace.
        QTest::newRow("warehouse types") << LookupKind::DepoTipi << "kesif::TFrm_Depo_Tipi" << "Depo Tipi Tanımları"
                                         << "DEPO_TIPI" << "DEPO_TIPI" << "Depo Tipi";
        QTest::newRow("warehouses") << LookupKind::Depo << "kesif::TFrm_Depo" << "Depo Tanımları" << "DEPO"
                                    << "DEPO_ADI" << "Depo Adı";
        QTest::newRow("voucher types") << LookupKind::IslemTipi << "kesif::TFrm_Islem_Tipi" << "İşlem Tipi Tanımları"
                                       << "ISLEM_TIPI" << "ISLEM_TIPI" << "İşlem Tipi";
        QTest::newRow("manufacturers") << LookupKind::Uretici << "kesif::TFrm_Uretici" << "Üretici Tanımları"
                                       << "URETICI" << "URETICI" << "Üretici";
        QTest::newRow("product types") << LookupKind::StokTipi << "kesif::TFrm_Urun_Tipi" << "Ürün Tipi Tanımları"
                                       << "STOK_TIPI" << "STOK_TIPI" << "Ürün Tipi";
        QTest::newRow("brands") << LookupKind::Marka << "kesif::TFrm_Marka" << "Marka Tanımları" << "MARKA"
                                << "MARKA" << "Marka";
        QTest::newRow("units") << LookupKind::Birim << "kesif::TFrm_Birim" << "Birim Tanımları" << "BIRIM" << "BIRIM"
                               << "Birim";
        QTest::newRow("shelves") << LookupKind::Raf << "kesif::TFrm_Raf" << "Raf Tanımları" << "RAF" << "RAF"
                                 << "Raf";
        QTest::newRow("consumption places") << LookupKind::SarfYeri << "kesif::TFrm_Sarfyeri" << "Sarf Yeri Tanımları"
                                            << "SARF_YERI" << "SARFYERI" << "Sarf Yeri";
    }
    void addThenCancelOrSave()
    {
        QFETCH(LookupKind, kind);
        QFETCH(QString, className);
        QFETCH(QString, caption);
        QFETCH(QString, table);
        QFETCH(QString, field);
        QFETCH(QString, columnCaption);
        // The same count query is run both through Tr_Tanim and through committed(), to tell a
        // posted row from a saved one.
        const QString count = QStringLiteral("select count(*) from ") + table;

        // "Kayıt Ekle", then the window manager's close (Alt+F4), which is
        // "İptal": the posted row is rolled back.
        const auto addThenCancel = [&](LookupWindow* window) {
            QCOMPARE(QString::fromLatin1(window->metaObject()->className()), className);
            QCOMPARE(window->windowTitle(), caption);
            window->show();
            ui::DataGrid* grid = window->grid();
            QCOMPARE(grid->columnCaption(1), columnCaption);
            // Column 0 holds the key and is hidden. Column 1 is the name, and its footer shows the
            // row count, for example "1" after one added row.
            QVERIFY(!grid->isColumnVisible(0));
            window->bt_kayit_ekleClick();
            // Posted at once, with its key and an empty name, uncommitted.
            QCOMPARE(window->dataSet()->state(), db::DataSet::State::Browse);
            // Read through Tr_Tanim, the posted row is counted, while committed() still sees none.
            QCOMPARE(db::Query::scalar(m_shell->dm.IBDatabase, m_shell->dm.Tr_Tanim, count).toInt(), 1);
            QCOMPARE(committed(count), 0);
            QCOMPARE(grid->footerText(1), QStringLiteral("1"));
            // close() stands for the window manager's close. The window treats it as İptal, so the
            // modal call returns Rejected and the posted row is rolled back.
            window->close();
        };
        m_shell->dialogs.onDialog([&](QDialog* dialog) {
            addThenCancel(qobject_cast<LookupWindow*>(dialog));
            return dialog->result();
        });
        QCOMPARE(openLookupWindow(m_shell->context, kind, nullptr), int(QDialog::Rejected));
        QCOMPARE(committed(count), 0);
        // Cancelling with a posted row asks no question and shows no message.
        QVERIFY(m_shell->dialogs.messages.isEmpty());

        // "Kayıt Ekle", a name typed in place, "Kaydet" while the editor is still open.
        const auto addThenSave = [&](LookupWindow* window) {
            window->show();
            window->bt_kayit_ekleClick();
            // The name cell of the new row is focused.
            ui::DataGrid* grid = window->grid();
            // After Kayıt Ekle the new row is last and its name column is current, so typing lands
            // in the name.
            QCOMPARE(grid->currentColumn(), grid->columnIndex(field));
            QCOMPARE(grid->currentRow(), window->dataSet()->rowCount() - 1);
            typeInCurrentCell(grid, QStringLiteral("Yeni kayıt"));
            window->bt_kaydetClick();
        };
        m_shell->dialogs.onDialog([&](QDialog* dialog) {
            addThenSave(qobject_cast<LookupWindow*>(dialog));
            return dialog->result();
        });
        QCOMPARE(openLookupWindow(m_shell->context, kind, nullptr), int(QDialog::Accepted));
        QCOMPARE(committed(count), 1);
        // Read through Tr_List, the only row in the table is the saved one, with the typed name.
        QCOMPARE(db::Query::scalar(m_shell->dm.IBDatabase, m_shell->dm.Tr_List,
                                   QStringLiteral("select %1 from %2").arg(field, table))
                     .toString(),
                 QStringLiteral("Yeni kayıt"));
    }

    // Kaydet without typing still commits the new row, with MARKA left null, and it closes the
    // window.
    void addThenSaveStoresAnEmptyName()
    {
        TFrm_Marka window(m_shell->context);
        window.show();
        window.bt_kayit_ekleClick();
        window.bt_kaydetClick();
        QVERIFY(!window.isVisible());
        QCOMPARE(committed(QStringLiteral("select count(*) from marka where marka is null")), 1);
    }

    void rowsInKeyOrderWithTheirCount()
    {
        // The rows are inserted in key order 3, 1, 2, and the grid must show Adet, Kutu, Metre, so
        // the window orders by key rather than by insert order.
        m_shell->companyExec(QStringLiteral("execute block as begin "
                                            "insert into birim (id, birim) values (3, 'Metre'); "
                                            "insert into birim (id, birim) values (1, 'Adet'); "
                                            "insert into birim (id, birim) values (2, 'Kutu'); "
                                            "end"));
        m_shell->companyExec(QStringLiteral("alter sequence gen_birim_id restart with 3"));
        TFrm_Birim window(m_shell->context);
        window.show();
        ui::DataGrid* grid = window.grid();
        const auto shown = [grid] {
            QStringList names;
            for (int r = 0; r < grid->view()->model()->rowCount(); ++r)
                names << grid->view()->model()->index(r, 1).data().toString();
            return names;
        };
        QCOMPARE(shown(), (QStringList{"Adet", "Kutu", "Metre"}));
        QCOMPARE(grid->footerText(1), QStringLiteral("3"));
        window.bt_kayit_ekleClick();
        // The new row appears at the end with an empty name, and the footer count follows at once,
        // before any save.
        QCOMPARE(shown(), (QStringList{"Adet", "Kutu", "Metre", ""}));
        QCOMPARE(grid->footerText(1), QStringLiteral("4"));
        // Escape does not close the window; "İptal" does.
        window.reject();
        QVERIFY(window.isVisible());
        window.bt_iptalClick();
        QVERIFY(!window.isVisible());
    }

    void deleteOnAnEmptyListAsksNothing()
    {
        TFrm_Raf window(m_shell->context);
        window.show();
        m_shell->dialogs.answer(ui::MsgAnswer::Yes);  // would be taken by a question
        window.bt_kayit_silClick();
        // A single message, the warning, shows that the queued Yes was not consumed by a delete
        // question on the empty shelf list.
        QCOMPARE(m_shell->dialogs.count(), 1);
        QCOMPARE(m_shell->dialogs.lastText(), QStringLiteral("Silinecek kayıt bulunamadı !"));
        QCOMPARE(m_shell->dialogs.messages.last().title, QStringLiteral("Uyarı"));
        QCOMPARE(m_shell->dialogs.messages.last().icon, ui::MsgIcon::Warning);
        QCOMPARE(m_shell->dialogs.messages.last().buttons, ui::MsgButtons::Ok);
    }

    void deleteThenSaveOrCancel_data()
    {
        QTest::addColumn<bool>("save");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("save") << true << QStringList{"Ankara"};
        QTest::newRow("cancel") << false << QStringList{"Ankara", "İzmir"};
    }
    void deleteThenSaveOrCancel()
    {
        QFETCH(bool, save);
        QFETCH(QStringList, left);
        // A brand in use is deleted all the same; the stock keeps its text.
        m_shell->companyExec(QStringLiteral("execute block as begin "
                                            "insert into marka (id, marka) values (1, 'Ankara'); "
                                            "insert into marka (id, marka) values (2, 'İzmir'); "
                                            "insert into stok (id, stok_kodu, marka) values (1, 'A', 'İzmir'); "
                                            "end"));
        TFrm_Marka window(m_shell->context);
        window.show();
        // Locating ID 2 makes İzmir, the brand the stock uses, the current row.
        QVERIFY(window.dataSet()->locate(QStringLiteral("ID"), 2));
        // The first delete is answered No and must leave both rows. The second is answered Yes and
        // removes İzmir from the dataset, which then waits for Kaydet or İptal.
        m_shell->dialogs.answer(ui::MsgAnswer::No);
        window.bt_kayit_silClick();
        const ui::MessageRequest asked = m_shell->dialogs.messages.last();
        QCOMPARE(asked.text, QStringLiteral("Seçili kaydı silmek istiyor musunuz?"));
        QCOMPARE(asked.title, QStringLiteral("Dikkat"));
        QCOMPARE(asked.icon, ui::MsgIcon::Warning);
        QCOMPARE(asked.buttons, ui::MsgButtons::YesNo);
        QCOMPARE(window.dataSet()->rowCount(), 2);
        m_shell->dialogs.answer(ui::MsgAnswer::Yes);
        window.bt_kayit_silClick();
        QCOMPARE(window.dataSet()->rowCount(), 1);
        QCOMPARE(window.grid()->footerText(1), QStringLiteral("1"));
        if (save)
            window.bt_kaydetClick();
        else
            window.bt_iptalClick();
        // The names are read from the data module's Tbl_Marka and sorted, so the comparison does
        // not depend on row order.
        QStringList names;
        db::DataSet* marka = m_shell->dm.Tbl_Marka;
        for (int r = 0; r < marka->rowCount(); ++r)
            names << marka->value(r, marka->fieldIndex(QStringLiteral("MARKA"))).toString();
        names.sort();
        QCOMPARE(names, left);
        QCOMPARE(committed(QStringLiteral("select count(*) from marka")), qint64(left.size()));
        // In both cases the stock's MARKA text stays as it was, since the brand is stored there as
        // text and not by key.
        QCOMPARE(committed(QStringLiteral("select count(*) from stok where marka = 'İzmir'")), 1);
    }

    void refusedRights_data()
    {
        QTest::addColumn<LookupKind>("kind");
        QTest::addColumn<QString>("button");
        QTest::newRow("Kayıt Ekle") << LookupKind::Birim << "bt_kayit_ekle";
        QTest::newRow("Kayıt Sil") << LookupKind::Birim << "bt_kayit_sil";
        QTest::newRow("Depo Tipi Ekle") << LookupKind::Depo << "bt_depo_tipi_ekle";
    }
    void refusedRights()
    {
        QFETCH(LookupKind, kind);
        QFETCH(QString, button);
        m_shell->companyExec(QStringLiteral("execute block as begin "
                                            "insert into birim (id, birim) values (1, 'Adet'); "
                                            "insert into depo (id, depo_adi) values (1, 'Ana Depo'); "
                                            "end"));
        // Seeding is done before switching users, so each list shows exactly one row when the
        // refused button is pressed.
        loginWithoutRights();
        m_shell->dialogs.answer(ui::MsgAnswer::Yes);  // would be taken by a delete question
        const auto pressRefused = [&](LookupWindow* window) {
            window->show();
            // The button is found by its object name, which is why each data row names the button
            // instead of a method.
            window->findChild<QPushButton*>(button)->click();
            // The single seeded row stays: a refused add adds nothing, and a refused delete
            // removes nothing, even with Yes queued.
            QCOMPARE(window->dataSet()->rowCount(), 1);
            // Kaydet then commits whatever the window holds, and the committed counts below stay
            // at 1.
            window->bt_kaydetClick();
        };
        m_shell->dialogs.onDialog([&](QDialog* dialog) {
            pressRefused(qobject_cast<LookupWindow*>(dialog));
            return dialog->result();
        });
        openLookupWindow(m_shell->context, kind, nullptr);
        QCOMPARE(m_shell->dialogs.count(), 1);
        QCOMPARE(m_shell->dialogs.lastText(), QStringLiteral("Yetkiniz Yok !"));
        QCOMPARE(m_shell->dialogs.messages.last().title, QStringLiteral("Uyarı"));
        QCOMPARE(m_shell->dialogs.messages.last().icon, ui::MsgIcon::Warning);
        QCOMPARE(m_shell->dialogs.dialogCount, 1);  // the lookup window alone; no type window
        QCOMPARE(committed(QStringLiteral("select count(*) from birim")), 1);
        QCOMPARE(committed(QStringLiteral("select count(*) from depo")), 1);
    }

    void renamingNeedsNoRight()
    {
        m_shell->companyExec(QStringLiteral("insert into uretici (id, uretici) values (1, 'Eski')"));
        loginWithoutRights();
        TFrm_Uretici window(m_shell->context);
        window.show();
        // The name column is made current explicitly, since typeInCurrentCell edits whichever cell
        // is current.
        window.grid()->setCurrentColumn(window.grid()->columnIndex(QStringLiteral("URETICI")));
        typeInCurrentCell(window.grid(), QStringLiteral("Yeni"));
        window.bt_kaydetClick();
        // No message appears, because changing an existing name is allowed to a user whose add and
        // delete are refused.
        QVERIFY(m_shell->dialogs.messages.isEmpty());
        QCOMPARE(db::Query::scalar(m_shell->dm.IBDatabase, m_shell->dm.Tr_List,
                                   QStringLiteral("select uretici from uretici where id = 1"))
                     .toString(),
                 QStringLiteral("Yeni"));
    }

    void warehousesWithTheirTypes()
    {
        m_shell->companyExec(QStringLiteral("execute block as begin "
                                            "insert into depo_tipi (id, depo_tipi) values (1, 'Ana'); "
                                            "insert into depo_tipi (id, depo_tipi) values (2, 'Şantiye'); "
                                            "insert into depo (id, depo_adi, depo_tipi) values (1, 'Merkez', 2); "
                                            "end"));
        m_shell->companyExec(QStringLiteral("alter sequence gen_depo_tipi_id restart with 2"));
        m_shell->companyExec(QStringLiteral("alter sequence gen_depo_id restart with 1"));
        TFrm_Depo window(m_shell->context);
        // Both the warehouse window and the type window are expected to open at fixed default
        // sizes.
        QCOMPARE(window.size(), QSize(533, 436));
        window.show();
        // Showing the warehouse window opens the shared type table, which supplies the names in
        // the type column; type key 2 shows as Şantiye.
        QVERIFY(m_shell->dm.Tbl_Depo_Tipi->isOpen());
        ui::DataGrid* grid = window.grid();
        QCOMPARE(grid->columnCaption(0), QStringLiteral("Depo Kodu"));
        const int typeColumn = grid->columnIndex(QStringLiteral("DEPO_TIPI"));
        QCOMPARE(grid->columnCaption(typeColumn), QStringLiteral("Depo Tipi"));
        QCOMPARE(grid->view()->model()->index(0, typeColumn).data().toString(), QStringLiteral("Şantiye"));

        // The type is chosen from the warehouse types.
        window.bt_kayit_ekleClick();
        typeInCurrentCell(grid, QStringLiteral("Yeni Depo"));
        grid->setCurrentColumn(typeColumn);
        QTableView* view = grid->view();
        view->edit(view->currentIndex());
        auto* types = qobject_cast<QComboBox*>(view->indexWidget(view->currentIndex()));
        QVERIFY(types);
        // The combobox lists exactly the two seeded types.
        QCOMPARE(types->count(), 2);
        types->setCurrentIndex(types->findText(QStringLiteral("Ana")));

        // The type window shares the definitions transaction: its "İptal" also
        // undoes the warehouse added here, and this window then shows so.
        const auto addTypeThenCancel = [&](TFrm_Depo_Tipi* types) {
            QVERIFY(types);
            types->show();
            // The type window works on the data module's own Tbl_Depo_Tipi, the same object the
            // warehouse combobox reads.
            QCOMPARE(types->dataSet(), m_shell->dm.Tbl_Depo_Tipi);
            QCOMPARE(types->size(), QSize(362, 395));
            types->bt_kayit_ekleClick();
            // The 2 seeded types plus the added one give 3.
            QCOMPARE(types->dataSet()->rowCount(), 3);
            types->bt_iptalClick();
        };
        m_shell->dialogs.onDialog([&](QDialog* dialog) {
            addTypeThenCancel(qobject_cast<TFrm_Depo_Tipi*>(dialog));
            return dialog->result();
        });
        window.findChild<QPushButton*>(QStringLiteral("bt_depo_tipi_ekle"))->click();
        QCOMPARE(m_shell->dialogs.dialogCount, 1);
        // After İptal the type table is back to 2 rows, and the warehouse added before the type
        // window opened is gone as well, leaving only Merkez.
        QCOMPARE(m_shell->dm.Tbl_Depo_Tipi->rowCount(), 2);
        QCOMPARE(window.dataSet()->rowCount(), 1);
        QCOMPARE(grid->footerText(1), QStringLiteral("1"));

        // A warehouse with its type, saved.
        window.bt_kayit_ekleClick();
        typeInCurrentCell(grid, QStringLiteral("Depo 2"));
        grid->setCurrentColumn(typeColumn);
        view->edit(view->currentIndex());
        types = qobject_cast<QComboBox*>(view->indexWidget(view->currentIndex()));
        types->setCurrentIndex(types->findText(QStringLiteral("Ana")));
        window.bt_kaydetClick();
        // After Kaydet the type table is closed while the warehouse table stays open.
        QVERIFY(!m_shell->dm.Tbl_Depo_Tipi->isOpen());
        QVERIFY(m_shell->dm.Tbl_Depo->isOpen());
        // The chosen type Ana is stored as its key, 1.
        QCOMPARE(db::Query::scalar(m_shell->dm.IBDatabase, m_shell->dm.Tr_List,
                                   QStringLiteral("select depo_tipi from depo where depo_adi = 'Depo 2'"))
                     .toInt(),
                 1);
        // The count is Merkez plus Depo 2; Yeni Depo was undone by the type window's İptal.
        QCOMPARE(committed(QStringLiteral("select count(*) from depo")), 2);
    }
};

QTEST_MAIN(TestLookupLists)
#include "tst_lookuplists.moc"
