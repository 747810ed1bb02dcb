/*
 * Imports cards into m_target.table from a spreadsheet: each configured field has a spin box
 * naming its sheet column (-1 skips it), and two boxes bound the rows to read. Both import and
 * preview go through readFile, readSheet and readRows, which turn cells into values of the table's
 * own column types. Import refuses the whole file if any row has an error; preview shows each row
 * as New, Exists or Error and writes only the New ones. writeRows inserts inside one savepoint of
 * Tr_Edit1 under the tree's current group, and finishImport notes the new IDs in SonAktarim.ini
 * under table@company, so bt_geri_alClick can later delete those cards, keeping any that
 * m_target.usedBy tables still reference.
 */
#include "import/cardimportwindow.h"

#include "db/dataset.h"
#include "db/query.h"
#include "db/savepoint.h"
#include "db/transaction.h"
#include "core/inifile.h"
#include "db/dberror.h"
#include "import/importchoices.h"
#include "import/importsheet.h"
#include "winsupport/tfrm_datamodule_firma.h"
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
#include <QSet>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <vector>

namespace kesif {

namespace {

// Where the cards of the last import are noted, per kind of card and company.
const QString kUndoFile = QStringLiteral("SonAktarim.ini");
// The row and column counts of an Excel worksheet, the highest values the boxes accept.
constexpr int kMaxRow = 1048576;
constexpr int kMaxColumn = 16384;
// Longer ranges show a progress window that can stop the import.
constexpr int kProgressFrom = 200;

// Every spin box of the window is made here with the same minimum width, so the column and row
// boxes line up.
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
        // The column name without double quotes names the box, lower-cased: a column "ADI" gives
        // se_adi, which ImportChoices and columnBox can find.
        const QString column = QString::fromLatin1(f.column).remove(u'"');
        // Boxes start at -1, meaning the column is not imported, until restore below fills in last
        // time's choices.
        QSpinBox* box = spinBox(QStringLiteral("se_") + column.toLower(), -1, kMaxColumn, -1, this);
        m_columnBoxes << box;
        auto* label = new QLabel(QString::fromUtf8(f.caption), this);
        label->setBuddy(box);
        // Fields marked secondColumn go to grid columns 2 and 3, the rest to 0 and 1; each side
        // counts its own rows, so both sides fill from the top independently.
        const int gridColumn = f.secondColumn ? 2 : 0;
        int& row = f.secondColumn ? rightRow : leftRow;
        boxes->addWidget(label, row, gridColumn);
        boxes->addWidget(box, row, gridColumn + 1);
        ++row;
    }
    boxes->setColumnMinimumWidth(2, 20);

    // Spreadsheet rows are numbered from 1, so 1 is the lowest first and last row.
    m_firstRow = spinBox(QStringLiteral("se_baslangic"), 1, kMaxRow, 1, this);
    m_lastRow = spinBox(QStringLiteral("se_bitis"), 1, kMaxRow, 1, this);
    auto* rows = new QGridLayout;
    rows->addWidget(twoLineLabel(QStringLiteral("Aktarım Yapılacak"), QStringLiteral("Başlanğıç Satır No :"), this), 0, 0);
    rows->addWidget(m_firstRow, 0, 1);
    rows->addWidget(twoLineLabel(QStringLiteral("Aktarım Yapılacak"), QStringLiteral("Bitiş Satır No :"), this), 0, 2);
    rows->addWidget(m_lastRow, 0, 3);
    rows->setColumnStretch(4, 1);

    // The choices of the last time are offered again.
    m_choices = std::make_unique<ImportChoices>(context.settingsPath(QStringLiteral("Aktarim.ini")), objectName,
                                                m_columnBoxes);
    m_choices->restore();

