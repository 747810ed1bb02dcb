#include "ui/gridfooter.h"

#include "core/decimal.h"
#include "core/displaypattern.h"
#include "ui/datagrid_proxy.h"
#include "ui/datasetmodel.h"

#include <algorithm>

namespace kesif::ui {

GridFooter::GridFooter(DataSetModel* model, GridFilterProxy* proxy, QObject* parent)
    : QObject(parent), m_model(model), m_proxy(proxy)
{
    connect(m_proxy, &QAbstractItemModel::modelReset, this, &GridFooter::markDirty);
    connect(m_proxy, &QAbstractItemModel::rowsInserted, this, &GridFooter::markDirty);
    connect(m_proxy, &QAbstractItemModel::rowsRemoved, this, &GridFooter::markDirty);
    connect(m_proxy, &QAbstractItemModel::layoutChanged, this, &GridFooter::markDirty);
    connect(m_proxy, &QAbstractItemModel::dataChanged, this, &GridFooter::markDirty);
}

void GridFooter::setColumns(const QList<GridColumn>& columns)
{
    m_columns = columns;
    m_shown = std::any_of(columns.cbegin(), columns.cend(),
                          [](const GridColumn& c) { return c.footer != FooterKind::None; });
    markDirty();
}

void GridFooter::markDirty()
{
    m_dirty = true;
    emit changed();
}

void GridFooter::updateValues() const
{
    if (!m_dirty)
        return;
    m_dirty = false;
    m_values = QVector<QString>(m_columns.size());
    const int rows = m_proxy->rowCount();
    for (int l = 0; l < m_columns.size(); ++l) {
        const GridColumn& c = m_columns[l];
        if (c.footer == FooterKind::Count) {
            m_values[l] = c.footerPattern.isEmpty() ? QString::number(rows)
                                                    : DisplayPattern::format(c.footerPattern, Decimal::fromInt(rows));
        } else if (c.footer == FooterKind::Sum) {
            Decimal sum;
            for (int r = 0; r < rows; ++r) {
                const int row = m_proxy->mapToSource(m_proxy->index(r, l)).row();
                if (const auto d = DataSetModel::toDecimal(m_model->rawValue(row, l)))
                    sum += *d;
            }
            m_values[l] = c.footerPattern.isEmpty() ? m_model->formatNumber(l, sum)
                                                    : DisplayPattern::format(c.footerPattern, sum);
        }
    }
}

QString GridFooter::text(int logical) const
{
    if (logical < 0 || logical >= m_columns.size() || m_columns[logical].footer == FooterKind::None)
        return {};
    updateValues();
    // Never null for a footer column, so the strip draws its box.
    const QString text = m_values.value(logical);
    return text.isNull() ? QStringLiteral("") : text;
}

Qt::Alignment GridFooter::alignment(int logical) const
{
    const GridColumn& c = m_columns.at(logical);
    return DataSetModel::isNumeric(c.kind) && !c.lookupSet ? Qt::AlignRight : Qt::AlignLeft;
}

} // namespace kesif::ui
