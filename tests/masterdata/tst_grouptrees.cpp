/*
 * Drives the stock-group and account-group windows through a Shell fixture and checks their tree,
 * their menu commands and their transactions. Each test seeds a group table with fixed keys, opens
 * the matching GroupWindow and calls its menu and button handlers directly. It then compares the
 * tree nodes and the dataset row with two database views: what is posted in the definitions
 * transaction and what is committed. Dialog answers are set on the fixture before the action that
 * asks, and the recorded messages are read back afterwards.
 */
#include "db/dataset.h"
#include "masterdata/groupwindows.h"
#include "shellfixture.h"
#include "ui/treelist.h"

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

using namespace kesif;
using namespace kesif::test;

// Lets GroupTree be used as a QTest data column and read back with QFETCH in the data-driven tests
// below.
Q_DECLARE_METATYPE(kesif::GroupTree)

class TestGroupTrees : public QObject
{
    Q_OBJECT
    std::unique_ptr<Shell> m_shell;

    // Every value other than Stok maps to the account table, so Cari and any further enum value
    // both land on cari_grup.
    static QString table(GroupTree tree) { return tree == GroupTree::Stok ? "stok_grup" : "cari_grup"; }

    // What the database holds for everyone: what the definitions transaction committed.
    qint64 committed(const QString& sql) { return m_shell->committed(sql).toLongLong(); }
    // What the definitions transaction itself sees, posted but not committed included.
    qint64 posted(const QString& sql)
    {
        // This runs on Tr_Tanim rather than on a separate transaction, so it counts rows the
        // window has posted even before bt_kaydetClick commits them.
        return db::Query::scalar(m_shell->dm.IBDatabase, m_shell->dm.Tr_Tanim, sql).toLongLong();
    }

    // Groups 1 "Yapı" (top level) with 2 "Boru" under it, 3 "Elektrik" (top
    // level by an empty parent) and 4 "Kablo" under it; the generator goes on at 5.
    void groups(GroupTree tree)
    {
        // The table name is spliced into the SQL with arg(), which is why table() returns only the
        // two fixed names.
        const QString t = table(tree);
        m_shell->companyExec(QStringLiteral("execute block as begin "
                                            "insert into %1 (pr_id, pr_parent, pr_name) values (1, -1, 'Yapı'); "
                                            "insert into %1 (pr_id, pr_parent, pr_name) values (2, 1, 'Boru'); "
                                            "insert into %1 (pr_id, pr_parent, pr_name) values (3, null, 'Elektrik'); "
                                            "insert into %1 (pr_id, pr_parent, pr_name) values (4, 3, 'Kablo'); "
                                            "end")
                                 .arg(t));
        // The rows above carry explicit keys and bypass the sequence, so it is moved by hand;
        // without this, the first group a window adds would ask the generator for a key that
        // already exists.
        m_shell->companyExec(QStringLiteral("alter sequence gen_%1_id restart with 4").arg(t));
    }

    // A member (stock or account) in a group.
    void member(GroupTree tree, int group)
    {
        // Each member takes its own generator key and always has the same code ('S' or 'C'), so
        // the tests can add several members without unique clashes on id.
        if (tree == GroupTree::Stok)
            m_shell->companyExec(QStringLiteral("insert into stok (id, stok_kodu, stok_grup_id) values (gen_id(gen_stok_id, 1), 'S', %1)").arg(group));
        else
            m_shell->companyExec(QStringLiteral("insert into cari (id, kodu, cari_grup_id) values (gen_id(gen_cari_id, 1), 'C', %1)").arg(group));
    }

    // The caller owns the window through the unique_ptr, and both concrete forms are driven
    // through the shared GroupWindow interface.
    static std::unique_ptr<GroupWindow> window(AppContext& context, GroupTree tree)
    {
        if (tree == GroupTree::Stok)
            return std::make_unique<TFrm_Stok_Grup>(context);
        return std::make_unique<TFrm_Cari_Grup>(context);
    }

