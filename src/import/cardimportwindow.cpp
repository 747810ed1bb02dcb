#include "import/cardimportwindow.h"

#include "db/dataset.h"
#include "db/query.h"
#include "db/savepoint.h"
#include "db/transaction.h"
#include "import/importsheet.h"
#include "ui/command.h"
#include "ui/dialogs.h"
#include "ui/enterastab.h"
#include "ui/treelist.h"
#include "winsupport/tfrm_datamodule.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kesif {

namespace {

constexpr int kMaxRow = 1048576;
constexpr int kMaxColumn = 16384;
// Longer ranges show a progress window that can stop the import.
constexpr int kProgressFrom = 200;

QSpinBox* spinBox(const QString& name, int minimum, int maximum, int value, QWidget* parent)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(minimum, maximum);
    box->setValue(value);
    box->setMinimumWidth(90);
    return box;
}

QLabel* twoLineLabel(const QString& first, const QString& second, QWidget* parent)
{
    return new QLabel(first + u'\n' + second, parent);
}

} // namespace

CardImportWindow::CardImportWindow(AppContext& context, const QString& objectName, const QString& topNote,
                                   const QList<Field>& fields, db::DataSet* groups, const QString& treeCaption,
                                   Target target, QWidget* parent)
    : QDialog(parent), m_context(context), m_fields(fields), m_groups(groups), m_target(std::move(target))
{
    setObjectName(objectName);
    setWindowTitle(QStringLiteral("Excel'den Veri Al"));
    setModal(true);

    m_tree = new ui::TreeList(this);
    m_tree->setObjectName(QStringLiteral("tr_grup"));
    m_tree->setReadOnly(true);
    m_tree->setCaption(treeCaption);
    if (!m_groups->isOpen())
        m_groups->open();
    m_tree->setDataSet(m_groups, QStringLiteral("PR_ID"), QStringLiteral("PR_PARENT"), QStringLiteral("PR_NAME"));
    m_tree->setMinimumWidth(260);

    auto* note = new QLabel(topNote, this);
    note->setObjectName(QStringLiteral("lb_not_ust"));
    auto* boxes = new QGridLayout;
    int leftRow = 0;
    int rightRow = 0;
    for (const Field& f : m_fields) {
        const QString column = QString::fromLatin1(f.column).remove(u'"');
        QSpinBox* box = spinBox(QStringLiteral("se_") + column.toLower(), -1, kMaxColumn, -1, this);
        m_columnBoxes << box;
        auto* label = new QLabel(QString::fromUtf8(f.caption), this);
        label->setBuddy(box);
        const int gridColumn = f.secondColumn ? 2 : 0;
        int& row = f.secondColumn ? rightRow : leftRow;
        boxes->addWidget(label, row, gridColumn);
        boxes->addWidget(box, row, gridColumn + 1);
        ++row;
    }
    boxes->setColumnMinimumWidth(2, 20);

    m_firstRow = spinBox(QStringLiteral("se_baslangic"), 1, kMaxRow, 1, this);
    m_lastRow = spinBox(QStringLiteral("se_bitis"), 1, kMaxRow, 1, this);
    auto* rows = new QGridLayout;
    rows->addWidget(twoLineLabel(QStringLiteral("Aktarım Yapılacak"), QStringLiteral("Başlanğıç Satır No :"), this), 0, 0);
    rows->addWidget(m_firstRow, 0, 1);
    rows->addWidget(twoLineLabel(QStringLiteral("Aktarım Yapılacak"), QStringLiteral("Bitiş Satır No :"), this), 0, 2);
    rows->addWidget(m_lastRow, 0, 3);
    rows->setColumnStretch(4, 1);

    auto* bottomNote = new QLabel(QStringLiteral("Not : Aktarım yapılmayacak kolonları -1 olarak değiştiriniz."), this);
    bottomNote->setObjectName(QStringLiteral("lb_not_alt"));
    QPushButton* importButton =
        ui::commandButton(QStringLiteral("Excel'den Aktar"), "bt_aktar", this, [this] { bt_aktarClick(); });
    QPushButton* closeButton = ui::commandButton(QStringLiteral("Kapat"), "bt_kapat", this, [this] { reject(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(importButton);
    buttons->addWidget(closeButton);

    auto* right = new QVBoxLayout;
    right->addWidget(note);
    right->addLayout(boxes);
    right->addSpacing(8);
    right->addLayout(rows);
    right->addWidget(bottomNote);
    right->addStretch(1);
    right->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_tree, 1);
    layout->addLayout(right);

    ui::EnterAsTab::install(this);
    m_tree->setFocus();
}

QSpinBox* CardImportWindow::columnBox(const QString& column) const
{
    for (int i = 0; i < m_fields.size(); ++i) {
        if (column.compare(QString::fromLatin1(m_fields[i].column).remove(u'"'), Qt::CaseInsensitive) == 0)
            return m_columnBoxes[i];
    }
    return nullptr;
}

void CardImportWindow::bt_aktarClick()
{
    const int first = m_firstRow->value();
    const int last = m_lastRow->value();
    const QString path = chooseImportFile(this, first);
    if (path.isEmpty())
        return;

    ImportBusyCursor busy;
    const ImportSheet sheet = ImportSheet::read(path);
    // Rows past the file's last one would make blank cards.
    if (last > sheet.rowCount()) {
        busy.pause();
        ui::Dialogs::warning(this, QStringLiteral("Dosyada %1 satır var; bitiş satır numarası %2 olamaz. Bitiş satır "
                                                  "numarasını en çok %1 yazıp yeniden deneyin. Hiçbir kayıt "
                                                  "aktarılmadı.")
                                       .arg(sheet.rowCount())
                                       .arg(last));
        return;
    }
    const int written = importRows(sheet, first, last, busy);
    if (written < 0)
        return;  // stopped by the user: nothing was kept
    m_imported += written;
    busy.pause();
    ui::Dialogs::information(this, QStringLiteral("Aktarım İşlemi Tamamlandı."));
    accept();
}

int CardImportWindow::importRows(const ImportSheet& sheet, int first, int last, ImportBusyCursor& busy)
{
    TFrm_DataModule* dm = m_context.dm;
    db::Transaction* tr = dm->Tr_Edit1;
    QStringList columns;
    for (const Field& f : m_fields)
        columns << QString::fromLatin1(f.column);

    // The columns' kinds and sizes, from the table itself.
    db::Query shape(dm->IBDatabase, tr,
                    QStringLiteral("select %1 from %2 where 1 = 0").arg(columns.join(QStringLiteral(", ")), m_target.table));
    const QVector<db::FieldInfo> infos = shape.fields();

    const QVariant group = m_tree->keyAt(m_tree->currentIndex());
    if (last < first)
        return 0;

    std::unique_ptr<QProgressDialog> progress;
    if (last - first + 1 >= kProgressFrom) {
        progress = std::make_unique<QProgressDialog>(QStringLiteral("Kayıtlar aktarılıyor..."), QStringLiteral("İptal"),
                                                     0, last - first + 1, this);
        progress->setObjectName(QStringLiteral("dlg_aktarim"));
        progress->setWindowTitle(windowTitle());
        progress->setWindowModality(Qt::WindowModal);
        progress->setMinimumDuration(500);
    }

    // Every card of this import, or none: a failing row or a stop takes the
    // rows before it back with it.
    db::Savepoint savepoint(dm->IBDatabase, tr, QStringLiteral("KESIF_AKTARIM"));
    int written = 0;
    {
        db::Query insert(dm->IBDatabase, tr);
        QString statementColumns;
        int row = first;
        for (; row <= last; ++row) {
            // The boxes are read for each row, as they stand.
            QStringList names{QStringLiteral("ID"), m_target.groupColumn};
            QStringList markers{QStringLiteral("next value for ") + m_target.generator, QStringLiteral(":GRUP")};
            QHash<QString, QVariant> values{{QStringLiteral("GRUP"), group}};
            for (int i = 0; i < m_fields.size(); ++i) {
                const int column = m_columnBoxes[i]->value();
                if (column == -1)
                    continue;
                const QString marker = QStringLiteral("K%1").arg(i);
                names << columns[i];
                markers << u':' + marker;
                values.insert(marker, importValue(infos[i], sheet.text(row, column), row, column,
                                                  QString::fromUtf8(m_fields[i].caption).remove(QStringLiteral(" Kolon No :"))));
            }
            const QString statement = QStringLiteral("insert into %1 (%2) values (%3)")
                                          .arg(m_target.table, names.join(QStringLiteral(", ")),
                                               markers.join(QStringLiteral(", ")));
            if (statement != statementColumns) {
                insert.setSql(statement);
                statementColumns = statement;
            }
            insert.clearBindings();
            insert.bindAll(values);
            insert.execute();
            ++written;
            if (progress) {
                progress->setValue(row - first + 1);
                if (progress->wasCanceled())
                    break;
            }
        }
        if (progress && progress->wasCanceled() && row <= last) {
            savepoint.rollback();
            progress.reset();
            busy.pause();
            ui::Dialogs::information(this, QStringLiteral("Aktarım durduruldu; hiçbir kayıt eklenmedi."));
            return -1;
        }
    }
    savepoint.release();
    tr->commitRetaining();
    return written;
}

} // namespace kesif
