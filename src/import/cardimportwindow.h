#pragma once

#include "winsupport/appcontext.h"

#include <QDialog>
#include <QList>
#include <QString>

class QSpinBox;

namespace kesif {

namespace db {
class DataSet;
}
namespace ui {
class TreeList;
}

// The one design of the card imports (stock cards, account cards): a group
// tree whose focused group every new card joins, a column box per field (−1:
// not imported), the first and last row to read, "Excel'den Aktar" and
// "Kapat". Each row of the range becomes one card; the cards are written
// together on the cards' transaction and committed at the end. A row that
// fails (a text that is no number, an invalid column) or a cancel leaves no
// card of this import behind.
class CardImportWindow : public QDialog
{
    Q_OBJECT
public:
    struct Field
    {
        const char* caption;
        const char* column;
        bool secondColumn = false;  // placed in the right-hand column of boxes
    };

    // The column box of a field (by its table column), the row boxes, the tree.
    QSpinBox* columnBox(const QString& column) const;
    QSpinBox* firstRowBox() const { return m_firstRow; }
    QSpinBox* lastRowBox() const { return m_lastRow; }
    ui::TreeList* groupTree() const { return m_tree; }
    // Cards this window wrote and committed.
    int importedCount() const { return m_imported; }

    // "Excel'den Aktar".
    void bt_aktarClick();

protected:
    struct Target
    {
        QString table;
        QString generator;
        QString groupColumn;
    };
    CardImportWindow(AppContext& context, const QString& objectName, const QString& topNote, const QList<Field>& fields,
                     db::DataSet* groups, const QString& treeCaption, Target target, QWidget* parent);

    AppContext& m_context;

private:
    // Writes the rows; the number written.
    int importRows(const class ImportSheet& sheet, int first, int last, class ImportBusyCursor& busy);

    QList<Field> m_fields;
    QList<QSpinBox*> m_columnBoxes;
    QSpinBox* m_firstRow;
    QSpinBox* m_lastRow;
    ui::TreeList* m_tree;
    db::DataSet* m_groups;
    Target m_target;
    int m_imported = 0;
};

} // namespace kesif
