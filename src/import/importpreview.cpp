/*
 * Shows what an import would do with each sheet row before anything is written. PreviewModel
 * exposes a list of PreviewRow as a flat, read-only, five-column table (row, outcome, key, name,
 * reason), and TFrm_Aktarim_Onizleme shows it in a table view with the count of each outcome. The
 * dialog is accepted through its write button and rejected through Kapat; what accepting means is
 * left to the caller. The model holds its own list of rows and is owned by the view.
 */
#include "import/importpreview.h"

#include "ui/command.h"
#include "ui/windowframe.h"

#include <QColor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace kesif {

PreviewModel::PreviewModel(QList<PreviewRow> rows, const QString& keyCaption, const QString& nameCaption,
                           QObject* parent)
    : QAbstractTableModel(parent), m_rows(std::move(rows)), m_keyCaption(keyCaption), m_nameCaption(nameCaption)
{
}

int PreviewModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: only the invalid root index has children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int PreviewModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 5;
}

QString PreviewModel::outcomeText(PreviewRow::Outcome outcome)
{
    switch (outcome) {
    case PreviewRow::Outcome::New: return QStringLiteral("Eklenecek");
    case PreviewRow::Outcome::Exists: return QStringLiteral("Zaten var");
    case PreviewRow::Outcome::Skipped: return QStringLiteral("Atlanacak");
    case PreviewRow::Outcome::Error: return QStringLiteral("Hatalı");
    }
    // Reached only for a value outside the four enumerators, which then shows as empty text.
    return {};
}

QVariant PreviewModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const PreviewRow& r = m_rows[index.row()];
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case 0: return r.row;
        case 1: return outcomeText(r.outcome);
        case 2: return r.key;
        case 3: return r.name;
        case 4: return r.reason;
        default: return {};
        }
    }
    // Error is tested before the non-New test below because it also satisfies it; so errors are
    // dark red, Exists and Skipped rows are dark gray, and New rows keep the default color.
    if (role == Qt::ForegroundRole && r.outcome == PreviewRow::Outcome::Error)
        return QColor(Qt::red).darker(130);
    if (role == Qt::ForegroundRole && r.outcome != PreviewRow::Outcome::New)
        return QColor(Qt::darkGray);
    if (role == Qt::TextAlignmentRole && index.column() == 0)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::ToolTipRole && index.column() == 4)
        return r.reason;
    return {};
}

QVariant PreviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and non-display roles fall back to the base class; the key and name
    // captions come from the caller, so one model serves different kinds of cards.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case 0: return QStringLiteral("Satır");
    case 1: return QStringLiteral("Sonuç");
    case 2: return m_keyCaption;
    case 3: return m_nameCaption;
    case 4: return QStringLiteral("Açıklama");
    default: return {};
    }
}

QString TFrm_Aktarim_Onizleme::countsText(const QList<PreviewRow>& rows)
{
    int counts[4] = {};
    // Indexes by the enum's numeric value, so it relies on New, Exists, Skipped and Error being 0
    // to 3 in that order; the rows New, New, Error give "Eklenecek: 2 … Hatalı: 1".
    for (const PreviewRow& r : rows)
        ++counts[int(r.outcome)];
    return QStringLiteral("Eklenecek: %1    Zaten var: %2    Atlanacak: %3    Hatalı: %4")
        .arg(counts[0])
        .arg(counts[1])
        .arg(counts[2])
        .arg(counts[3]);
}

TFrm_Aktarim_Onizleme::TFrm_Aktarim_Onizleme(const QList<PreviewRow>& rows, const QString& keyCaption,
                                             const QString& nameCaption, QWidget* parent)
    : QDialog(parent), m_view(new QTableView(this)), m_counts(new QLabel(countsText(rows), this))
{
    setObjectName(QStringLiteral("TFrm_Aktarim_Onizleme"));
    setWindowTitle(QStringLiteral("Aktarım Önizleme"));
    ui::setTitleButtons(this, ui::TitleButtons::Close);
    m_view->setObjectName(QStringLiteral("grd_onizleme"));
    // Parented to the view, so it is deleted together with the view.
    m_view->setModel(new PreviewModel(rows, keyCaption, nameCaption, m_view));
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->verticalHeader()->hide();
    // Row height is one text line plus 6 pixels of padding.
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    m_view->horizontalHeader()->setStretchLastSection(true);
    // Widths are counted in average character widths: with a 7-pixel average, the key column gets
    // 18 × 7 = 126 pixels, and column 4 stretches to fill the rest.
    const int chars = m_view->fontMetrics().averageCharWidth();
    for (const auto& [column, width] : {std::pair{0, 7}, std::pair{1, 12}, std::pair{2, 18}, std::pair{3, 26}})
        m_view->setColumnWidth(column, width * chars);
    m_counts->setObjectName(QStringLiteral("lb_sayilar"));
    auto* note = new QLabel(QStringLiteral("\"Excel'den Aktar\" yalnız \"Eklenecek\" satırları yazar."), this);
    QPushButton* write = ui::commandButton(QStringLiteral("Excel'den Aktar"), "bt_aktar", this, [this] { accept(); });
    QPushButton* close = ui::commandButton(QStringLiteral("Kapat"), "bt_kapat", this, [this] { reject(); });
    // With no New row there is nothing to write, so the write button starts disabled and the
    // dialog cannot be accepted through it.
    write->setEnabled(std::any_of(rows.cbegin(), rows.cend(),
                                  [](const PreviewRow& r) { return r.outcome == PreviewRow::Outcome::New; }));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_counts);
    buttons->addStretch(1);
    buttons->addWidget(write);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_view, 1);
    layout->addWidget(note);
    layout->addLayout(buttons);
    // The width scales with the font, as the columns do; the height is a fixed 520 pixels.
    resize(QSize(130 * chars, 520));
}

} // namespace kesif