    auto* bottomNote = new QLabel(QStringLiteral("Not : Aktarım yapılmayacak kolonları -1 olarak değiştiriniz."), this);
    bottomNote->setObjectName(QStringLiteral("lb_not_alt"));
    QPushButton* importButton =
        ui::commandButton(QStringLiteral("Excel'den Aktar"), "bt_aktar", this, [this] { bt_aktarClick(); });
    QPushButton* closeButton = ui::commandButton(QStringLiteral("Kapat"), "bt_kapat", this, [this] { reject(); });
    QPushButton* previewButton = ui::commandButton(QStringLiteral("Önizle"), "bt_onizle", this, [this] { bt_onizleClick(); });
    QPushButton* resetButton = ui::commandButton(QStringLiteral("Kolonları Sıfırla"), "bt_kolon_sifirla", this,
                                                 [this] { bt_kolon_sifirlaClick(); });
    QPushButton* undoButton = ui::commandButton(QStringLiteral("Son Aktarımı Geri Al"), "bt_geri_al", this,
                                                [this] { bt_geri_alClick(); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(undoButton);
    buttons->addStretch(1);
    buttons->addWidget(previewButton);
    buttons->addWidget(importButton);
    buttons->addWidget(closeButton);

    auto* right = new QVBoxLayout;
    right->addWidget(note);
    right->addLayout(boxes);
    right->addSpacing(8);
    right->addLayout(rows);
    auto* noteRow = new QHBoxLayout;
    noteRow->addWidget(bottomNote, 1);
    noteRow->addWidget(resetButton);
    right->addLayout(noteRow);
    right->addStretch(1);
    right->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_tree, 1);
    layout->addLayout(right);

    // Enter moves focus like Tab across the window's boxes.
    ui::EnterAsTab::install(this);
    m_tree->setFocus();
}

CardImportWindow::~CardImportWindow() = default;

// Matches ignoring case and the double quotes around a field's column, so "KODU" and kodu find the
// same box; returns nullptr when no field has that column.
QSpinBox* CardImportWindow::columnBox(const QString& column) const
{
    for (int i = 0; i < m_fields.size(); ++i) {
        if (column.compare(QString::fromLatin1(m_fields[i].column).remove(u'"'), Qt::CaseInsensitive) == 0)
            return m_columnBoxes[i];
    }
    return nullptr;
}

// One sheet row as a card: columns lists only the mapped fields, in field order, and values holds
// their converted values. When error is set, the row stopped at the failing cell and its values
// are partial. key and name are copied from the target's key and name columns for preview.
struct CardImportWindow::CardRow
{
    int row = 0;
    QStringList columns;              // the table's columns this row sets
    QHash<QString, QVariant> values;  // by column
    QString error;
    QString key;
    QString name;
};

// The busy cursor is paused while the file is chosen and resumed by readSheet while the sheet is
// read. An empty result means the user cancelled the choice or the read, or the last row lay past
// the file's end.
std::optional<QList<CardImportWindow::CardRow>> CardImportWindow::readFile(ImportBusyCursor& busy)
{
    busy.pause();
    const std::optional<ImportSheet> sheet = readSheet(busy);
    if (!sheet)
        return std::nullopt;
    return readRows(*sheet, m_firstRow->value(), m_lastRow->value());
}

std::optional<ImportSheet> CardImportWindow::readSheet(ImportBusyCursor& busy)
{
    const int first = m_firstRow->value();
    const int last = m_lastRow->value();
    const QString path = chooseImportFile(this, first);
    if (path.isEmpty())
        return std::nullopt;
    busy.resume();
    std::optional<ImportSheet> read = ImportSheet::read(path, this);
    if (!read)
        return std::nullopt;  // stopped while it was read
    ImportSheet& sheet = *read;
    // Rows past the file's last one would make blank cards.
    if (last > sheet.rowCount()) {
        busy.pause();
        ui::Dialogs::warning(this, QStringLiteral("Dosyada %1 satır var; bitiş satır numarası %2 olamaz. Bitiş satır "
                                                  "numarasını en çok %1 yazıp yeniden deneyin. Hiçbir kayıt "
                                                  "aktarılmadı.")
                                       .arg(sheet.rowCount())
                                       .arg(last));
        return std::nullopt;
    }
    // The column choices are saved only once the file has been read and the range fits it.
    m_choices->store();
    return read;
}

// Cancelling the file choice ends silently; a failed conversion in any row throws that row's
// message before writeRows runs, so nothing is written.
void CardImportWindow::bt_aktarClick()
{
    ImportBusyCursor busy;
    const std::optional<QList<CardRow>> read = readFile(busy);
    if (!read)
        return;
    const QList<CardRow>& rows = *read;
    // A row that cannot be a card ends the import before anything is written.
    for (const CardRow& row : rows) {
        if (!row.error.isEmpty())
            throw ImportError(row.error);
    }
    const std::optional<QList<qint64>> ids = writeRows(rows, busy);
    if (!ids)
        return;  // stopped by the user: nothing was kept
    finishImport(*ids, busy);
}

void CardImportWindow::bt_onizleClick()
{
    ImportBusyCursor busy;
    const std::optional<QList<CardRow>> read = readFile(busy);
    if (!read)
        return;
    const QList<CardRow>& rows = *read;
    // preview gives exactly one outcome per row, in the same order, which the selection loop below
    // relies on.
    const QList<PreviewRow> outcomes = preview(rows);
    busy.pause();
    TFrm_Aktarim_Onizleme window(outcomes, m_target.keyCaption, m_target.nameCaption, this);
    if (ui::Dialogs::exec(&window) != QDialog::Accepted)
        return;
    // Exactly what the preview showed as new.
    QList<CardRow> toWrite;
    // Rows shown as Exists or Error are left out; only rows marked New are inserted.
    for (int i = 0; i < rows.size(); ++i) {
        if (outcomes[i].outcome == PreviewRow::Outcome::New)
            toWrite << rows[i];
    }
    busy.resume();
    const std::optional<QList<qint64>> ids = writeRows(toWrite, busy);
    if (!ids)
        return;
    finishImport(*ids, busy);
}

// m_imported adds up the cards of every import done in this window. The note replaces the
// section's previous list, so only the latest import can be undone; IDs 101, 102 and 103 are
// stored as "101,102,103".
void CardImportWindow::finishImport(const QList<qint64>& ids, ImportBusyCursor& busy)
{
    m_imported += int(ids.size());
    // Noted for "Son Aktarımı Geri Al": the last import's cards only.
    QStringList keys;
    keys.reserve(ids.size());
    for (const qint64 id : ids)
        keys << QString::number(id);
    IniFile notes = IniFile::load(m_context.settingsPath(kUndoFile));
    notes.setValue(undoSection(), QStringLiteral("ID"), keys.join(u','));
    notes.save(m_context.settingsPath(kUndoFile));
    busy.pause();
    ui::Dialogs::information(this, QStringLiteral("Aktarım İşlemi Tamamlandı."));
    accept();
}

void CardImportWindow::bt_kolon_sifirlaClick()
{
    m_choices->reset();
}

// The section is the table and the company code joined by @, for example STOK@01, so each company
// keeps its own undo list for each kind of card.
QString CardImportWindow::undoSection() const
{
    return m_target.table + u'@' + m_context.firma->Tbl_Firmalar->field(QStringLiteral("FIRMA_KODU")).asString();
}

void CardImportWindow::bt_geri_alClick()
{
    IniFile notes = IniFile::load(m_context.settingsPath(kUndoFile));
    QList<qint64> ids;
    // Empty parts and parts that are not whole numbers are dropped, so a damaged note can only
    // shrink the list.
    for (const QString& key : notes.value(undoSection(), QStringLiteral("ID")).split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 id = key.toLongLong(&ok);
        if (ok)
            ids << id;
    }
    if (ids.isEmpty()) {
        ui::Dialogs::information(this, QStringLiteral("Geri alınacak bir aktarım yok."));
        return;
    }
    if (!ui::Dialogs::ask(this, windowTitle(),
                          QStringLiteral("Son aktarımda eklenen %1 kart silinecek; kullanılanlar bırakılacak. "
                                         "Devam edilsin mi?")
                              .arg(ids.size()),
                          ui::MsgIcon::Question))
        return;

    TFrm_DataModule* dm = m_context.dm;
    db::Transaction* tr = dm->Tr_Edit1;
    ImportBusyCursor busy;
    // The lookup, use and delete statements are built once and bound again for each ID.
    db::Query card(dm->IBDatabase, tr,
                   QStringLiteral("select %1 from %2 where ID = :ID").arg(m_target.keyColumn, m_target.table));
    std::vector<std::unique_ptr<db::Query>> uses;
    for (const Use& use : m_target.usedBy) {
        uses.push_back(std::make_unique<db::Query>(
            dm->IBDatabase, tr, QStringLiteral("select first 1 1 from %1 where %2 = :ID").arg(use.table, use.column)));
    }
    db::Query remove(dm->IBDatabase, tr, QStringLiteral("delete from %1 where ID = :ID").arg(m_target.table));
    int removed = 0;
    QStringList kept;
    int keptCount = 0;
    for (const qint64 id : std::as_const(ids)) {
        card.bind(QStringLiteral("ID"), id);
        card.open();
        const bool exists = card.next();
        const QString code = exists ? card.value(0).toString() : QString();
        card.close();
        // A card deleted since the import counts neither as removed nor as kept.
        if (!exists)
            continue;  // gone already
        QString usedWhere;
        // The usedBy tables are checked in order and the first one that references the card gives
        // the reason; the rest are not queried.
        for (int i = 0; i < int(uses.size()) && usedWhere.isEmpty(); ++i) {
            uses[i]->bind(QStringLiteral("ID"), id);
            uses[i]->open();
            if (uses[i]->next())
                usedWhere = m_target.usedBy[i].where;
            uses[i]->close();
        }
        if (usedWhere.isEmpty()) {
            // Another copy may be using it without having saved: then it stays.
            db::Savepoint one(dm->IBDatabase, tr, QStringLiteral("KESIF_GERI_AL"));
            try {
                remove.bind(QStringLiteral("ID"), id);
                remove.execute();
                one.release();
                ++removed;
                continue;
            } catch (const db::DbError& e) {
                // A lost connection ends the whole undo; any other database error keeps the card
                // with the unsaved-work reason.
                if (e.isConnectionLost())
                    throw;
                one.rollback();
                usedWhere = QStringLiteral("başka bir kullanıcının kaydedilmemiş işinde");
            }
        }
        ++keptCount;
        // At most 20 kept cards are listed by code, or by ID when the code is empty; with 25 kept,
        // 20 are listed and the message ends with "... ve 5 kart daha".
        if (kept.size() < 20)
            kept << QStringLiteral("%1 (%2 kullanılıyor)").arg(code.isEmpty() ? QString::number(id) : code, usedWhere);
    }
    // The deletes are committed, and the note is cleared even when cards were kept, so those kept
    // cards cannot be offered for undo again.
    tr->commitRetaining();
    notes.setValue(undoSection(), QStringLiteral("ID"), QString());
    notes.save(m_context.settingsPath(kUndoFile));
    busy.pause();
    QString message = QStringLiteral("Son aktarımın %1 kartı silindi.").arg(removed);
    if (keptCount > 0) {
        message += QStringLiteral("\n\nKullanıldığı için bırakılan %1 kart:\n").arg(keptCount) + kept.join(u'\n');
        if (keptCount > kept.size())
            message += QStringLiteral("\n... ve %1 kart daha").arg(keptCount - kept.size());
    }
    ui::Dialogs::information(this, message);
}

// The shape query has an always-false condition, so it returns no rows but gives the field infos
// in select-list order; infos[i] therefore describes m_fields[i]. Rows first to last are read
// inclusive, and a conversion error ends only the row it occurs in.
QList<CardImportWindow::CardRow> CardImportWindow::readRows(const ImportSheet& sheet, int first, int last) const
{
    TFrm_DataModule* dm = m_context.dm;
    QStringList columns;
    for (const Field& f : m_fields)
        columns << QString::fromLatin1(f.column);
    // The columns' kinds and sizes, from the table itself.
    db::Query shape(dm->IBDatabase, dm->Tr_Edit1,
                    QStringLiteral("select %1 from %2 where 1 = 0").arg(columns.join(QStringLiteral(", ")), m_target.table));
    const QVector<db::FieldInfo> infos = shape.fields();

    QList<CardRow> rows;
    for (int row = first; row <= last; ++row) {
        CardRow card;
        card.row = row;
        try {
            for (int i = 0; i < m_fields.size(); ++i) {
                const int column = m_columnBoxes[i]->value();
                if (column == -1)
                    continue;
                // The caption without " Kolon No :" names the field in importValue's messages,
                // along with the row and column.
                const QVariant value = importValue(infos[i], sheet.text(row, column), row, column,
                                                   QString::fromUtf8(m_fields[i].caption).remove(QStringLiteral(" Kolon No :")));
                card.columns << columns[i];
                card.values.insert(columns[i], value);
                const QString bare = QString(columns[i]).remove(u'"');
                // Compared after the quotes are removed, because the key and name columns are
                // given without them.
                if (bare == m_target.keyColumn)
                    card.key = value.toString();
                else if (bare == m_target.nameColumn)
                    card.name = value.toString();
            }
        } catch (const ImportError& e) {
            card.error = e.text();
        }
        rows << card;
    }
    return rows;
}

// Existing codes are read only when the key column is mapped; with no key every valid row is New.
// A row is Exists when its key is already in the table or on an earlier New row of the file; an
// empty key is always New. With A in the table and file rows A, B, B: Exists, New, Exists.
QList<PreviewRow> CardImportWindow::preview(const QList<CardRow>& rows) const
{
    // The codes there are, read once; the file's own rows join them as they come.
    QSet<QString> codes;
    const bool keyed = columnBox(m_target.keyColumn)->value() != -1;
    if (keyed) {
        db::Query existing(m_context.dm->IBDatabase, m_context.dm->Tr_Edit1,
                           QStringLiteral("select %1 from %2 where %1 is not null").arg(m_target.keyColumn, m_target.table));
        existing.open();
        while (existing.next())
            codes.insert(existing.value(0).toString());
    }
    QList<PreviewRow> outcomes;
    outcomes.reserve(rows.size());
    for (const CardRow& row : rows) {
        PreviewRow out;
        out.row = row.row;
        out.key = row.key;
        out.name = row.name;
        if (!row.error.isEmpty()) {
            out.outcome = PreviewRow::Outcome::Error;
            out.reason = row.error;
        } else if (keyed && !row.key.isEmpty() && codes.contains(row.key)) {
            out.outcome = PreviewRow::Outcome::Exists;
            out.reason = QStringLiteral("Bu kodda bir kart var ya da dosyada daha önce geçiyor.");
        } else {
            out.outcome = PreviewRow::Outcome::New;
            if (keyed && !row.key.isEmpty())
                codes.insert(row.key);
        }
        outcomes << out;
    }
    return outcomes;
}

// An empty row list returns an empty ID list, not nullopt, and commits nothing. The group is the
// key of the tree's current node, and it goes to every card of the import.
std::optional<QList<qint64>> CardImportWindow::writeRows(const QList<CardRow>& rows, ImportBusyCursor& busy)
{
    TFrm_DataModule* dm = m_context.dm;
    db::Transaction* tr = dm->Tr_Edit1;
    const QVariant group = m_tree->keyAt(m_tree->currentIndex());
    QList<qint64> ids;
    if (rows.isEmpty())
        return ids;

    std::unique_ptr<QProgressDialog> progress;
    // Only imports of 200 rows or more get a cancellable progress window, shown if the work lasts
    // past half a second.
    if (rows.size() >= kProgressFrom) {
        progress = std::make_unique<QProgressDialog>(QStringLiteral("Kayıtlar aktarılıyor..."), QStringLiteral("İptal"),
                                                     0, int(rows.size()), this);
        progress->setObjectName(QStringLiteral("dlg_aktarim"));
        progress->setWindowTitle(windowTitle());
        progress->setWindowModality(Qt::WindowModal);
        progress->setMinimumDuration(500);
    }

    // Every card of this import, or none: a failing row or a stop takes the
    // rows before it back with it.
    db::Savepoint savepoint(dm->IBDatabase, tr, QStringLiteral("KESIF_AKTARIM"));
    {
        // The insert statement depends on which columns a row sets, so it is built per row; setSql
        // runs only when the text differs from the last one, so consecutive rows with the same
        // columns reuse the statement. Values bind as GRUP and K0, K1, and so on in the row's
        // column order, and the ID comes from the generator and is read back through returning ID.
        db::Query insert(dm->IBDatabase, tr);
        QString statementColumns;
        for (int i = 0; i < rows.size(); ++i) {
            const CardRow& row = rows[i];
            QStringList names{QStringLiteral("ID"), m_target.groupColumn};
            QStringList markers{QStringLiteral("next value for ") + m_target.generator, QStringLiteral(":GRUP")};
            QHash<QString, QVariant> values{{QStringLiteral("GRUP"), group}};
            for (int c = 0; c < row.columns.size(); ++c) {
                const QString marker = QStringLiteral("K%1").arg(c);
                names << row.columns[c];
                markers << u':' + marker;
                values.insert(marker, row.values.value(row.columns[c]));
            }
            const QString statement = QStringLiteral("insert into %1 (%2) values (%3) returning ID")
                                          .arg(m_target.table, names.join(QStringLiteral(", ")),
                                               markers.join(QStringLiteral(", ")));
            if (statement != statementColumns) {
                insert.setSql(statement);
                statementColumns = statement;
            }
            insert.clearBindings();
            insert.bindAll(values);
            insert.execute();
            ids << insert.value(0).toLongLong();
            if (progress) {
                progress->setValue(i + 1);
                // A cancel after the last row has no effect: the import finishes and is kept.
                // Cancelling earlier rolls the savepoint back, so every row inserted so far is
                // undone.
                if (progress->wasCanceled() && i + 1 < rows.size()) {
                    savepoint.rollback();
                    progress.reset();
                    busy.pause();
                    ui::Dialogs::information(this, QStringLiteral("Aktarım durduruldu; hiçbir kayıt eklenmedi."));
                    return std::nullopt;
                }
            }
        }
    }
    savepoint.release();
    // Releasing the savepoint and committing make every inserted card permanent together.
    tr->commitRetaining();
    return ids;
}

} // namespace kesif
