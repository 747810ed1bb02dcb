#pragma once

#include <QAbstractTableModel>
#include <QDialog>
#include <QList>
#include <QString>

class QLabel;
class QTableView;

namespace kesif {

// What an import would do with one row of the sheet, before anything is
// written.
struct PreviewRow
{
    enum class Outcome { New, Exists, Skipped, Error };
    int row = 0;
    Outcome outcome = Outcome::New;
    QString key;     // the card's code, the line's stock code
    QString name;    // the card's name, the line's quantity
    QString reason;  // why it is skipped or fails: the column and the value
};

// The outcomes shown as a read-only table: row, outcome, key, name, reason.
class PreviewModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    PreviewModel(QList<PreviewRow> rows, const QString& keyCaption, const QString& nameCaption, QObject* parent);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    static QString outcomeText(PreviewRow::Outcome outcome);

private:
    QList<PreviewRow> m_rows;
    QString m_keyCaption;
    QString m_nameCaption;
};

// "Aktarım Önizleme": each row's outcome with the counts under them;
// "Excel'den Aktar" closes it accepted (the import then writes exactly the
// rows shown as to be written), "Kapat" rejected.
class TFrm_Aktarim_Onizleme : public QDialog
{
    Q_OBJECT
public:
    TFrm_Aktarim_Onizleme(const QList<PreviewRow>& rows, const QString& keyCaption, const QString& nameCaption,
                          QWidget* parent);

    QTableView* view() const { return m_view; }
    QLabel* countsLabel() const { return m_counts; }

    // "Yeni: 3   Var olan: 1   Atlanan: 0   Hatalı: 1".
    static QString countsText(const QList<PreviewRow>& rows);

private:
    QTableView* m_view;
    QLabel* m_counts;
};

} // namespace kesif