    static void focusGroup(GroupWindow& w, qint64 key)
    {
        // Moving the tree's current index also moves the dataset's current row, as treeLayout
        // checks, so the menu handlers act on this group.
        w.treeList()->setCurrentIndex(w.treeList()->indexOfKey(key));
    }

    static QString nameOf(GroupWindow& w, qint64 key) { return w.treeList()->indexOfKey(key).data().toString(); }
    // The key of the node a group stands under; null at the top level.
    static QVariant parentOf(GroupWindow& w, qint64 key)
    {
        // A top-level node has an invalid parent index, and keyAt turns that into a null QVariant,
        // which the tests check with isNull().
        return w.treeList()->keyAt(w.treeList()->indexOfKey(key).parent());
    }

    // Adds a user "bos" whose third field is false and makes it the current row of the users
    // table; refusedRights then expects every group command to be refused.
    void loginWithoutRights()
    {
        m_shell->addUser({QStringLiteral("bos"), QStringLiteral("x"), false});
        // The reopen is needed before the locate, because the new user row would not be found in
        // the table as it was first opened.
        m_shell->firma.Tbl_Kullanicilar->reopen();
        QVERIFY(m_shell->firma.Tbl_Kullanicilar->locate(QStringLiteral("KULLANICI_ADI"), QStringLiteral("bos")));
    }

private slots:
    // The database engine is set up once for the whole run, while the Shell is rebuilt for every
    // test function and every data row.
    void initTestCase() { TestDataFolder::initEngine(); }
    void init()
    {
        // Each test starts logged in as "ali", who holds the rights the add and delete tests
        // depend on.
        m_shell = Shell::loggedIn({{QStringLiteral("ali"), QStringLiteral("x")}});
    }
    // Releasing the Shell after each row keeps windows and transactions from leaking into the next
    // row.
    void cleanup() { m_shell.reset(); }

    // Keys 8 (its own parent) and 9 (parent 99) end up at the top level too. Sorting by key gives
    // 1, 3, 8, 9 there and 5 before 7 under group 1, even though 7 was inserted first.
    void treeLayout()
    {
        // Top level by -1, by an empty parent and by a parent that names no group;
        // siblings in key order whatever order the rows come in.
        m_shell->companyExec(QStringLiteral("execute block as begin "
                                            "insert into stok_grup (pr_id, pr_parent, pr_name) values (7, 1, 'Son'); "
                                            "insert into stok_grup (pr_id, pr_parent, pr_name) values (5, 1, 'İlk'); "
                                            "insert into stok_grup (pr_id, pr_parent, pr_name) values (1, -1, 'Kök'); "
                                            "insert into stok_grup (pr_id, pr_parent, pr_name) values (3, null, 'Boş'); "
                                            "insert into stok_grup (pr_id, pr_parent, pr_name) values (9, 99, 'Yetim'); "
                                            "insert into stok_grup (pr_id, pr_parent, pr_name) values (8, 8, 'Kendi'); "
                                            "end"));
        TFrm_Stok_Grup w(m_shell->context);
        w.show();
        ui::TreeList* tree = w.treeList();
        QVERIFY(tree->isHeaderHidden());
        // All six rows appear as nodes, including the orphan and the self-parented one.
        QCOMPARE(tree->nodeCount(), 6);
        QStringList top;
        for (int r = 0; r < tree->model()->rowCount(); ++r)
            top << tree->model()->index(r, 0).data().toString();
        QCOMPARE(top, (QStringList{"Kök", "Boş", "Kendi", "Yetim"}));
        const QModelIndex root = tree->indexOfKey(1);
        QCOMPARE(tree->model()->rowCount(root), 2);
        QCOMPARE(tree->model()->index(0, 0, root).data().toString(), QStringLiteral("İlk"));
        QCOMPARE(tree->model()->index(1, 0, root).data().toString(), QStringLiteral("Son"));

        // The focused node and the dataset's current row move together.
        focusGroup(w, 7);
        QCOMPARE(w.dataSet()->field(QStringLiteral("PR_ID")).asInt(), 7);
        // The opposite direction: moving the dataset row moves the focused node.
        QVERIFY(w.dataSet()->locate(QStringLiteral("PR_ID"), 3));
        QCOMPARE(tree->keyAt(tree->currentIndex()).toInt(), 3);
        // The window is closed without saving, so nothing seeded here is committed by it.
        clickButton(&w, "bt_vazgec");
    }

