#include "ui/gridexport.h"

#include "core/decimal.h"
#include "ui/datasetmodel.h"
#include "xls/xlstablewriter.h"
#include "xls/xlsxtablewriter.h"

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

namespace {

// One writer's way through the rows, for either kind of file.
template <typename Writer>
void fillTable(Writer& writer, const GridExport& exporter, const DataSetModel* model,
               const QList<GridColumn>& gridColumns, const QList<int>& columns, const QList<int>& rows)
{
    for (int k = 0; k < columns.size(); ++k) {
        const GridColumn& c = gridColumns[columns[k]];
        if (DataSetModel::isNumeric(c.kind) && !c.lookupSet && model->numberDecimals(columns[k]) >= 0)
            writer.setColumnDecimals(k, model->numberDecimals(columns[k]));
    }
    for (int row : rows) {
        QList<QVariant> values;
        values.reserve(columns.size());
        for (int l : columns)
            values << exporter.value(row, l);
        writer.addRow(values);
    }
}

QStringList captionsOf(const QList<GridColumn>& gridColumns, const QList<int>& columns)
{
    QStringList captions;
    for (int l : columns)
        captions << gridColumns[l].displayCaption();
    return captions;
}

} // namespace

bool GridExport::writeXls(const QString& path, const QList<int>& columns, const QList<int>& rows,
                          QString* error) const
{
    xls::XlsTableWriter writer(captionsOf(m_columns, columns));
    fillTable(writer, *this, m_model, m_columns, columns, rows);
    return writer.save(path, error);
}

bool GridExport::writeXlsx(const QString& path, const QList<int>& columns, const QList<int>& rows,
                           QString* error) const
{
    xls::XlsxTableWriter writer(path, captionsOf(m_columns, columns));
    fillTable(writer, *this, m_model, m_columns, columns, rows);
    return writer.finish(error);
}

} // namespace kesif::ui
