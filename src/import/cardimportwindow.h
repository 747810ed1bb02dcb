#pragma once

#include "import/importpreview.h"
#include "import/importsheet.h"
#include "winsupport/appcontext.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class QSpinBox;

namespace kesif {

class ImportChoices;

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
//
// Besides: "Önizle" reads the file and shows each row's outcome before
// anything is written (a new card; a code that already exists, in the
// database or higher up in the file; an error with its column and value);
// its "Excel'den Aktar" writes exactly the new cards. The column choices are
// offered again next time ("Kolonları Sıfırla" puts the defaults back). "Son
// Aktarımı Geri Al" deletes the cards the last import of this kind into this
// company wrote, keeping those that something uses, and says which.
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
    // "Önizle".
    void bt_onizleClick();
    // "Kolonları Sıfırla".
    void bt_kolon_sifirlaClick();
    // "Son Aktarımı Geri Al".
    void bt_geri_alClick();

protected:
    struct Use
    {
        QString table;
        QString column;
        QString where;  // in Turkish: "fiş satırlarında"
    };
    struct Target
    {
        QString table;
        QString generator;
        QString groupColumn;
        QString keyColumn;   // the card's code, by which it already exists
        QString nameColumn;
        QString keyCaption;
        QString nameCaption;
        QList<Use> usedBy;   // what keeps a card from being taken back
    };
    CardImportWindow(AppContext& context, const QString& objectName, const QString& topNote, const QList<Field>& fields,
                     db::DataSet* groups, const QString& treeCaption, Target target, QWidget* parent);
    ~CardImportWindow() override;

    AppContext& m_context;

private:
    struct CardRow;
    // The rows of the range as the boxes say, each with its values or the
    // reason it cannot be a card.
    QList<CardRow> readRows(const ImportSheet& sheet, int first, int last) const;
    QList<PreviewRow> preview(const QList<CardRow>& rows) const;
    // Writes the cards and commits; the new cards' keys, none when the user stopped.
    std::optional<QList<qint64>> writeRows(const QList<CardRow>& rows, ImportBusyCursor& busy);
    // The chosen file's rows of the range, or nothing when the user stopped.
    std::optional<QList<CardRow>> readFile(ImportBusyCursor& busy);
    // The file and the range, or nothing when the user stopped or the range is wrong.
    std::optional<ImportSheet> readSheet(ImportBusyCursor& busy);
    void finishImport(const QList<qint64>& ids, ImportBusyCursor& busy);
    // Where the last import's cards are noted: the section of this kind of card in this company.
    QString undoSection() const;

    QList<Field> m_fields;
    QList<QSpinBox*> m_columnBoxes;
    QSpinBox* m_firstRow;
    QSpinBox* m_lastRow;
    ui::TreeList* m_tree;
    db::DataSet* m_groups;
    Target m_target;
    std::unique_ptr<ImportChoices> m_choices;
    int m_imported = 0;
};

} // namespace kesif
