#include "ui/gridexport.h"

#include "core/decimal.h"
#include "ui/datasetmodel.h"
#include "xls/xlstablewriter.h"

#include <QDateTime>
#include <QStringList>

namespace kesif::ui {

GridExport::GridExport(const DataSetModel* model, const QList<GridColumn>& columns)
    : m_model(model), m_columns(columns)
{
}

QVariant GridExport::value(int row, int logical) const
{
    const QVariant raw = m_model->rawValue(row, logical);
    if (raw.isNull())
        return {};
    const GridColumn& c = m_columns[logical];
    if (c.lookupSet)
        return m_model->displayText(row, logical);
    switch (c.kind) {
    case ColumnKind::Integer:
    case ColumnKind::Money:
    case ColumnKind::Quantity:
    case ColumnKind::Number:
        if (const auto d = DataSetModel::toDecimal(raw)) {
            // A column of the decimals each value needs sends them alone.
            if (m_model->numberDecimals(logical) < 0)
                return QVariant::fromValue(DataSetModel::trimmedDecimal(*d));
            return QVariant::fromValue(*d);
        }
        break;
    case ColumnKind::Date:
        return raw.typeId() == QMetaType::QDateTime ? raw.toDateTime().date() : raw.toDate();
    case ColumnKind::Time:
    case ColumnKind::ShortTime:
        return raw.typeId() == QMetaType::QDateTime ? raw.toDateTime().time() : raw.toTime();
    case ColumnKind::DateTime:
        return raw.toDateTime();
    case ColumnKind::Text:
        // A number under a text column stays a number.
        if (raw.typeId() == qMetaTypeId<Decimal>())
            return QVariant::fromValue(DataSetModel::trimmedDecimal(raw.value<Decimal>()));
        break;
    default:
        break;
    }
    return m_model->displayText(row, logical);
}

bool GridExport::writeXls(const QString& path, const QList<int>& columns, const QList<int>& rows,
                          QString* error) const
{
    QStringList captions;
    for (int l : columns)
        captions << m_columns[l].displayCaption();
    xls::XlsTableWriter writer(captions);
    for (int k = 0; k < columns.size(); ++k) {
        const GridColumn& c = m_columns[columns[k]];
        if (DataSetModel::isNumeric(c.kind) && !c.lookupSet && m_model->numberDecimals(columns[k]) >= 0)
            writer.setColumnDecimals(k, m_model->numberDecimals(columns[k]));
    }
    for (int row : rows) {
        QList<QVariant> values;
        values.reserve(columns.size());
        for (int l : columns)
            values << value(row, l);
        writer.addRow(values);
    }
    return writer.save(path, error);
}

} // namespace kesif::ui