    // The two trees differ only in when the new top-level group is written. The stock window posts
    // it at once, while the account window keeps it in Insert state until the next command.
    void addGroup_data()
    {
        QTest::addColumn<GroupTree>("tree");
        QTest::addColumn<bool>("postedAtOnce");
        QTest::newRow("stock groups") << GroupTree::Stok << true;
        QTest::newRow("account groups") << GroupTree::Cari << false;
    }
    void addGroup()
    {
        QFETCH(GroupTree, tree);
        QFETCH(bool, postedAtOnce);
        groups(tree);
        const QString count = QStringLiteral("select count(*) from %1").arg(table(tree));
        auto w = window(m_shell->context, tree);
        w->show();
        // "Grup Ekle" with a subgroup focused still adds a top-level group.
        focusGroup(*w, 2);
        w->mn_grup_ekleClick();
        // The seeded sequence hands out 5 as the first new key.
        QCOMPARE(w->dataSet()->field(QStringLiteral("PR_ID")).asInt(), 5);
        QVERIFY(w->dataSet()->value(QStringLiteral("PR_PARENT")).isNull());
        QVERIFY(parentOf(*w, 5).isNull());
        // Four seeded groups plus the new one if it has been posted: 5 for stock, 4 for accounts.
        QCOMPARE(posted(count), postedAtOnce ? 5 : 4);
        QCOMPARE(w->dataSet()->state(), postedAtOnce ? db::DataSet::State::Browse : db::DataSet::State::Insert);
        // The new group's name is being edited in place.
        auto* editor = qobject_cast<QLineEdit*>(w->treeList()->indexWidget(w->treeList()->indexOfKey(5)));
        QVERIFY(editor);
        editor->setText(QStringLiteral("Yeni"));

        // "Alt Grup Ekle" puts a group under the current one (the new group,
        // which is written now in either tree), posted at once.
        w->mn_alt_grup_ekleClick();
        QCOMPARE(w->dataSet()->field(QStringLiteral("PR_ID")).asInt(), 6);
        QCOMPARE(parentOf(*w, 6).toInt(), 5);
        QCOMPARE(posted(count), 6);
        QCOMPARE(nameOf(*w, 5), QStringLiteral("Yeni"));
        editor = qobject_cast<QLineEdit*>(w->treeList()->indexWidget(w->treeList()->indexOfKey(6)));
        QVERIFY(editor);
        editor->setText(QStringLiteral("Alt"));
        // Nothing is committed yet: only the four seeded rows are visible outside the transaction.
        QCOMPARE(committed(count), 4);
        // Saved with the editor still open.
        w->bt_kaydetClick();
        QVERIFY(!w->isVisible());
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(committed(QStringLiteral("select count(*) from %1 where pr_id = 5 and pr_name = 'Yeni' and pr_parent is null").arg(table(tree))), 1);
        QCOMPARE(committed(QStringLiteral("select count(*) from %1 where pr_id = 6 and pr_name = 'Alt' and pr_parent = 5").arg(table(tree))), 1);
    }

