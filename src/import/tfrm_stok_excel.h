#pragma once

#include "import/cardimportwindow.h"

namespace kesif {

// "Excel'den Veri Al": stock cards from the rows of a spreadsheet, all in the
// stock group focused in the tree.
class TFrm_Stok_Excel : public CardImportWindow
{
    Q_OBJECT
public:
    explicit TFrm_Stok_Excel(AppContext& context, QWidget* parent = nullptr);
};

// "Excel'den Veri Al": account cards from the rows of a spreadsheet, all in
// the account group focused in the tree.
class TFrm_Cari_Excel : public CardImportWindow
{
    Q_OBJECT
public:
    explicit TFrm_Cari_Excel(AppContext& context, QWidget* parent = nullptr);
};

} // namespace kesif
