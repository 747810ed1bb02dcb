/*
 * Saves and restores a grid's column layout as a JSON file: each column's order, width and
 * visibility, and the sort column. Columns are identified by field name, compared without case,
 * plus an occurrence number that tells apart columns sharing a field. of() captures the current
 * state, save() and load() move it to and from disk, and applyTo() and sortColumn() map it back
 * onto a column list that may have changed since the file was written.
 */
#include "ui/gridlayoutfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace kesif::ui {

namespace {

// Marks the file's kind; load refuses any file whose format or FormatVersion differs.
const QLatin1String Format("kesif-grid-layout");

} // namespace

int GridLayoutFile::occurrenceOf(const QList<GridColumn>& gridColumns, int logical)
{
    // Counts the earlier columns that share this one's field: for fields A, B, a, the third column
    // is occurrence 1.
    int n = 0;
    for (int l = 0; l < logical; ++l)
        n += gridColumns[l].field.compare(gridColumns[logical].field, Qt::CaseInsensitive) == 0 ? 1 : 0;
    return n;
}

int GridLayoutFile::find(const QList<GridColumn>& gridColumns, const QString& field, int occurrence)
{
    for (int l = 0; l < gridColumns.size(); ++l) {
        // The post-decrement counts matches down, so occurrence 0 returns the first match and 1
        // the second.
        if (gridColumns[l].field.compare(field, Qt::CaseInsensitive) == 0 && occurrence-- == 0)
            return l;
    }
    return -1;
}

GridLayoutFile GridLayoutFile::of(const QList<GridColumn>& gridColumns, const QList<int>& order, int sortColumn,
                                  Qt::SortOrder sortOrder)
{
    GridLayoutFile file;
    for (int l : order)
        file.columns.append(Column{gridColumns[l].field, occurrenceOf(gridColumns, l), gridColumns[l].width,
                                   gridColumns[l].visible});
    // A sort column out of range, such as -1 for no sort, saves no sort.
    if (sortColumn >= 0 && sortColumn < gridColumns.size()) {
        file.sort = Sort{gridColumns[sortColumn].field, occurrenceOf(gridColumns, sortColumn),
                         sortOrder == Qt::DescendingOrder};
    }
    return file;
}

bool GridLayoutFile::save(const QString& path) const
{
    QJsonArray list;
    for (const Column& c : columns) {
        list.append(QJsonObject{
            {QStringLiteral("field"), c.field},
            {QStringLiteral("occurrence"), c.occurrence},
            {QStringLiteral("width"), c.width},
            {QStringLiteral("visible"), c.visible},
        });
    }
    QJsonObject root{
        {QStringLiteral("format"), Format},
        {QStringLiteral("version"), FormatVersion},
        {QStringLiteral("columns"), list},
    };
    if (sort) {
        root.insert(QStringLiteral("sort"), QJsonObject{
            {QStringLiteral("field"), sort->field},
            {QStringLiteral("occurrence"), sort->occurrence},
            {QStringLiteral("descending"), sort->descending},
        });
    }
    // The folder is made first. QSaveFile replaces path only on commit, so a failed save leaves
    // any earlier layout in place.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(root).toJson());
    return file.commit();
}

std::optional<GridLayoutFile> GridLayoutFile::load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    const QJsonObject root = doc.object();
    // An unreadable or foreign file, or one of another version, gives no layout rather than a
    // partial one.
    if (!doc.isObject() || root.value(QStringLiteral("format")).toString() != Format
        || root.value(QStringLiteral("version")).toInt() != FormatVersion)
        return std::nullopt;

    GridLayoutFile layout;
    const QJsonArray list = root.value(QStringLiteral("columns")).toArray();
    for (const QJsonValue& value : list) {
        const QJsonObject c = value.toObject();
        // Missing keys read as an empty field, occurrence 0, width 0 and visible true.
        layout.columns.append(Column{c.value(QStringLiteral("field")).toString(),
                                     c.value(QStringLiteral("occurrence")).toInt(),
                                     c.value(QStringLiteral("width")).toInt(),
                                     c.value(QStringLiteral("visible")).toBool(true)});
    }
    const QJsonObject sort = root.value(QStringLiteral("sort")).toObject();
    // A missing sort reads as an empty object, which means no sort.
    if (!sort.isEmpty()) {
        layout.sort = Sort{sort.value(QStringLiteral("field")).toString(),
                           sort.value(QStringLiteral("occurrence")).toInt(),
                           sort.value(QStringLiteral("descending")).toBool()};
    }
    return layout;
}

QList<int> GridLayoutFile::applyTo(QList<GridColumn>& gridColumns, const QList<int>& currentOrder) const
{
    QList<int> order;
    for (const Column& c : columns) {
        const int l = find(gridColumns, c.field, c.occurrence);
        // A field no longer in the grid, or a second entry for the same column, is skipped.
        if (l < 0 || order.contains(l))
            continue;
        order << l;
        // A width of 0 or less keeps the column's own width.
        if (c.width > 0)
            gridColumns[l].width = c.width;
        gridColumns[l].visible = c.visible;
    }
    // Columns the file does not know keep their built-in place at the end of their band.
    for (int l : currentOrder) {
        if (!order.contains(l))
            order << l;
    }
    return order;
}

int GridLayoutFile::sortColumn(const QList<GridColumn>& gridColumns) const
{
    // This is also -1 when the sorted field is no longer among the columns.
    return sort ? find(gridColumns, sort->field, sort->occurrence) : -1;
}

} // namespace kesif::ui