    void emptyTree_data()
    {
        QTest::addColumn<GroupTree>("tree");
        QTest::newRow("stock groups") << GroupTree::Stok;
        QTest::newRow("account groups") << GroupTree::Cari;
    }
    // With no rows there is no current group, so delete shows no message at all.
    void emptyTree()
    {
        QFETCH(GroupTree, tree);
        auto w = window(m_shell->context, tree);
        w->show();
        // Nothing is selected: deleting does nothing at all.
        m_shell->dialogs.answer(ui::MsgAnswer::Yes);
        w->mn_grup_silClick();
        QVERIFY(m_shell->dialogs.messages.isEmpty());
        // A subgroup of no group: its parent reads 0, which names no group.
        w->mn_alt_grup_ekleClick();
        QCOMPARE(w->dataSet()->field(QStringLiteral("PR_PARENT")).asInt(), 0);
        QVERIFY(parentOf(*w, 1).isNull());
        w->mn_grup_ekleClick();
        QCOMPARE(w->treeList()->nodeCount(), 2);
        QVERIFY(parentOf(*w, 2).isNull());
        w->bt_kaydetClick();
        QCOMPARE(committed(QStringLiteral("select count(*) from %1").arg(table(tree))), 2);
    }

    // Expected outcomes with groups(tree) plus one member in each of groups 1 and 2. Group 1 has
    // subgroup 2, group 2 is a leaf with a member, and group 4 is a leaf without one. Only group 4
    // reaches the confirm question.
    void deleteChecksInTheirOrder_data()
    {
        QTest::addColumn<GroupTree>("tree");
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("icon");
        QTest::addColumn<bool>("deleted");
        const int info = int(ui::MsgIcon::Information);
        const int warning = int(ui::MsgIcon::Warning);
        for (GroupTree tree : {GroupTree::Stok, GroupTree::Cari}) {
            const QByteArray name = tree == GroupTree::Stok ? "stock " : "account ";
            // Group 1 has a subgroup and a member: the subgroup check comes first.
            QTest::newRow(name + "group with subgroup and member")
                << tree << 1 << "Uyarı" << "Önce Alt grup silinmeli !" << info << false;
            // The refusal text differs between the trees in wording and case, so it is set per
            // tree.
            QTest::newRow(name + "leaf with a member")
                << tree << 2 << "Bilgi"
                << (tree == GroupTree::Stok ? "Bu grup silinemez !" : "bu cari grup silinemez !") << info << false;
            QTest::newRow(name + "empty leaf, No") << tree << 4 << "Dikkat" << "Bu kaydı silmek istiyor musunuz?"
                                                   << warning << false;
            QTest::newRow(name + "empty leaf, Yes") << tree << 4 << "Dikkat" << "Bu kaydı silmek istiyor musunuz?"
                                                    << warning << true;
        }
    }
    void deleteChecksInTheirOrder()
    {
        QFETCH(GroupTree, tree);
        QFETCH(int, group);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(int, icon);
        QFETCH(bool, deleted);
        groups(tree);
        member(tree, 1);
        member(tree, 2);
        auto w = window(m_shell->context, tree);
        w->show();
        focusGroup(*w, group);
        m_shell->dialogs.answer(deleted ? ui::MsgAnswer::Yes : ui::MsgAnswer::No);
        w->mn_grup_silClick();
        // Exactly one message per row: a refusal ends the delete before any question, and the
        // confirm question is the last check.
        QCOMPARE(m_shell->dialogs.count(), 1);
        QCOMPARE(m_shell->dialogs.messages[0].title, title);
        QCOMPARE(m_shell->dialogs.messages[0].text, text);
        QCOMPARE(int(m_shell->dialogs.messages[0].icon), icon);
        QCOMPARE(w->treeList()->indexOfKey(group).isValid(), !deleted);
        // Removing leaf 4 leaves 3 of the 4 seeded nodes. Every refused row keeps all 4.
        QCOMPARE(w->treeList()->nodeCount(), deleted ? 3 : 4);
        w->bt_kaydetClick();
        QCOMPARE(committed(QStringLiteral("select count(*) from %1").arg(table(tree))), deleted ? 3 : 4);
    }

