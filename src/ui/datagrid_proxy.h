#pragma once

#include <QCollator>
#include <QMap>
#include <QSortFilterProxyModel>

namespace kesif::ui {

class DataSetModel;

// Folds case the Turkish way (I and ı, İ and i are pairs) for searches and
// filters that ignore case.
QString foldTurkish(const QString& text);

// The rows a DataGrid shows: its header filters (a cell's shown text equals a
// chosen value), its filter row (a cell's shown text contains the typed text,
// ignoring case) and its sorting (by value, texts in Turkish order).
class GridFilterProxy : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit GridFilterProxy(DataSetModel* source, QObject* parent = nullptr);

    void setValueFilter(int column, const QString& value);
    void clearValueFilter(int column);
    bool hasValueFilter(int column) const { return m_values.contains(column); }
    QString valueFilter(int column) const { return m_values.value(column); }
    void setTextFilter(int column, const QString& text);
    QString textFilter(int column) const { return m_texts.value(column); }
    void clearFilters();
    bool isFiltering() const { return !m_values.isEmpty() || !m_texts.isEmpty(); }

    // Whether a source row's value in a column sorts before another's: numbers,
    // dates and times by value, empty cells first, texts in Turkish order.
    bool valueLess(int column, int sourceRowA, int sourceRowB) const;
    // The same for two values of the column's field.
    bool valueLess(int column, const QVariant& a, const QVariant& b) const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    DataSetModel* m_source;
    QMap<int, QString> m_values;
    QMap<int, QString> m_texts;       // as typed
    QMap<int, QString> m_foldedTexts; // folded for matching
    QCollator m_collator;
};

} // namespace kesif::ui
