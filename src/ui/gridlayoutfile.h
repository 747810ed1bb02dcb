#pragma once

#include "ui/gridcolumn.h"

#include <QList>
#include <QString>

#include <optional>

namespace kesif::ui {

// The layout file of a DataGrid: the columns in the user's order with their
// widths and visibility, and the sorting. A column is named by its field and,
// for a field shown more than once, by which of those columns it is
// (occurrence 0 for the first). The file is JSON carrying its format name
// and version; a file of another format or version is not read.
struct GridLayoutFile
{
    static constexpr int FormatVersion = 1;

    struct Column
    {
        QString field;
        int occurrence = 0;
        int width = 0;  // 0: the file gives none
        bool visible = true;
    };
    struct Sort
    {
        QString field;
        int occurrence = 0;
        bool descending = false;
    };

    QList<Column> columns;
    std::optional<Sort> sort;

    // The layout of columns shown in order (logical indexes into columns),
    // sorted by the logical column sortColumn (-1: not sorted).
    static GridLayoutFile of(const QList<GridColumn>& gridColumns, const QList<int>& order, int sortColumn,
                             Qt::SortOrder sortOrder);
    // Writes the file, making its folder when needed; false when it cannot.
    bool save(const QString& path) const;
    // Nothing for a file that is missing, cannot be read, is damaged, or is
    // of another format or version.
    static std::optional<GridLayoutFile> load(const QString& path);

    // Writes the file's widths and visibility into columns and gives the
    // order to show them in: the columns the file names in its order, then
    // those it does not know in their order in currentOrder.
    QList<int> applyTo(QList<GridColumn>& gridColumns, const QList<int>& currentOrder) const;
    // The logical column the file sorts by, -1 when none.
    int sortColumn(const QList<GridColumn>& gridColumns) const;

    // Which of the columns showing its field a column is, and back.
    static int occurrenceOf(const QList<GridColumn>& gridColumns, int logical);
    static int find(const QList<GridColumn>& gridColumns, const QString& field, int occurrence);
};

} // namespace kesif::ui
