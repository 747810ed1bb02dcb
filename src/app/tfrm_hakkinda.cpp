/*
 * Builds a frameless white about dialog with a two-colour brand label, a read-only table of
 * caption and value rows, and a close button. The table has no headers, grid, selection, focus or
 * scroll bars. It is sized to its contents so every row shows whole, and the dialog then fits
 * itself around the table.
 */
#include "app/tfrm_hakkinda.h"
#include "ui/command.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kesif {

// With FramelessWindowHint there is no title bar, so the 1-pixel border from the style sheet is
// the dialog's only outline.
TFrm_Hakkinda::TFrm_Hakkinda(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Frm_Hakkinda"));
    setWindowTitle(QStringLiteral("Hakkında"));
    setStyleSheet(QStringLiteral("QDialog { background: white; border: 1px solid #b0b0b0; }"));
    auto* brand = new QLabel(QStringLiteral("<span style='font-size:20pt;font-weight:bold;color:#c00000'>ORKAM </span>"
                                            "<span style='font-size:20pt;color:#404040'>YAZILIM</span>"),
                             this);
    // Each pair becomes one table row: the caption goes in column 0, and the value with its
    // leading colon goes in column 1.
    const QList<QPair<QString, QString>> rows = {
        {QStringLiteral("Ürün Adı"), QStringLiteral(": ORKAM Keşif Stok Yönetim Programı")},
        {QStringLiteral("Ürün Sürümü"), QStringLiteral(": 1.0.1")},
        {QStringLiteral("E-Mail"), QStringLiteral(": destek@orkam.example")},
        {QStringLiteral("Web Adresi"), QStringLiteral(": www.orkam.example")},
        {QStringLiteral("Gsm No"), QStringLiteral(": (532)000-0000")},
        {QStringLiteral("Telefon"), QStringLiteral(": (312)000-0000")},
    };
    // The row count comes from the list, so adding a pair adds a row with no other change.
    auto* table = new QTableWidget(int(rows.size()), 2, this);
    table->setObjectName(QStringLiteral("tbl_bilgi"));
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFocusPolicy(Qt::NoFocus);
    table->setShowGrid(false);
    for (int i = 0; i < rows.size(); ++i) {
        table->setItem(i, 0, new QTableWidgetItem(rows[i].first));
        table->setItem(i, 1, new QTableWidgetItem(rows[i].second));
    }
    // Every row and both columns whole, without scroll bars.
    table->resizeColumnsToContents();
    table->resizeRowsToContents();
    table->horizontalHeader()->setStretchLastSection(true);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // frameWidth is per side, so it is doubled. With a 1-pixel frame and six rows of 20 pixels,
    // the fixed height is 122.
    const int frame = 2 * table->frameWidth();
    table->setFixedHeight(table->verticalHeader()->length() + frame);
    // The extra 16 pixels leave room beside the stretched last column. Only a minimum is set, so
    // the table can still widen.
    table->setMinimumWidth(table->horizontalHeader()->length() + frame + 16);
    auto* close = new QPushButton(QStringLiteral("Kapat"), this);
    close->setObjectName(QStringLiteral("bt_kapat"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(brand);
    layout->addWidget(table);
    layout->addWidget(close, 0, Qt::AlignRight);
    // adjustSize runs after the table's height and minimum width are fixed, so the dialog's size
    // includes them.
    adjustSize();
    // Closes on "Kapat" and on Escape (QDialog rejects on Escape).
    ui::onClick(close, [this] { accept(); });
}

} // namespace kesif