    // The delete checks look at the database rather than the window. A subgroup that is posted but
    // not saved does not count as a child, and a stock move that is not committed does not free a
    // group.
    void checksReadWhatIsCommitted()
    {
        groups(GroupTree::Stok);
        member(GroupTree::Stok, 2);
        TFrm_Stok_Grup w(m_shell->context);
        w.show();
        // A subgroup added here and not saved does not hold its parent back; the
        // subgroup then stands at the top level.
        focusGroup(w, 4);
        // Posts group 5 under group 4 in the definitions transaction only.
        w.mn_alt_grup_ekleClick();
        focusGroup(w, 4);
        m_shell->dialogs.answer(ui::MsgAnswer::Yes);
        w.mn_grup_silClick();
        QCOMPARE(m_shell->dialogs.lastText(), QStringLiteral("Bu kaydı silmek istiyor musunuz?"));
        QVERIFY(!w.treeList()->indexOfKey(4).isValid());
        QVERIFY(parentOf(w, 5).isNull());
        // A stock moved out of its group counts until the move is committed.
        m_shell->dm.Tbl_Stok_Kart->setParam(QStringLiteral("ID"),
                                            m_shell->companyScalar(QStringLiteral("select min(id) from stok")));
        m_shell->dm.Tbl_Stok_Kart->open();
        m_shell->dm.Tbl_Stok_Kart->setValue(QStringLiteral("STOK_GRUP_ID"), 1);
        // The move is posted in the stock card's own transaction, Tr_Edit1, and is not yet
        // committed, so group 2 still reads as holding a member.
        m_shell->dm.Tbl_Stok_Kart->post();
        focusGroup(w, 2);
        w.mn_grup_silClick();
        QCOMPARE(m_shell->dialogs.lastText(), QStringLiteral("Bu grup silinemez !"));
        // commitRetaining makes the move visible to the delete check while the stock card stays
        // open.
        m_shell->dm.Tr_Edit1->commitRetaining();
        m_shell->dialogs.answer(ui::MsgAnswer::Yes);
        w.mn_grup_silClick();
        QCOMPARE(m_shell->dialogs.lastText(), QStringLiteral("Bu kaydı silmek istiyor musunuz?"));
        QVERIFY(!w.treeList()->indexOfKey(2).isValid());
        w.bt_kaydetClick();
    }

    // Cancel must undo posted work of every kind: a delete, an added subgroup, a rename and an
    // added top-level group.
    void cancelRestoresTheLastSave_data()
    {
        QTest::addColumn<GroupTree>("tree");
        QTest::newRow("stock groups") << GroupTree::Stok;
        QTest::newRow("account groups") << GroupTree::Cari;
    }
    void cancelRestoresTheLastSave()
    {
        QFETCH(GroupTree, tree);
        groups(tree);
        auto w = window(m_shell->context, tree);
        w->show();
        focusGroup(*w, 2);
        m_shell->dialogs.answer(ui::MsgAnswer::Yes);
        w->mn_grup_silClick();
        focusGroup(*w, 3);
        w->mn_alt_grup_ekleClick();
        w->treeList()->commitEdit();
        focusGroup(*w, 1);
        w->treeList()->edit(w->treeList()->currentIndex());
        qobject_cast<QLineEdit*>(w->treeList()->indexWidget(w->treeList()->currentIndex()))->setText("Değişti");
        w->treeList()->commitEdit();
        QCOMPARE(nameOf(*w, 1), QStringLiteral("Değişti"));
        w->mn_grup_ekleClick();
        // 4 seeded, minus group 2, plus subgroup 5 under 3 and top-level group 6, gives 5 nodes.
        QCOMPARE(w->treeList()->nodeCount(), 5);
        w->bt_vazgecClick();
        QVERIFY(!w->isVisible());
        QCOMPARE(w->result(), int(QDialog::Rejected));
        db::DataSet* ds = w->dataSet();
        // After cancel the dataset is back to the four saved rows with the old name. Matching
        // posted and committed counts show the definitions transaction was rolled back, not just
        // the view.
        QCOMPARE(ds->rowCount(), 4);
        QVERIFY(ds->locate(QStringLiteral("PR_ID"), 1));
        QCOMPARE(ds->field(QStringLiteral("PR_NAME")).asString(), QStringLiteral("Yapı"));
        QCOMPARE(committed(QStringLiteral("select count(*) from %1").arg(table(tree))), 4);
        QCOMPARE(posted(QStringLiteral("select count(*) from %1").arg(table(tree))), 4);
    }

