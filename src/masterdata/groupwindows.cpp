/*
 * Shows one of the two group trees as an editable tree over a data-module dataset, with the
 * differences between the trees kept in one Tree record for each GroupTree. The context menu and
 * the "İşlemler" button share the same three commands: add a top-level group, add a subgroup, and
 * delete. Save and cancel are handed to DefinitionWindow, which ends the definitions transaction.
 * A delete is refused while committed rows show subgroups or members, and openGroupWindow creates
 * the concrete window and runs it modally.
 */
#include "masterdata/groupwindows.h"

#include "winsupport/rights.h"
#include "winsupport/tfrm_datamodule.h"
#include "db/dataset.h"
#include "db/query.h"
#include "ui/dialogs.h"
#include "ui/treelist.h"
#include "ui/command.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace kesif {

namespace {

// What sets the two trees apart.
struct Tree
{
    const char* objectName;
    const char* caption;
    // A pointer to a data-module member. It is applied to context.dm in the constructor to find
    // the tree's dataset.
    db::DataSet* TFrm_DataModule::*dataSet;
    // Both check queries are run by checkFinds with the group's PR_ID: the subgroup check binds it
    // as PARENT, the member check as PR_ID.
    const char* subgroupCheck;
    const char* memberCheck;
    const char* memberRefusal;
    // The stock tree writes a new top-level group at once; the account tree
    // leaves it to be posted by moving to another node or by "Kaydet".
    bool postsNewGroup;
    const char* menuCaption;
    bool boldMenuButton;
};

// The array is indexed by the enum's value, so its entries must stay in GroupTree's order: Stok at
// 0, Cari at 1.
const Tree& treeOf(GroupTree tree)
{
    static const Tree trees[] = {
        {"Frm_Stok_Grup", "Ürün Grupları - İşlemler", &TFrm_DataModule::Tbl_Stok_Grup,
         "select * from STOK_grup WHERE PR_PARENT=:PARENT", "select * from STOK WHERE STOK_GRUP_ID=:PR_ID",
         "Bu grup silinemez !", true, "Grup İşlemler", false},
        {"Frm_Cari_Grup", "Cari Grup - İşlemler", &TFrm_DataModule::Tbl_Cari_Grup,
         "select * from cari_grup WHERE PR_PARENT=:PARENT", "select * from CARI WHERE CARI_GRUP_ID=:PR_ID",
         "bu cari grup silinemez !", false, "İşlemler", true},
    };
    return trees[static_cast<int>(tree)];
}

} // namespace

GroupWindow::GroupWindow(AppContext& context, GroupTree tree, QWidget* parent)
    : DefinitionWindow(context, context.dm->*treeOf(tree).dataSet, parent)
    , m_tree(tree)
    , m_treeList(new ui::TreeList(this))
    , m_menu(new QMenu(this))
{
    const Tree& t = treeOf(tree);
    setObjectName(QString::fromLatin1(t.objectName));
    setWindowTitle(QString::fromUtf8(t.caption));

    m_treeList->setObjectName(QStringLiteral("tl_grup"));
    // The tree links rows by PR_ID and PR_PARENT and shows PR_NAME as each node's text.
    m_treeList->setDataSet(m_dataSet, QStringLiteral("PR_ID"), QStringLiteral("PR_PARENT"), QStringLiteral("PR_NAME"),
                           -1);
    setEditorView(m_treeList);

    m_menu->setObjectName(QStringLiteral("pm_grup"));
    QAction* add = m_menu->addAction(QStringLiteral("Grup Ekle"));
    add->setObjectName(QStringLiteral("mn_grup_ekle"));
    QAction* addSub = m_menu->addAction(QStringLiteral("Alt Grup Ekle"));
    addSub->setObjectName(QStringLiteral("mn_alt_grup_ekle"));
    m_menu->addSeparator();
    QAction* remove = m_menu->addAction(QStringLiteral("Grup Sil"));
    remove->setObjectName(QStringLiteral("mn_grup_sil"));
    ui::onTriggered(add, this, [this] { mn_grup_ekleClick(); });
    ui::onTriggered(addSub, this, [this] { mn_alt_grup_ekleClick(); });
    ui::onTriggered(remove, this, [this] { mn_grup_silClick(); });

    m_treeList->setContextMenuPolicy(Qt::CustomContextMenu);
    // pos arrives in the tree's own coordinates, so it is mapped through the viewport to the
    // screen before the menu pops up there.
    connect(m_treeList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { m_menu->popup(m_treeList->viewport()->mapToGlobal(pos)); });

    auto* operations = new QPushButton(QString::fromUtf8(t.menuCaption), this);
    operations->setObjectName(QStringLiteral("bt_islemler"));
    operations->setMenu(m_menu);
    if (t.boldMenuButton) {
        QFont bold = operations->font();
        bold.setBold(true);
        operations->setFont(bold);
    }
    auto* save = new QPushButton(QStringLiteral("Kaydet"), this);
    save->setObjectName(QStringLiteral("bt_kaydet"));
    auto* cancel = new QPushButton(QStringLiteral("Vazgeç"), this);
    cancel->setObjectName(QStringLiteral("bt_vazgec"));
    // With auto-default off, pressing Enter while naming a node does not press one of these
    // buttons.
    for (QPushButton* b : {operations, save, cancel})
        b->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(operations);
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_treeList, 1);
    layout->addLayout(buttons);
    resize(380, 460);

    ui::onClick(save, [this] { bt_kaydetClick(); });
    ui::onClick(cancel, [this] { bt_vazgecClick(); });
}

