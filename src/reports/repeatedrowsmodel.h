#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QString>
#include <QVector>

namespace kesif {

// A read-only view of a table model in which each source row comes as many
// times as its count column says: a label template iterates it to print one
// label per copy. Columns and headers are the source's.
//
// The count is the row's value of the count column taken as a whole number:
// 3 gives three rows; 0, a negative number, an empty value or text that is
// no number give none; a row gives at most MaxCopies rows. A source without
// the count column gives each row once.
// The copies of a row follow one another, in the source's order. Leading
// blanks (the used positions of a partly used label sheet) come first as rows
// with no values, when there is any row at all.
//
// The rows are laid out when first asked for, reading every row of the
// source then; a change of the source only forgets them, so a list bound as
// the source reads no more of its rows until a report iterates this model.
class RepeatedRowsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr qlonglong MaxCopies = 10000;

    explicit RepeatedRowsModel(const QString& countColumn, QObject* parent = nullptr);

    void setSourceModel(QAbstractItemModel* source);
    QAbstractItemModel* sourceModel() const { return m_source; }
    const QString& countColumn() const { return m_countColumn; }
    // The source row a row of this model copies; -1 for a blank.
    int sourceRow(int row) const;
    void setLeadingBlanks(int blanks);
    int leadingBlanks() const { return m_blanks; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    // Any change of the source lays the rows out anew, when next asked for.
    void rebuild();
    void ensureBuilt() const;
    void build();

    QString m_countColumn;
    QPointer<QAbstractItemModel> m_source;
    QVector<int> m_rows;  // source row of each row, -1 for a blank
    int m_blanks = 0;
    bool m_building = false;
    bool m_built = false;
};

} // namespace kesif
