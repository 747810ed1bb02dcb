/*
 * Presents a db::DataSet as a flat table model whose columns come from a list of GridColumn, each
 * mapped by field name to a dataset column. The dataset's reset, insert, remove and change signals
 * become the matching model signals; m_changing stays true inside those spans and blocks
 * canFetchMore. Values go out through valueText for display and editValue for editors. Edits come
 * back through storedValue, which converts the input to what the dataset stores before it is
 * written into the row made current. Lookup columns show a text found by key in another dataset,
 * cached per column until that set changes, and CurrentRowLink keeps a view's current row and the
 * dataset's current row in step through any chain of proxy models.
 */
#include "ui/datasetmodel.h"

#include <QBrush>

#include "core/decimal.h"
#include "core/displaypattern.h"
#include "core/numberformat.h"
#include "db/dataset.h"
#include "ui/formats.h"

#include <QAbstractProxyModel>
#include <QDate>
#include <QDateTime>
#include <QItemSelectionModel>
#include <QScopedValueRollback>
#include <QTime>

namespace kesif::ui {

namespace {

QString numberPattern(int decimals)
{
    // With 2 decimals the pattern is ",0.00"; 0 or a negative count leaves ",0".
    QString pattern = QStringLiteral(",0");
    if (decimals > 0)
        pattern += u'.' + QString(decimals, u'0');
    return pattern;
}

bool isChecked(const QVariant& v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    // A non-bool value counts as checked only when its text is "True" in any case, which is what
    // storedValue writes for Check columns.
    return v.toString().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

QDate dateOf(const QVariant& v)
{
    // A QDateTime gives its date part; other values go through QVariant::toDate.
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
}

QTime timeOf(const QVariant& v)
{
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime().time() : v.toTime();
}

QString plainText(const QVariant& v)
{
    // Decimal is a custom type, so its text comes from its own toString.
    if (v.typeId() == qMetaTypeId<Decimal>())
        return v.value<Decimal>().toString();
    return v.toString();
}

} // namespace

DataSetModel::DataSetModel(QObject* parent) : QAbstractTableModel(parent)
{
}

void DataSetModel::setDataSet(db::DataSet* ds, const QList<GridColumn>& columns, NumberFormat* money,
                              NumberFormat* quantity)
{
    // The whole swap of dataset, columns and formats happens inside one model reset.
    beginReset();
    // Every connection to the old dataset, lookup sets and formats is dropped before new ones are
    // made, so the old set no longer drives this model.
    for (const QMetaObject::Connection& c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_ds = ds;
    m_columns = columns;
    m_money = money;
    m_quantity = quantity;
    m_lookupCache.clear();
    // A reset of the old dataset still pending is dropped; this method's own begin/end pair covers
    // the change.
    m_resetting = false;
    connectDataSet();
    resolveFields();
    endReset();
}

void DataSetModel::connectDataSet()
{
    // A change in either number format redraws every cell, since money and quantity texts depend
    // on it.
    for (NumberFormat* format : {m_money.data(), m_quantity.data()}) {
        if (format)
            m_connections << connect(format, &NumberFormat::changed, this, &DataSetModel::redrawAll);
    }
    QList<db::DataSet*> lookupSets;
    // Several columns may share one lookup set; each set is connected once.
    for (const GridColumn& c : std::as_const(m_columns)) {
        if (c.lookupSet && !lookupSets.contains(c.lookupSet))
            lookupSets << c.lookupSet;
    }
    for (db::DataSet* set : std::as_const(lookupSets)) {
        const auto changed = [this, set] { lookupSetChanged(set); };
        m_connections << connect(set, &db::DataSet::reset, this, changed);
        m_connections << connect(set, &db::DataSet::rowsInserted, this, changed);
        m_connections << connect(set, &db::DataSet::rowsRemoved, this, changed);
        m_connections << connect(set, &db::DataSet::rowChanged, this, changed);
        // A destroyed lookup set is unhooked from its columns, which then show their values by
        // kind, and all cached lookup texts go.
        m_connections << connect(set, &QObject::destroyed, this, [this, set] {
            for (GridColumn& c : m_columns) {
                if (c.lookupSet == set)
                    c.lookupSet = nullptr;
            }
            m_lookupCache.clear();
            redrawAll();
        });
    }
    if (!m_ds)
        return;
    db::DataSet* ds = m_ds;
    m_connections << connect(ds, &db::DataSet::aboutToReset, this, &DataSetModel::onAboutToReset);
    m_connections << connect(ds, &db::DataSet::reset, this, &DataSetModel::onReset);
    // Insert and remove spans mirror the dataset's: they begin on the about-to signal and end on
    // the done signal, with m_changing set between so no fetchMore starts meanwhile.
    m_connections << connect(ds, &db::DataSet::rowsAboutToBeInserted, this, [this](int first, int last) {
        m_changing = true;
        beginInsertRows({}, first, last);
    });
    m_connections << connect(ds, &db::DataSet::rowsInserted, this, [this] {
        endInsertRows();
        m_changing = false;
    });
    m_connections << connect(ds, &db::DataSet::rowsAboutToBeRemoved, this, [this](int first, int last) {
        m_changing = true;
        beginRemoveRows({}, first, last);
    });
    m_connections << connect(ds, &db::DataSet::rowsRemoved, this, [this] {
        endRemoveRows();
        m_changing = false;
    });
    m_connections << connect(ds, &db::DataSet::rowChanged, this, [this](int row) {
        // Rows outside the model, or a model without columns, emit nothing.
        if (row >= 0 && row < rowCount() && !m_columns.isEmpty())
            emit dataChanged(index(row, 0), index(row, m_columns.size() - 1));
    });
    // A destroyed dataset empties the model: with m_ds null, rowCount is 0 and every field index
    // is -1.
    m_connections << connect(ds, &QObject::destroyed, this, [this] {
        beginReset();
        m_ds = nullptr;
        resolveFields();
        endReset();
    });
}

void DataSetModel::resolveFields()
{
    // One entry per column, -1 without a dataset or when fieldIndex finds no such field; rawValue
    // then returns a null variant.
    m_fieldIndex.fill(-1, m_columns.size());
    if (!m_ds)
        return;
    for (int i = 0; i < m_columns.size(); ++i)
        m_fieldIndex[i] = m_ds->fieldIndex(m_columns[i].field);
}

void DataSetModel::onAboutToReset()
{
    // The dataset announces each reset before its rows change (open, close,
    // reopen) and ends it once: the model's reset spans exactly that.
    if (m_resetting)
        return;
    m_resetting = true;
    beginReset();
}

void DataSetModel::onReset()
{
    // A model given its dataset between the two signals never heard the start.
    if (!m_resetting)
        beginReset();
    m_resetting = false;
    resolveFields();
    endReset();
}

void DataSetModel::beginReset()
{
    // m_changing rises before beginResetModel, so a view asking canFetchMore during the reset gets
    // false.
    m_changing = true;
    beginResetModel();
}

void DataSetModel::endReset()
{
    // The flag stays up until views have been told the reset has ended.
    endResetModel();
    m_changing = false;
}

void DataSetModel::redrawAll()
{
    // An empty model emits nothing.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void DataSetModel::lookupSetChanged(db::DataSet* set)
{
    // fetchAll on a lookup set inside lookupText can fire that set's signals; this guard keeps
    // them from dropping the cache being built.
    if (m_buildingLookup)
        return;
    for (int col = 0; col < m_columns.size(); ++col) {
        if (m_columns[col].lookupSet != set)
            continue;
        // Only columns of the changed set lose their cache and repaint; the next lookupText
        // rebuilds it.
        m_lookupCache.remove(col);
        if (rowCount() > 0)
            emit dataChanged(index(0, col), index(rowCount() - 1, col));
    }
}

void DataSetModel::setRowMark(std::function<std::optional<RowMark>(int row)> mark)
{
    m_rowMark = std::move(mark);
    redrawAll();
}

void DataSetModel::setReadOnly(bool readOnly)
{
    // No signal when the mode does not change.
    if (m_readOnly == readOnly)
        return;
    m_readOnly = readOnly;
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

bool DataSetModel::isNumeric(ColumnKind kind)
{
    return kind == ColumnKind::Integer || kind == ColumnKind::Money || kind == ColumnKind::Quantity
        || kind == ColumnKind::Number;
}

std::optional<Decimal> DataSetModel::toDecimal(const QVariant& v)
{
    return decimalFromVariant(v, 6);
}

QString DataSetModel::keyText(const QVariant& v)
{
    if (v.isNull())
        return {};
    // Strings are left as they are, so "05" stays "05". Other numbers with no fraction become
    // plain integer text, so an integer key and a decimal key with zero fraction give the same
    // text; other decimals use Decimal::toString.
    if (const auto d = toDecimal(v); d && v.typeId() != QMetaType::QString) {
        const Decimal whole = d->rescaled(0);
        return whole == *d ? QString::number(whole.mantissa()) : d->toString();
    }
    return v.toString();
}

QVariant DataSetModel::rawValue(int row, int col) const
{
    // No dataset, an unknown column or an unmapped field gives a null variant, which valueText
    // shows as empty.
    if (!m_ds || col < 0 || col >= m_fieldIndex.size() || m_fieldIndex[col] < 0)
        return {};
    return m_ds->value(row, m_fieldIndex[col]);
}

QString DataSetModel::displayText(int row, int col) const
{
    return valueText(col, rawValue(row, col));
}

int DataSetModel::numberDecimals(int col) const
{
    switch (m_columns.at(col).kind) {
    case ColumnKind::Money:
        // Money and quantity take their format's decimals, 2 without a format; Number takes at
        // least GridColumn::ValueDecimals; other kinds 0. Callers read a negative count as "the
        // value's own decimals, trailing zeros dropped".
        return m_money ? m_money->decimals() : 2;
    case ColumnKind::Quantity:
        return m_quantity ? m_quantity->decimals() : 2;
    case ColumnKind::Number:
        return std::max(GridColumn::ValueDecimals, m_columns.at(col).decimals);
    default:
        return 0;
    }
}

Decimal DataSetModel::trimmedDecimal(const Decimal& value)
{
    Decimal trimmed = value;
    // Drops trailing zero decimals: 12.500 (mantissa 12500, scale 3) becomes 12.5 (mantissa 125,
    // scale 1); a whole value stops at scale 0.
    while (trimmed.scale() > 0 && trimmed.mantissa() % 10 == 0)
        trimmed = trimmed.rescaled(trimmed.scale() - 1);
    return trimmed;
}

QString DataSetModel::editorText(int row, int col) const
{
    const GridColumn& c = m_columns.at(col);
    const QVariant v = rawValue(row, col);
    // Lookup columns and values that are no number take editValue's text instead.
    const std::optional<Decimal> d = isNumeric(c.kind) && !c.lookupSet ? toDecimal(v) : std::nullopt;
    if (!d)
        return editValue(col, v).toString();
    NumberFormat* format = c.kind == ColumnKind::Money ? m_money.data()
                         : c.kind == ColumnKind::Quantity ? m_quantity.data()
                                                           : nullptr;
    // A format's edit pattern wins for money and quantity, with surrounding spaces trimmed.
    if (format && !format->editPattern().isEmpty())
        return DisplayPattern::format(format->editPattern(), *d).trimmed();
    if (c.kind == ColumnKind::Integer)
        return QString::number(d->rescaled(0).mantissa());
    const int decimals = numberDecimals(col);
    // With 3 decimals the pattern is ",0.000"; with a negative count, 12.500 trims to scale 1 and
    // uses ",0.0".
    return DisplayPattern::format(numberPattern(decimals < 0 ? trimmedDecimal(*d).scale() : decimals), *d);
}

QString DataSetModel::formatNumber(int col, const Decimal& value) const
{
    const GridColumn& c = m_columns.at(col);
    switch (c.kind) {
    case ColumnKind::Money:
        // Money or quantity without a format falls through to the generic pattern with 2 decimals.
        if (m_money)
            return m_money->format(value);
        break;
    case ColumnKind::Quantity:
        if (m_quantity)
            return m_quantity->format(value);
        break;
    case ColumnKind::Integer:
        return QString::number(value.rescaled(0).mantissa());
    default:
        break;
    }
    const int decimals = numberDecimals(col);
    return DisplayPattern::format(numberPattern(decimals < 0 ? trimmedDecimal(value).scale() : decimals), value);
}

QString DataSetModel::lookupText(int col, const QVariant& key) const
{
    const GridColumn& c = m_columns.at(col);
    // The key-to-text map is built once per column on first use and kept until lookupSetChanged or
    // setDataSet clears it.
    auto cached = m_lookupCache.constFind(col);
    if (cached == m_lookupCache.cend()) {
        // A closed set or a missing field gives empty text and caches nothing, so the next call
        // tries again.
        if (!c.lookupSet->isOpen())
            return {};
        const int keyCol = c.lookupSet->fieldIndex(c.lookupKey);
        const int textCol = c.lookupSet->fieldIndex(c.lookupDisplay);
        if (keyCol < 0 || textCol < 0)
            return {};
        {
            // m_buildingLookup returns to its old value when the scope ends.
            const QScopedValueRollback guard(m_buildingLookup, true);
            c.lookupSet->fetchAll();
        }
        QHash<QString, QString> texts;
        for (int row = 0; row < c.lookupSet->rowCount(); ++row)
            texts.insert(keyText(c.lookupSet->value(row, keyCol)), plainText(c.lookupSet->value(row, textCol)));
        cached = m_lookupCache.insert(col, texts);
    }
    // An unknown key gives an empty string.
    return cached->value(keyText(key));
}

QString DataSetModel::valueText(int col, const QVariant& v) const
{
    // A null value shows as empty in every kind, lookups included.
    if (v.isNull())
        return {};
    const GridColumn& c = m_columns.at(col);
    if (c.lookupSet)
        return lookupText(col, v);
    switch (c.kind) {
    case ColumnKind::Integer:
    case ColumnKind::Money:
    case ColumnKind::Quantity:
    case ColumnKind::Number:
        if (const auto d = toDecimal(v))
            return formatNumber(col, *d);
        // A value that is no number shows as its plain text.
        return plainText(v);
    case ColumnKind::Date:
        return DisplayPattern::formatDate(dateOf(v));
    case ColumnKind::Time:
        return DisplayPattern::formatTime(timeOf(v));
    case ColumnKind::ShortTime:
        return timeOf(v).toString(QStringLiteral("HH:mm"));
    case ColumnKind::DateTime: {
        const QDateTime dt = v.toDateTime();
        return DisplayPattern::formatDate(dt.date()) + u' ' + DisplayPattern::formatTime(dt.time());
    }
    case ColumnKind::Check:
        // data() hides this text from DisplayRole, but displayText still feeds it to filters and
        // sorting.
        return isChecked(v) ? QStringLiteral("True") : QStringLiteral("False");
    case ColumnKind::Password:
        // One asterisk per character of the stored text.
        return QString(plainText(v).size(), u'*');
    case ColumnKind::Icon: {
        // The tip set for the value stands in for it when there is one; data() also returns this
        // text as an icon column's tooltip.
        const QString tip = c.iconTips.value(plainText(v));
        return tip.isEmpty() ? plainText(v) : tip;
    }
    case ColumnKind::Text:
    case ColumnKind::Memo:
        // A number under a text column still reads as the program writes numbers.
        if (v.typeId() == qMetaTypeId<Decimal>())
            return Formats::editNumber(trimmedDecimal(v.value<Decimal>()));
        break;
    }
    return plainText(v);
}

QVariant DataSetModel::editValue(int col, const QVariant& v) const
{
    const GridColumn& c = m_columns.at(col);
    // Lookup cells edit the key itself, which the combo matches against its items.
    if (c.lookupSet)
        return v;
    switch (c.kind) {
    case ColumnKind::Integer:
    case ColumnKind::Money:
    case ColumnKind::Quantity:
    case ColumnKind::Number:
        // Plain digits with a decimal comma: what the user types back.
        if (const auto d = toDecimal(v))
            return c.kind == ColumnKind::Integer ? QString::number(d->rescaled(0).mantissa()) : Formats::editNumber(*d);
        // A value that is no number opens an empty editor.
        return QString();
    case ColumnKind::Date:
        return dateOf(v);
    case ColumnKind::Time:
    case ColumnKind::ShortTime:
        return timeOf(v);
    case ColumnKind::DateTime:
        return v.toDateTime();
    case ColumnKind::Check:
        return isChecked(v);
    default:
        return plainText(v);
    }
}

// The value to store for an edited cell; nothing when the input is no number.
std::optional<QVariant> DataSetModel::storedValue(int col, const QVariant& edited) const
{
    const GridColumn& c = m_columns.at(col);
    if (c.lookupSet)
        return edited;
    switch (c.kind) {
    case ColumnKind::Integer:
    case ColumnKind::Money:
    case ColumnKind::Quantity:
    case ColumnKind::Number: {
        // Empty input clears the cell: a null variant is stored, which counts as success.
        if (edited.isNull() || (edited.typeId() == QMetaType::QString && edited.toString().trimmed().isEmpty()))
            return QVariant();
        std::optional<Decimal> d;
        if (edited.typeId() == QMetaType::QString) {
            Decimal typed;
            if (Formats::parseNumber(edited.toString(), &typed))
                d = typed;
        } else {
            d = toDecimal(edited);
        }
        // Text that does not parse gives nullopt, so setData refuses the edit and the cell keeps
        // its value.
        if (!d)
            return std::nullopt;
        if (c.kind == ColumnKind::Integer)
            return QVariant::fromValue(qint64(d->rescaled(0).mantissa()));
        return QVariant::fromValue(*d);
    }
    case ColumnKind::Date: {
        const QDate d = dateOf(edited);
        // An invalid date or time stores null, clearing the cell.
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case ColumnKind::Time:
    case ColumnKind::ShortTime: {
        const QTime t = timeOf(edited);
        return t.isValid() ? QVariant(t) : QVariant();
    }
    case ColumnKind::Check:
        // Checks are stored as the text "True" or "False", which isChecked reads back.
        return isChecked(edited) ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return edited;
    }
}

int DataSetModel::rowCount(const QModelIndex& parent) const
{
    // Only the root has rows; the count is the dataset's current row count, which grows through
    // fetchMore.
    return parent.isValid() || !m_ds ? 0 : m_ds->rowCount();
}

int DataSetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columns.size();
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const
{
    // Indexes of another model, such as a proxy's, are refused; callers must map them to this
    // model first.
    if (!index.isValid() || index.model() != this)
        return {};
    const GridColumn& c = m_columns.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        // Plain check and icon columns paint a check box or an icon instead of text, so their
        // DisplayRole is empty.
        if ((c.kind == ColumnKind::Check || c.kind == ColumnKind::Icon) && !c.lookupSet)
            return {};
        return displayText(index.row(), index.column());
    case Qt::DecorationRole:
        // An icon column's icon; a column of another kind may carry icons
        // beside its text (a lookup's, by its key).
        if (c.icons.isEmpty() || (c.kind == ColumnKind::Icon && c.lookupSet))
            return {};
        return c.icons.value(plainText(rawValue(index.row(), index.column())));
    case Qt::ToolTipRole:
        // A row mark's tip comes before the icon column's tooltip, in every column of that row.
        if (m_rowMark) {
            if (const std::optional<RowMark> mark = m_rowMark(index.row()))
                return mark->tip;
        }
        if (c.kind != ColumnKind::Icon || c.lookupSet)
            return {};
        return displayText(index.row(), index.column());
    case Qt::EditRole:
        return editValue(index.column(), rawValue(index.row(), index.column()));
    case Qt::CheckStateRole:
        if (c.kind != ColumnKind::Check || c.lookupSet)
            return {};
        return isChecked(rawValue(index.row(), index.column())) ? Qt::Checked : Qt::Unchecked;
    case Qt::BackgroundRole:
        return c.background.isValid() ? QVariant(QBrush(c.background)) : QVariant();
    case Qt::ForegroundRole:
        if (m_rowMark) {
            if (const std::optional<RowMark> mark = m_rowMark(index.row()))
                return QBrush(mark->color);
        }
        return {};
    case Qt::TextAlignmentRole:
        if (c.alignment)
            return QVariant::fromValue(c.alignment);
        // An explicit alignment wins; otherwise numbers go right, checks and icons are centred and
        // the rest go left.
        if (isNumeric(c.kind) && !c.lookupSet)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        if (c.kind == ColumnKind::Check || c.kind == ColumnKind::Icon)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    default:
        return {};
    }
}

bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Only editable or checkable cells take writes; read-only mode removes both flags.
    if (!index.isValid() || index.model() != this || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    const GridColumn& c = m_columns.at(index.column());
    QVariant edited = value;
    // A check box click arrives as CheckStateRole and becomes a bool for storedValue; any other
    // role but EditRole is refused.
    if (role == Qt::CheckStateRole && c.kind == ColumnKind::Check)
        edited = value.toInt() == Qt::Checked;
    else if (role != Qt::EditRole)
        return false;
    const int field = m_fieldIndex.value(index.column(), -1);
    if (!m_ds || !m_ds->isOpen() || field < 0)
        return false;
    const std::optional<QVariant> stored = storedValue(index.column(), edited);
    if (!stored)
        return false;
    // The dataset writes into its current row only.
    if (m_ds->currentRow() != index.row())
        m_ds->setCurrentRow(index.row());
    m_ds->setValue(field, *stored);
    // Emitted after the dataset holds the new value, with the model's row and column.
    emit cellEdited(index.row(), index.column());
    return true;
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Vertical headers number the rows from 1.
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= m_columns.size())
        return {};
    return m_columns.at(section).displayCaption();
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this)
        return Qt::NoItemFlags;
    const GridColumn& c = m_columns.at(index.column());
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (c.editable && !m_readOnly) {
        // A plain check column is toggled through its check box, not an editor; a lookup check
        // column gets the combo editor instead.
        if (c.kind == ColumnKind::Check && !c.lookupSet)
            f |= Qt::ItemIsUserCheckable;
        else
            f |= Qt::ItemIsEditable;
    }
    return f;
}

bool DataSetModel::canFetchMore(const QModelIndex& parent) const
{
    // No fetching during a reset or a row insert or remove, nor once the dataset has all its rows.
    return !parent.isValid() && !m_changing && m_ds && m_ds->isOpen() && !m_ds->allFetched();
}

void DataSetModel::fetchMore(const QModelIndex& parent)
{
    if (canFetchMore(parent))
        m_ds->fetchMore();
}

void DataSetModel::fetchAll()
{
    if (m_ds && m_ds->isOpen())
        m_ds->fetchAll();
}

// ---- CurrentRowLink ----

CurrentRowLink::CurrentRowLink(QItemSelectionModel* selection, DataSetModel* model, QObject* parent)
    : QObject(parent), m_selection(selection), m_model(model)
{
    // View to dataset: the selection's current row drives the dataset's current row.
    connect(selection, &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { viewRowChanged(current); });
    // Dataset to view: the connection follows the model's dataset and is made again after every
    // model reset, since setDataSet always resets the model.
    const auto follow = [this] {
        disconnect(m_dataSetConnection);
        if (db::DataSet* ds = m_model->dataSet())
            m_dataSetConnection = connect(ds, &db::DataSet::currentRowChanged, this, &CurrentRowLink::dataSetRowChanged);
    };
    connect(model, &QAbstractItemModel::modelReset, this, follow);
    // Hooks up the dataset present at construction.
    follow();
}

namespace {

// The index of `model` behind an index of a chain of proxy models over it.
QModelIndex toModel(QModelIndex index, const QAbstractItemModel* model)
{
    while (index.isValid() && index.model() != model) {
        const auto* proxy = qobject_cast<const QAbstractProxyModel*>(index.model());
        // A model in the chain that is no proxy gives an invalid index.
        if (!proxy)
            return {};
        index = proxy->mapToSource(index);
    }
    return index;
}

} // namespace

int CurrentRowLink::dataSetRow(const QModelIndex& viewIndex) const
{
    const QModelIndex source = toModel(viewIndex, m_model);
    return source.isValid() ? source.row() : -1;
}

QModelIndex CurrentRowLink::viewIndex(int dataSetRow, int sourceColumn) const
{
    // Collects the proxies from the view's model down to m_model; prepend puts the innermost
    // first, so mapFromSource is applied from the source upwards.
    QList<const QAbstractProxyModel*> chain;
    const QAbstractItemModel* m = m_selection->model();
    while (m && m != m_model) {
        const auto* proxy = qobject_cast<const QAbstractProxyModel*>(m);
        if (!proxy)
            return {};
        chain.prepend(proxy);
        m = proxy->sourceModel();
    }
    // A view model that does not sit on m_model gives no index.
    if (!m)
        return {};
    QModelIndex index = m_model->index(dataSetRow, sourceColumn);
    for (const QAbstractProxyModel* proxy : std::as_const(chain))
        index = proxy->mapFromSource(index);
    return index;
}

void CurrentRowLink::viewRowChanged(const QModelIndex& current)
{
    db::DataSet* ds = m_model->dataSet();
    // m_updating stops the echo: a change made by showDataSetRow would otherwise be written back
    // here.
    if (m_updating || !ds || !ds->isOpen())
        return;
    const int row = dataSetRow(current);
    // An invalid current index, or the row already current, changes nothing.
    if (row < 0 || row == ds->currentRow())
        return;
    const QScopedValueRollback guard(m_updating, true);
    ds->setCurrentRow(row);
}

void CurrentRowLink::dataSetRowChanged(int)
{
    // Dataset row changes made by viewRowChanged are ignored.
    if (!m_updating)
        showDataSetRow();
}

void CurrentRowLink::showDataSetRow()
{
    db::DataSet* ds = m_model->dataSet();
    if (!ds || ds->currentRow() < 0)
        return;
    const QModelIndex current = m_selection->currentIndex();
    const QModelIndex source = toModel(current, m_model);
    // Keeps the current column when the row moves; with no current index, m_fallbackColumn is
    // used.
    const int column = source.isValid() ? source.column() : m_fallbackColumn;
    const QModelIndex wanted = viewIndex(ds->currentRow(), column);
    // A row that a proxy filters out maps to an invalid index and leaves the view as it is.
    if (!wanted.isValid() || wanted == current)
        return;
    const QScopedValueRollback guard(m_updating, true);
    // Selects the whole row; m_updating keeps the resulting currentRowChanged from writing back to
    // the dataset.
    m_selection->setCurrentIndex(wanted, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

} // namespace kesif::ui