void GroupWindow::FormShow()
{
    // Runs only on the window's first show, through DefinitionWindow::showEvent.
    m_dataSet->open();  // an open dataset stays as it is
    m_treeList->setFocus();
}

void GroupWindow::mn_grup_ekleClick()
{
    if (!hasRight(*m_context.firma, Right::Ekle, this))
        return;
    // A name still being edited is written into the current row first, before append moves away
    // from it.
    m_treeList->commitEdit();
    // PR_PARENT stays empty: a top-level group, whatever node was focused.
    m_dataSet->append();
    // The account tree leaves the new row unposted, and it is posted later by moving to another
    // node or by "Kaydet".
    if (treeOf(m_tree).postsNewGroup)
        m_dataSet->post();
    m_treeList->editCurrent();
}

void GroupWindow::mn_alt_grup_ekleClick()
{
    if (!hasRight(*m_context.firma, Right::Ekle, this))
        return;
    m_treeList->commitEdit();
    // Without a current group the parent reads 0, which names no group: the
    // new group then stands at the top level.
    const qint64 parent = m_dataSet->currentRow() >= 0 ? m_dataSet->field(QStringLiteral("PR_ID")).asInt(0) : 0;
    m_dataSet->append();
    m_dataSet->setValue(QStringLiteral("PR_PARENT"), parent);
    // A subgroup is posted at once in both trees, unlike a top-level group.
    m_dataSet->post();
    m_treeList->editCurrent();
}

// Only whether a first row exists matters. The query is closed again before returning, whatever it
// found.
bool GroupWindow::checkFinds(const QString& sql, const char* param, const QVariant& value)
{
    db::Query check(m_context.dm->IBDatabase, m_context.dm->Tr_List, sql);
    check.bind(QString::fromLatin1(param), value);
    check.open();
    const bool found = check.next();
    check.close();
    return found;
}

void GroupWindow::mn_grup_silClick()
{
    if (!hasRight(*m_context.firma, Right::Sil, this))
        return;
    // Nothing happens unless the tree has a valid current index and the dataset has a current row.
    if (!m_treeList->currentIndex().isValid() || m_dataSet->currentRow() < 0)
        return;
    m_treeList->commitEdit();
    const Tree& t = treeOf(m_tree);
    const QVariant id = m_dataSet->value(QStringLiteral("PR_ID"));
    // The checks read committed rows only, on the list transaction.
    if (checkFinds(QString::fromLatin1(t.subgroupCheck), "PARENT", id)) {
        ui::Dialogs::message(this, QStringLiteral("Uyarı"), QStringLiteral("Önce Alt grup silinmeli !"),
                             ui::MsgIcon::Information, ui::MsgButtons::Ok);
        return;
    }
    if (checkFinds(QString::fromLatin1(t.memberCheck), "PR_ID", id)) {
        ui::Dialogs::information(this, QString::fromUtf8(t.memberRefusal));
        return;
    }
    // The row is removed only after a yes. The removal stays inside the definitions transaction
    // until "Kaydet" commits it or "Vazgeç" rolls it back.
    if (ui::Dialogs::ask(this, QStringLiteral("Dikkat"), QStringLiteral("Bu kaydı silmek istiyor musunuz?"),
                         ui::MsgIcon::Warning))
        m_dataSet->remove();
}

void GroupWindow::bt_kaydetClick()
{
    saveAndClose();
}

void GroupWindow::bt_vazgecClick()
{
    cancelAndClose();
}

TFrm_Stok_Grup::TFrm_Stok_Grup(AppContext& context, QWidget* parent) : GroupWindow(context, GroupTree::Stok, parent)
{
}

TFrm_Cari_Grup::TFrm_Cari_Grup(AppContext& context, QWidget* parent) : GroupWindow(context, GroupTree::Cari, parent)
{
}

// The window lives only until exec returns, and the unique_ptr deletes it at the end of this
// function.
int openGroupWindow(AppContext& context, GroupTree tree, QWidget* parent)
{
    std::unique_ptr<GroupWindow> window;
    if (tree == GroupTree::Stok)
        window = std::make_unique<TFrm_Stok_Grup>(context, parent);
    else
        window = std::make_unique<TFrm_Cari_Grup>(context, parent);
    return ui::Dialogs::exec(window.get());
}

} // namespace kesif
