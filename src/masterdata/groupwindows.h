#pragma once

#include "masterdata/lookupwindows.h"

class QMenu;

namespace kesif {

namespace ui {
class TreeList;
}

// The two group trees.
enum class GroupTree { Stok, Cari };

// Runs the window of a group tree modally and returns its result
// (QDialog::Accepted after "Kaydet", Rejected after "Vazgeç").
int openGroupWindow(AppContext& context, GroupTree tree, QWidget* parent);

// The one design of the group windows: the groups of a shared dataset on the
// definitions transaction Tr_Tanim as a tree (key PR_ID, parent PR_PARENT),
// named in place; "Kaydet" saves and "Vazgeç" cancels.
//
// A group is deleted only when it has no subgroups and no members; both
// checks read what is committed, through the list transaction.
class GroupWindow : public DefinitionWindow
{
    Q_OBJECT
public:
    GroupWindow(AppContext& context, GroupTree tree, QWidget* parent);

    GroupTree tree() const { return m_tree; }
    ui::TreeList* treeList() const { return m_treeList; }
    // The commands, shared by the tree's context menu and the drop-down button.
    QMenu* menu() const { return m_menu; }

    void mn_grup_ekleClick();
    void mn_alt_grup_ekleClick();
    void mn_grup_silClick();
    void bt_kaydetClick();
    void bt_vazgecClick();

protected:
    // Opens the dataset (an open one stays as it is).
    void FormShow() override;

private:
    // True when the check query finds a row for the group.
    bool checkFinds(const QString& sql, const char* param, const QVariant& value);

    GroupTree m_tree;
    ui::TreeList* m_treeList;
    QMenu* m_menu;
};

// "Ürün Grupları - İşlemler": the stock groups.
class TFrm_Stok_Grup : public GroupWindow
{
    Q_OBJECT
public:
    explicit TFrm_Stok_Grup(AppContext& context, QWidget* parent = nullptr);
};

// "Cari Grup - İşlemler": the account groups.
class TFrm_Cari_Grup : public GroupWindow
{
    Q_OBJECT
public:
    explicit TFrm_Cari_Grup(AppContext& context, QWidget* parent = nullptr);
};

} // namespace kesif