    void refusedRights_data()
    {
        QTest::addColumn<GroupTree>("tree");
        QTest::addColumn<QString>("command");
        for (GroupTree tree : {GroupTree::Stok, GroupTree::Cari}) {
            const QByteArray name = tree == GroupTree::Stok ? "stock " : "account ";
            // Commands are found by the QAction object names inside the window's menu, so this
            // also checks that each menu entry is wired to its handler.
            QTest::newRow(name + "Grup Ekle") << tree << "mn_grup_ekle";
            QTest::newRow(name + "Alt Grup Ekle") << tree << "mn_alt_grup_ekle";
            QTest::newRow(name + "Grup Sil") << tree << "mn_grup_sil";
        }
    }
    void refusedRights()
    {
        QFETCH(GroupTree, tree);
        QFETCH(QString, command);
        groups(tree);
        loginWithoutRights();
        auto w = window(m_shell->context, tree);
        w->show();
        focusGroup(*w, 4);
        m_shell->dialogs.answer(ui::MsgAnswer::Yes);  // would be taken by a delete question
        w->menu()->findChild<QAction*>(command)->trigger();
        // A single "Yetkiniz Yok !" warning and no delete question, so the rights check comes
        // before any other step.
        QCOMPARE(m_shell->dialogs.count(), 1);
        QCOMPARE(m_shell->dialogs.lastText(), QStringLiteral("Yetkiniz Yok !"));
        QCOMPARE(m_shell->dialogs.messages.last().title, QStringLiteral("Uyarı"));
        QCOMPARE(m_shell->dialogs.messages.last().icon, ui::MsgIcon::Warning);
        QCOMPARE(w->treeList()->nodeCount(), 4);
        QCOMPARE(posted(QStringLiteral("select count(*) from %1").arg(table(tree))), 4);
        // Saving here commits nothing new, since the refused commands posted nothing.
        w->bt_kaydetClick();
    }

    // Each handler given to onDialog casts the shown dialog to one window type, so QVERIFY(w)
    // fails if the other type arrives.
    void openedThroughTheDialogSeam()
    {
        // The caption and menu button of each window; Escape does not close it.
        const auto check = [](GroupWindow* w, const QString& title, const QString& caption, bool bold) {
            QVERIFY(w);
            QCOMPARE(w->windowTitle(), title);
            w->show();
            auto* button = w->findChild<QPushButton*>(QStringLiteral("bt_islemler"));
            QCOMPARE(button->text(), caption);
            QCOMPARE(button->font().bold(), bold);
            QCOMPARE(button->menu(), w->menu());
            // reject() is what Escape calls on a QDialog, and the window stays visible, so only
            // its own buttons close it.
            w->reject();
            QVERIFY(w->isVisible());
            w->bt_kaydetClick();
        };
        m_shell->dialogs.onDialog([&](QDialog* dialog) {
            check(qobject_cast<TFrm_Stok_Grup*>(dialog), QStringLiteral("Ürün Grupları - İşlemler"),
                  QStringLiteral("Grup İşlemler"), false);
            // check has just closed the window through bt_kaydetClick, so this result is Accepted,
            // and openGroupWindow passes it back to the QCOMPAREs below.
            return dialog->result();
        });
        m_shell->dialogs.onDialog([&](QDialog* dialog) {
            check(qobject_cast<TFrm_Cari_Grup*>(dialog), QStringLiteral("Cari Grup - İşlemler"),
                  QStringLiteral("İşlemler"), true);
            return dialog->result();
        });
        QCOMPARE(openGroupWindow(m_shell->context, GroupTree::Stok, nullptr), int(QDialog::Accepted));
        QCOMPARE(openGroupWindow(m_shell->context, GroupTree::Cari, nullptr), int(QDialog::Accepted));
    }
};

// QTEST_MAIN supplies main() and the application object. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestGroupTrees)
#include "tst_grouptrees.moc"
