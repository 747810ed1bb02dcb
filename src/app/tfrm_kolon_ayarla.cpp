/*
 * A column chooser that lists the grid's columns as checkable rows. It rebuilds the rows from the
 * grid each time it is shown. A tick sent back to the grid changes that column's visibility. The
 * row index is the column index, because the rows are added in column order. The grid is held
 * through a QPointer, so if the grid is destroyed the list simply stays empty and ticks do
 * nothing.
 */
#include "app/tfrm_kolon_ayarla.h"

#include "ui/datagrid.h"
#include "ui/command.h"
#include "ui/windowframe.h"

#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QScrollBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace kesif {

TFrm_Kolon_Ayarla::TFrm_Kolon_Ayarla(ui::DataGrid* grid, QWidget* parent)
    : QDialog(parent)
    , m_list(new QListWidget(this))
    , m_grid(grid)
{
    ui::setTitleButtons(this, ui::TitleButtons::Close);
    setObjectName(QStringLiteral("Frm_Kolon_Ayarla"));
    setWindowTitle(QStringLiteral("Kolon Gizle/Göster"));
    m_list->setObjectName(QStringLiteral("lst_kolonlar"));
    auto* note = new QLabel(QStringLiteral("Göstermek istediğiniz kolonu seçiniz. \r\nGizlemek için seçimi kaldırınız."), this);
    auto* close = new QPushButton(QStringLiteral("Kapat"), this);
    close->setObjectName(QStringLiteral("bt_kapat"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addWidget(m_list, 1);
    layout->addWidget(close, 0, Qt::AlignRight);
    ui::onClick(close, [this] { accept(); });
    // Ticking or clearing an item shows or hides the column at once.
    connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        // The grid may be gone by now, since the QPointer turns null when it is destroyed. A tick
        // then has no effect.
        if (m_grid)
            m_grid->setColumnVisible(m_list->row(item), item->checkState() == Qt::Checked);
    });
}

TFrm_Kolon_Ayarla::~TFrm_Kolon_Ayarla() = default;

ui::DataGrid* TFrm_Kolon_Ayarla::grid() const
{
    return m_grid;
}

// Each show rebuilds the list, so it reflects column changes made since the dialog was last open.
void TFrm_Kolon_Ayarla::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFrm_Kolon_Ayarla::FormShow()
{
    // Without the blocker, clearing the list and setting each check state would fire itemChanged.
    // That would send a setColumnVisible call back to the grid for every row.
    const QSignalBlocker blocker(m_list);
    m_list->clear();
    if (!m_grid)
        return;
    // Rows tall enough for the dots and accents of capital letters (Ö, Ü, İ).
    const QFontMetrics metrics(m_list->font());
    const int rowHeight = metrics.height() + 6;
    int textWidth = 0;
    for (int i = 0; i < m_grid->columnCount(); ++i) {
        auto* item = new QListWidgetItem(m_grid->columnCaption(i), m_list);
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setCheckState(m_grid->isColumnVisible(i) ? Qt::Checked : Qt::Unchecked);
        // The extra 40 pixels leave room for the check box beside the caption. A caption 120
        // pixels wide gets a 160 pixel row.
        item->setSizeHint(QSize(metrics.horizontalAdvance(item->text()) + 40, rowHeight));
        textWidth = std::max(textWidth, metrics.horizontalAdvance(item->text()) + 40);
    }
    // The window shows every row where the screen has room for them.
    const int frame = 2 * m_list->frameWidth();
    // With 1040 pixels available, the rows may take 840. At a row height of 22, 30 columns need
    // 660 plus the frame and are all shown. Fifty columns would need 1100, so they are capped at
    // 840 and scroll.
    const int roomForRows = screen()->availableGeometry().height() - 200;
    // The scroll bar's width is always added, so that captions are not clipped when the height cap
    // makes the scroll bar appear.
    m_list->setMinimumSize(textWidth + frame + m_list->verticalScrollBar()->sizeHint().width(),
                           std::min(m_list->count() * rowHeight + frame, roomForRows));
    adjustSize();
    m_list->setFocus();
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
}

} // namespace kesif
