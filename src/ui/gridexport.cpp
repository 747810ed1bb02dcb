/*
 * Turns a grid's rows into the cells of an .xls or .xlsx workbook. valueOf decides what each
 * dataset value goes out as, by the column's lookup and kind. write picks the writer by the file
 * name, and fillTable drives either writer through the rows a RowSource hands over, asking valueOf
 * for each exported column. The model supplies raw values, lookup texts, decimals and display
 * texts, and m_columns is indexed by the same logical columns as the model.
 */
#include "ui/gridexport.h"

#include "core/decimal.h"
#include "ui/datasetmodel.h"
#include "xls/xlstablewriter.h"
#include "xls/xlsxtablewriter.h"

#include <QDateTime>
#include <QFile>
#include <QStringList>


namespace kesif::ui {

GridExport::GridExport(const DataSetModel* model, const QList<GridColumn>& columns)
    : m_model(model), m_columns(columns)
{
}

QVariant GridExport::value(int row, int logical) const
{
    // Reads the model's stored value, not its display text, so valueOf can choose the cell's type.
    return valueOf(logical, m_model->rawValue(row, logical));
}

QVariant GridExport::valueOf(int logical, const QVariant& raw) const
{
    if (raw.isNull())
        return {};
    const GridColumn& c = m_columns[logical];
    // A lookup goes out as the text it shows, whatever its kind, so a key column of numbers
    // exports its display names.
    if (c.lookupSet)
        return m_model->displayTextOf(logical, raw);
    switch (c.kind) {
    case ColumnKind::Integer:
    case ColumnKind::Money:
    case ColumnKind::Quantity:
    case ColumnKind::Number:
        // A value that does not convert to a Decimal falls through to the display text at the end.
        if (const auto d = DataSetModel::toDecimal(raw)) {
            // A column of the decimals each value needs sends them alone.
            if (m_model->numberDecimals(logical) < 0)
                return QVariant::fromValue(DataSetModel::trimmedDecimal(*d));
            return QVariant::fromValue(*d);
        }
        break;
    case ColumnKind::Date:
        // A date-time or a date held in the dataset goes out as a date alone; time columns take
        // only the time the same way.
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
    // Text columns without a Decimal, check, password, memo and icon columns, and unconvertible
    // numbers all go out as the grid's text.
    return m_model->displayTextOf(logical, raw);
}

namespace {

// One writer's way through the rows, for either kind of file; false when cancelled.
template <typename Writer>
bool fillTable(Writer& writer, const GridExport& exporter, const DataSetModel* model,
               const QList<GridColumn>& gridColumns, const QList<int>& columns, const GridExport::RowSource& next)
{
    for (int k = 0; k < columns.size(); ++k) {
        const GridColumn& c = gridColumns[columns[k]];
        // k is the position in the file and columns[k] the model column. A column of fixed
        // decimals tells the writer how many; lookups and value-decimals columns (-1) set none.
        if (DataSetModel::isNumeric(c.kind) && !c.lookupSet && model->numberDecimals(columns[k]) >= 0)
            writer.setColumnDecimals(k, model->numberDecimals(columns[k]));
    }
    // One buffer, as wide as the model, is handed to next for every row. Only the chosen columns
    // are read back, through value(), which gives null past its end.
    QVector<QVariant> raw(gridColumns.size());
    for (;;) {
        const GridExport::Step step = next(raw);
        if (step == GridExport::Step::End)
            return true;
        if (step == GridExport::Step::Cancelled)
            return false;
        QList<QVariant> values;
        values.reserve(columns.size());
        for (int l : columns)
            values << exporter.valueOf(l, raw.value(l));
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

bool GridExport::write(const QString& path, const QList<int>& columns, const RowSource& next, QString* error) const
{
    if (error)
        error->clear();
    // Any name not ending in .xlsx, in any case, gets an .xls workbook.
    if (!path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive)) {
        // The .xls workbook is built in memory and written at the end.
        xls::XlsTableWriter writer(captionsOf(m_columns, columns));
        // A cancel returns before save, so no file is touched.
        if (!fillTable(writer, *this, m_model, m_columns, columns, next))
            return false;
        return writer.save(path, error);
    }
    // The .xlsx workbook is written as the rows come: under a name of its own
    // until it is whole, so a stopped export leaves no half file.
    const QString partial = path + QStringLiteral(".yaziliyor");
    bool whole = false;
    bool written = false;
    {
        // The inner block ends the writer's life before the partial file is removed or renamed.
        xls::XlsxTableWriter writer(partial, captionsOf(m_columns, columns));
        whole = fillTable(writer, *this, m_model, m_columns, columns, next);
        if (whole)
            written = writer.finish(error);
    }
    if (!whole || !written) {
        QFile::remove(partial);
        return false;
    }
    // QFile::rename does not replace an existing file, so the old one is removed first. If the
    // rename then fails, neither file is left.
    if (QFile::exists(path) && !QFile::remove(path)) {
        QFile::remove(partial);
        if (error)
            *error = QStringLiteral("%1 dosyası yazılamadı.").arg(path);
        return false;
    }
    if (!QFile::rename(partial, path)) {
        QFile::remove(partial);
        if (error)
            *error = QStringLiteral("%1 dosyası yazılamadı.").arg(path);
        return false;
    }
    return true;
}

} // namespace kesif::ui
