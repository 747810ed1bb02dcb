/*
 * Edits one voucher or one estimate through the module's shared datasets. header() and lines()
 * choose the voucher or estimate tables by kind, and every write runs on Tr_Edit. Each editing
 * call passes its steps to command(), which runs them under a database savepoint; if a step
 * throws, the savepoint takes the writes back and restore() returns the datasets to what
 * remember() recorded. openExisting, startNew and copyFrom begin the work; save() and cancel() end
 * it with a retaining commit or rollback, and finish() closes the sets and puts back the full
 * header select.
 */
#include "winsupport/voucherdraft.h"

#include "db/dataset.h"
#include "db/query.h"
#include "db/savepoint.h"
#include "db/transaction.h"
#include "ui/dialogs.h"
#include "winsupport/tfrm_datamodule.h"

#include <cmath>

namespace kesif {

namespace {

const QString kId = QStringLiteral("ID");
const QString kStokId = QStringLiteral("STOK_ID");
const QString kMiktar = QStringLiteral("MIKTAR");
const QString kFiyat = QStringLiteral("FIYAT");
const QString kGirisCikis = QStringLiteral("GIRIS_CIKIS");
const QString kDepoId = QStringLiteral("DEPO_ID");
const QString kSarfId = QStringLiteral("SARF_ID");
const QString kKesifId = QStringLiteral("KESIF_ID");
const QString kIslemId = QStringLiteral("ISLEM_ID");

void openIfClosed(db::DataSet* ds)
{
    if (!ds->isOpen())
        ds->open();
}

// Sets or adds a column's value.
void put(ColumnValues& values, const QString& column, const QVariant& value)
{
    // The match ignores case, so a caller's "miktar" replaces a MIKTAR set earlier instead of
    // adding a second entry.
    for (auto& [name, v] : values) {
        if (name.compare(column, Qt::CaseInsensitive) == 0) {
            v = value;
            return;
        }
    }
    values.append({column, value});
}

} // namespace

std::optional<Direction> directionOf(const QVariant& code)
{
    // A value that is not a number, or any number other than the two direction codes, gives no
    // direction.
    bool ok = false;
    const int value = code.toInt(&ok);
    if (ok && value == directionCode(Direction::Entry))
        return Direction::Entry;
    if (ok && value == directionCode(Direction::Exit))
        return Direction::Exit;
    return std::nullopt;
}

int wholeUnits(const QVariant& quantity)
{
    // A null or unreadable quantity counts as 0. Otherwise the value is rounded to a whole number:
    // 2.4 gives 2, 2.5 gives 2, and 3.5 gives 4.
    const std::optional<Decimal> value = decimalFromVariant(quantity);
    if (!value)
        return 0;
    // nearbyint rounds to the even neighbour in the default rounding mode; the
    // halves of the quantity's decimals are exact in binary.
    return static_cast<int>(std::nearbyint(value->toDouble()));
}

// What a failed command puts back: which header row was current, whether it
// was in edit, and which of the details were open.
struct VoucherDraft::Before
{
    bool headerOpen = false;
    // Stays null when the header was closed or empty, so restore then does not try to locate a
    // row.
    QVariant headerKey;
    bool headerEditing = false;
    bool headerInserting = false;
    QList<QPair<db::DataSet*, bool>> detailsOpen;
};

VoucherDraft::VoucherDraft(TFrm_DataModule& dm, Kind kind) : m_dm(dm), m_kind(kind) {}

db::DataSet* VoucherDraft::header() const
{
    return m_kind == Kind::Voucher ? m_dm.Tbl_Islem : m_dm.Tbl_Kesif;
}

db::DataSet* VoucherDraft::lines() const
{
    return m_kind == Kind::Voucher ? m_dm.Tbl_Islem_Satir : m_dm.Tbl_Kesif_Satir;
}

db::Transaction* VoucherDraft::transaction() const
{
    return m_dm.Tr_Edit;
}

// The header key is taken only from an open, non-empty header, because reading a value from an
// empty set has no row behind it.
VoucherDraft::Before VoucherDraft::remember() const
{
    Before before;
    db::DataSet* h = header();
    before.headerOpen = h->isOpen();
    if (before.headerOpen && !h->isEmpty())
        before.headerKey = h->value(kId);
    before.headerEditing = h->isEditing();
    before.headerInserting = h->state() == db::DataSet::State::Insert;
    for (db::DataSet* ds : details())
        before.detailsOpen.append({ds, ds->isOpen()});
    return before;
}

// An estimate has only its lines as details. A voucher also has the entry serials, exit serials
// and available serials, all mastered by its lines.
QList<db::DataSet*> VoucherDraft::details() const
{
    if (m_kind == Kind::Estimate)
        return {lines()};
    return {lines(), m_dm.Tbl_Giris_SeriNo, m_dm.Tbl_Cikis_SeriNo, m_dm.Tbl_SeriNo};
}

void VoucherDraft::restore(const Before& before)
{
    // Rows held here may name what the savepoint took back: every dataset
    // drops its edit and shows the stored rows again.
    for (db::DataSet* ds : details()) {
        if (ds->isEditing())
            ds->cancel();
    }
    db::DataSet* h = header();
    // A header the command started goes; one it found stays as it was.
    const QVariant key = h->isOpen() && !h->isEmpty() ? h->value(kId) : QVariant();
    const bool headerStarted = key != before.headerKey
        || (h->state() == db::DataSet::State::Insert && !before.headerInserting);
    if (headerStarted) {
        if (h->isEditing())
            h->cancel();
        if (!before.headerOpen) {
            h->close();
        } else {
            // The header is reopened and the remembered row located again. A row that was in
            // insert had no stored key, so no locate is tried for it.
            h->reopen();
            if (!before.headerKey.isNull() && !before.headerInserting)
                h->locate(kId, before.headerKey);
            if (before.headerEditing && !h->isEmpty())
                h->edit();
        }
    }
    // Each detail goes back to its earlier open state. All are closed if the header is closed,
    // since their parameters come from its row.
    for (const auto& [ds, wasOpen] : before.detailsOpen) {
        if (!wasOpen || !h->isOpen())
            ds->close();
        else
            ds->reopen();
    }
}

void VoucherDraft::command(const std::function<void()>& steps)
{
    // Inside another command its steps are the outer command's: that one's
    // savepoint takes them back with the rest.
    if (m_depth > 0) {
        steps();
        return;
    }
    // Only the outermost call opens a savepoint; the steps always count as done unless they throw.
    attempt([&] {
        steps();
        return true;
    });
}

bool VoucherDraft::attempt(const std::function<bool()>& steps)
{
    // The state is recorded before the depth rises, so it shows the datasets as they were before
    // any step ran.
    const Before before = remember();
    bool done = false;
    ++m_depth;
    try {
        // A step that throws leaves the savepoint to take everything back as
        // it goes out of scope.
        db::Savepoint savepoint(m_dm.IBDatabase, transaction(), QStringLiteral("KESIF_TASLAK_%1").arg(m_depth));
        done = steps();
        if (done)
            savepoint.release();
        else
            savepoint.rollback();
    } catch (...) {
        // The depth drops before restore runs, so it stays right even if restore throws and the
        // inner exception is swallowed.
        --m_depth;
        try {
            restore(before);
        } catch (...) {
            // The command's own error is the one to report; the lists show
            // what they can.
        }
        // The original exception goes on to the caller after the datasets are restored.
        throw;
    }
    --m_depth;
    // Steps that return false have their writes rolled back by the savepoint; the datasets are
    // then restored and false is returned.
    if (!done)
        restore(before);
    return done;
}

void VoucherDraft::startNew(const ColumnValues& values)
{
    command([&] {
        db::DataSet* h = header();
        openIfClosed(h);
        // The lines are opened alongside the header so they follow the new header's key at once.
        openIfClosed(lines());
        h->append();
        for (const auto& [column, value] : values)
            h->setValue(column, value);
        // The header is posted before any line exists, so lines can point at its stored key, and
        // is then put back in edit.
        h->post();
        h->edit();
    });
}

void VoucherDraft::narrowTo(qint64 id)
{
    db::DataSet* h = header();
    // The full select is saved only on the first narrowing, so later calls do not stack a second
    // where clause onto the first.
    if (m_fullSelect.isEmpty())
        m_fullSelect = h->selectSql();
    h->close();
    const QString table = m_kind == Kind::Voucher ? QStringLiteral("islem") : QStringLiteral("kesif");
    // For a voucher this appends " where islem.id = :DRAFT_ID" to the full select, so the header
    // shows that one row.
    h->setSelectSql(m_fullSelect + QStringLiteral(" where %1.id = :DRAFT_ID").arg(table));
    h->setParam(QStringLiteral("DRAFT_ID"), id);
    h->open();
}

bool VoucherDraft::openExisting(qint64 id, EditMode mode)
{
    // The lines are closed before the header changes rows and are opened only once the header
    // holds the wanted row.
    lines()->close();
    narrowTo(id);
    db::DataSet* h = header();
    if (h->isEmpty()) {
        // Deleted since it was listed.
        finish();
        return false;
    }
    if (mode == EditMode::View) {
        // A view-only open also blocks writes on the lines; finish sets both back to writable.
        h->setMayModify(false);
        lines()->setMayModify(false);
    }
    lines()->open();
    if (mode != EditMode::View)
        h->edit();
    return true;
}

void VoucherDraft::finish()
{
    // Details are closed before the header, which is closed last; each is made writable again for
    // the next use.
    QList<db::DataSet*> sets = details();
    sets << header();
    for (db::DataSet* ds : std::as_const(sets)) {
        ds->close();
        ds->setMayModify(true);
    }
    if (!m_fullSelect.isEmpty()) {
        header()->setSelectSql(m_fullSelect);
        m_fullSelect.clear();
    }
}

// The source voucher and its lines are read on the list transaction before any write. If the
// source is gone, false is returned and no dataset is touched.
bool VoucherDraft::copyFrom(qint64 sourceId)
{
    // The source voucher as committed.
    db::Query source(m_dm.IBDatabase, m_dm.Tr_List, QStringLiteral("select * from islem where id = :ID"));
    source.bind(kId, sourceId);
    source.open();
    if (!source.next())
        return false;
    ColumnValues columns;
    for (int i = 0; i < source.fieldCount(); ++i) {
        // Every header column except ID is copied, since the new header gets its own key.
        if (source.fields().at(i).name != kId)
            columns.append({source.fields().at(i).name, source.value(i)});
    }
    source.close();

    db::Query sourceLines(m_dm.IBDatabase, m_dm.Tr_List,
                          QStringLiteral("select stok_id, miktar, fiyat, tutar, giris_cikis, giris, cikis, depo_id, "
                                         "sarf_id from islem_satir where islem_id = :ID order by id"));
    sourceLines.bind(kId, sourceId);
    sourceLines.open();
    QList<QHash<QString, QVariant>> copied;
    while (sourceLines.next()) {
        QHash<QString, QVariant> line;
        for (int i = 0; i < sourceLines.fieldCount(); ++i)
            line.insert(sourceLines.fields().at(i).name, sourceLines.value(i));
        copied << line;
    }
    sourceLines.close();

    command([&] {
        // A new header on the source, every column but its key, stored
        // before its lines (they point at it) and left in edit.
        db::DataSet* h = header();
        lines()->close();
        // The header is narrowed to the source's row and a new row is then appended; the new key
        // is read right after the append and used as ISLEM_ID for every copied line.
        narrowTo(sourceId);
        h->append();
        const qint64 newId = h->field(kId).asInt();
        for (const auto& [column, value] : std::as_const(columns)) {
            // Copied columns the header dataset does not have, such as those only in the islem
            // table, are skipped.
            if (h->hasField(column))
                h->setValue(column, value);
        }
        h->post();
        h->edit();
        // The lines stored anew on the new header: no estimate key, no serial numbers.
        db::Query insert(m_dm.IBDatabase, transaction(),
                         QStringLiteral("insert into islem_satir (id, islem_id, stok_id, miktar, fiyat, tutar, "
                                        "giris_cikis, giris, cikis, depo_id, sarf_id) values (gen_id(gen_islem_satir_id, "
                                        "1), :ISLEM_ID, :STOK_ID, :MIKTAR, :FIYAT, :TUTAR, :GIRIS_CIKIS, :GIRIS, :CIKIS, "
                                        ":DEPO_ID, :SARF_ID)"));
        for (const QHash<QString, QVariant>& line : std::as_const(copied)) {
            // Bindings are cleared for each line, so no value carries over from the line before.
            insert.clearBindings();
            for (auto it = line.cbegin(); it != line.cend(); ++it)
                insert.bind(it.key(), it.value());
            insert.bind(kIslemId, newId);
            insert.execute();
        }
        // The lines are opened only after the inserts, so they show the copied lines of the new
        // header.
        lines()->open();
    });
    return true;
}

void VoucherDraft::addLine(const NewLine& line)
{
    command([&] {
        db::DataSet* h = header();
        db::DataSet* l = lines();
        openIfClosed(l);
        // A pending edit is posted first so the append does not drop it.
        if (l->isEditing())
            l->post();
        ColumnValues values;
        // Voucher lines take their direction, warehouse and consumption place from the header;
        // estimate lines take only the consumption place.
        if (m_kind == Kind::Voucher) {
            values.append({kIslemId, h->value(kId)});
            for (const QString& column : {kGirisCikis, kDepoId, kSarfId})
                values.append({column, h->value(column)});
        } else {
            values.append({kKesifId, h->value(kId)});
            values.append({kSarfId, h->value(kSarfId)});
        }
        values.append({kStokId, line.stockId});
        values.append({kMiktar, line.quantity});
        if (m_kind == Kind::Voucher) {
            // An explicit price wins. Otherwise the purchase price is used for an entry and the
            // sale price for an exit; with no known direction, no price is set.
            if (const std::optional<QVariant> price =
                    line.price ? line.price : priceByDirection(line.purchasePrice, line.salePrice))
                values.append({kFiyat, *price});
        }
        // The caller's extra columns are applied last and override the defaults above.
        for (const auto& [column, value] : line.columns)
            put(values, column, value);
        // The lines fetched so far are all the lines once the first is added:
        // appending after a partly read result would meet the new row again.
        l->last();
        l->append(values);
        l->post();
        // The current row was just posted; the other lines of the same stock are refreshed,
        // because their SP_KESIF_STOK figures depend on it.
        if (m_kind == Kind::Estimate)
            refreshLinesOfStock(l->value(kStokId), l->currentRow());
    });
}

std::optional<QVariant> VoucherDraft::priceByDirection(const QVariant& purchasePrice, const QVariant& salePrice) const
{
    const std::optional<Direction> d = directionOf(header()->value(kGirisCikis));
    if (d == Direction::Entry)
        return purchasePrice;
    if (d == Direction::Exit)
        return salePrice;
    return std::nullopt;
}

bool VoucherDraft::locateLineOfStock(const QVariant& stockId)
{
    db::DataSet* l = lines();
    openIfClosed(l);
    if (l->isEditing())
        l->post();
    // Every line is fetched first, so locate also finds a line past the part of the result read so
    // far.
    l->fetchAll();
    return l->locate(kStokId, stockId);
}

void VoucherDraft::raiseLine(const QVariant& stockId, const QVariant& purchasePrice, const QVariant& salePrice)
{
    command([&] {
        db::DataSet* l = lines();
        if (!locateLineOfStock(stockId)) {
            // A stock not yet on the draft gets a new line with quantity 1.
            addLine({stockId, 1, std::nullopt, purchasePrice, salePrice, {}});
            return;
        }
        // The quantity is rounded to whole units before adding one, so a line at 2.6 becomes 4.
        l->setValue(kMiktar, wholeUnits(l->value(kMiktar)) + 1);
        if (const std::optional<QVariant> price = priceByDirection(purchasePrice, salePrice))
            l->setValue(kFiyat, *price);
        l->post();
    });
}

void VoucherDraft::addToLine(const QVariant& stockId, const Decimal& amount, const QVariant& purchasePrice,
                             const QVariant& salePrice)
{
    command([&] {
        db::DataSet* l = lines();
        if (!locateLineOfStock(stockId)) {
            addLine({stockId, QVariant::fromValue(amount), std::nullopt, purchasePrice, salePrice, {}});
            return;
        }
        // A null quantity counts as zero; a line at 1.5 with 0.25 added becomes 1.75.
        const Decimal now = decimalFromVariant(l->value(kMiktar)).value_or(Decimal());
        l->setValue(kMiktar, QVariant::fromValue(now + amount));
        l->post();
        if (m_kind == Kind::Estimate)
            refreshLinesOfStock(stockId, l->currentRow());
    });
}

void VoucherDraft::setOnEveryLine(const QString& field, const QVariant& value)
{
    db::DataSet* l = lines();
    // With the lines closed there is nothing to update, and no savepoint is opened.
    if (!l->isOpen())
        return;
    command([&] {
        if (l->isEditing())
            l->post();
        const QString table = m_kind == Kind::Voucher ? QStringLiteral("ISLEM_SATIR") : QStringLiteral("KESIF_STOK");
        const QString parent = m_kind == Kind::Voucher ? kIslemId : kKesifId;
        // A single UPDATE sets the field on every line of the header in the database; the lines
        // are then reopened to show it.
        db::Query::exec(m_dm.IBDatabase, transaction(),
                        QStringLiteral("update %1 set %2 = :v where %3 = :p").arg(table, field, parent),
                        {{QStringLiteral("v"), value}, {QStringLiteral("p"), header()->value(kId)}});
        l->reopen();
    });
}

void VoucherDraft::deleteCurrentLine()
{
    db::DataSet* l = lines();
    if (!l->isOpen() || l->isEmpty())
        return;
    command([&] {
        if (l->isEditing())
            l->post();
        // The stock ID is read before the row goes, so the stock's other lines can be refreshed
        // afterwards.
        const QVariant stockId = l->value(kStokId);
        l->remove();
        // What the database figures per stock changes for the stock's other lines.
        refreshLinesOfStock(stockId, -1);
        // The line's serial numbers went with it.
        if (m_kind == Kind::Voucher && m_dm.Tbl_SeriNo->isOpen())
            m_dm.Tbl_SeriNo->reopen();
    });
}

void VoucherDraft::setOnCurrentLine(const QString& field, const QVariant& value)
{
    command([&] {
        lines()->setValue(field, value);
        lines()->post();
    });
}

// Pass -1 as except to refresh every line of the stock; a null stock ID refreshes nothing.
void VoucherDraft::refreshLinesOfStock(const QVariant& stockId, int except)
{
    if (stockId.isNull())
        return;
    db::DataSet* l = lines();
    const int stokColumn = l->fieldIndex(kStokId);
    for (int row = 0; row < l->rowCount(); ++row) {
        if (row != except && l->value(row, stokColumn) == stockId)
            l->refreshRow(row);
    }
}

Decimal VoucherDraft::remainingOnEstimate(const QVariant& stockId) const
{
    // A voucher asks for the estimate named in its KESIF_ID, an estimate for itself; with no
    // estimate, nothing remains.
    const QVariant estimate = m_kind == Kind::Voucher ? header()->value(kKesifId) : header()->value(kId);
    if (estimate.isNull())
        return Decimal();
    db::Query remainder(m_dm.IBDatabase, m_dm.Tr_List,
                        QStringLiteral("select KALAN from SP_KESIF_STOK WHERE KESIF_ID2=:p1 and STOK_ID=:P2 AND KALAN>0"));
    remainder.bind(QStringLiteral("p1"), estimate);
    remainder.bind(QStringLiteral("P2"), stockId);
    remainder.open();
    Decimal kalan;
    // No row: nothing of this stock remains on the estimate.
    if (remainder.next()) {
        if (const std::optional<Decimal> value = decimalFromVariant(remainder.value(0)))
            kalan = *value;
    }
    remainder.close();
    return kalan;
}

void VoucherDraft::addEntrySerial(const QVariant& serino, const QVariant& miad, const QVariant& partiNo,
                                  const QVariant& aciklama)
{
    command([&] {
        db::DataSet* rows = m_dm.Tbl_Giris_SeriNo;
        db::DataSet* line = m_dm.Tbl_Islem_Satir;
        openIfClosed(rows);
        rows->last();
        // The new serial belongs to the current voucher line and to this voucher, marked as an
        // entry, and is appended after the last row.
        rows->append({{QStringLiteral("STOK_GIRIS"), line->value(kId)},
                      {kStokId, line->value(kStokId)},
                      {kGirisCikis, directionCode(Direction::Entry)},
                      // In stock; the database enforces it too, but the row shows it at once.
                      {QStringLiteral("CIKIS"), 0},
                      {QStringLiteral("FIS_ID"), header()->value(kId)},
                      {QStringLiteral("SERINO"), serino},
                      {QStringLiteral("MIAD"), miad},
                      {QStringLiteral("PARTI_NO"), partiNo},
                      {QStringLiteral("ACIKLAMA"), aciklama}});
        rows->post();
    });
}

serialissue::ExitLine VoucherDraft::exitLine() const
{
    // The line being issued from: its ID, its stock and the voucher's ID.
    return {m_dm.Tbl_Islem_Satir->value(kId), m_dm.Tbl_Islem_Satir->value(kStokId), header()->value(kId)};
}

void VoucherDraft::rereadSerials()
{
    // Both lists as stored now, another copy's issues included.
    db::DataSet* exits = m_dm.Tbl_Cikis_SeriNo;
    db::DataSet* stock = m_dm.Tbl_SeriNo;
    for (db::DataSet* ds : {exits, stock}) {
        if (ds->isOpen())
            ds->reopen();
        else
            ds->open();
    }
    // After re-reading, the exits sit on the newest row and the available list on its first row,
    // when it has one.
    exits->last();
    if (!stock->isEmpty())
        stock->first();
}

serialissue::Result VoucherDraft::issueSerial(const QVariant& entryId)
{
    serialissue::Result result;
    command([&] {
        // The issue writes on Tr_Edit inside the command's savepoint, so a failure also takes it
        // back.
        result = serialissue::issueOne(m_dm.IBDatabase, transaction(), exitLine(), entryId);
        rereadSerials();
    });
    return result;
}

serialissue::Result VoucherDraft::issueSerials(const QVariant& firstEntryId, int count)
{
    serialissue::Result result;
    command([&] {
        result = serialissue::issueUpTo(m_dm.IBDatabase, transaction(), exitLine(), firstEntryId, count);
        rereadSerials();
    });
    return result;
}

void VoucherDraft::returnSerial()
{
    command([&] {
        db::DataSet* exits = m_dm.Tbl_Cikis_SeriNo;
        // With no exit row, nothing is removed, but the lists are still read again.
        if (exits->isOpen() && !exits->isEmpty())
            exits->remove();
        rereadSerials();
    });
}

void VoucherDraft::returnAllSerials()
{
    command([&] {
        serialissue::returnAll(m_dm.IBDatabase, transaction(), m_dm.Tbl_Islem_Satir->value(kId));
        rereadSerials();
    });
}

void VoucherDraft::deleteEntrySerial()
{
    command([&] {
        db::DataSet* rows = m_dm.Tbl_Giris_SeriNo;
        if (rows->isOpen() && !rows->isEmpty())
            rows->remove();
    });
}

bool VoucherDraft::deleteEntrySerialsUpToIssued()
{
    bool stopped = false;
    command([&] {
        db::DataSet* rows = m_dm.Tbl_Giris_SeriNo;
        if (rows->isEditing())
            rows->post();
        // The result comes from deleteEntriesUpToIssued, run on the current line's ID; the entry
        // list is reopened to show what is left.
        stopped = serialissue::deleteEntriesUpToIssued(m_dm.IBDatabase, transaction(), m_dm.Tbl_Islem_Satir->value(kId));
        rows->reopen();
    });
    return stopped;
}

void VoucherDraft::save()
{
    // The header is posted before the lines, then everything is committed with the transaction
    // kept open.
    db::DataSet* h = header();
    if (h->isEditing())
        h->post();
    if (lines()->isEditing())
        lines()->post();
    transaction()->commitRetaining();
    // The available serial numbers.
    if (m_kind == Kind::Voucher && m_dm.Tbl_SeriNo->isEditing()) {
        m_dm.Tbl_SeriNo->post();
        transaction()->commitRetaining();
    }
    emit saved();
}

// Pending edits are cancelled, then everything not yet committed on Tr_Edit is rolled back,
// including what earlier commands stored.
void VoucherDraft::cancel()
{
    QList<db::DataSet*> sets{header(), lines()};
    if (m_kind == Kind::Voucher)
        sets << m_dm.Tbl_SeriNo;
    for (db::DataSet* ds : sets) {
        if (ds->isEditing())
            ds->cancel();
    }
    transaction()->rollbackRetaining();
}

// Returns false without a message when the lines are closed. An empty list shows emptyText.
// Otherwise the user must confirm, and only then is the line deleted and true returned.
bool deleteCurrentLineAsked(VoucherDraft& draft, QWidget* parent, const QString& emptyText)
{
    db::DataSet* lines = draft.lines();
    if (!lines->isOpen())
        return false;
    if (lines->isEmpty()) {
        ui::Dialogs::information(parent, emptyText);
        return false;
    }
    if (!ui::Dialogs::ask(parent, QStringLiteral("Dikkat"), QStringLiteral("Seçili kaydı silmek istiyor musunuz ?"),
                          ui::MsgIcon::Warning))
        return false;
    draft.deleteCurrentLine();
    return true;
}

} // namespace kesif
