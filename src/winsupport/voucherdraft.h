#pragma once

#include "core/decimal.h"
#include "winsupport/editmode.h"
#include "winsupport/serialissue.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class QWidget;

namespace kesif {

class TFrm_DataModule;

namespace db {
class DataSet;
class Transaction;
}

// Which way goods move: GIRIS_CIKIS of a voucher, its lines and its serial rows.
enum class Direction { Entry = 1, Exit = 2 };

inline int directionCode(Direction d)
{
    return static_cast<int>(d);
}
// The direction a stored GIRIS_CIKIS names; nothing for any other value.
std::optional<Direction> directionOf(const QVariant& code);

// The whole units of a line's quantity, which its serial numbers count:
// halves go to the even neighbour; null or not a number counts 0.
int wholeUnits(const QVariant& quantity);

// Column name and value pairs, in the order they are set.
using ColumnValues = QList<QPair<QString, QVariant>>;

// The one owner of a voucher (or an estimate) being edited: its header, its
// lines and the serial rows of its lines, all written at once inside the
// data module's edit transaction (Tr_Edit), which "Kaydet" commits and
// "İptal" rolls back. It works on the data module's shared datasets; windows
// bind their boxes and grids to those and ask the draft for every change of
// more than one row.
//
// Every command is all or nothing. Its steps run under one savepoint of the
// edit transaction: when a step throws, what the command wrote is taken
// back, the header, lines and serial rows show again what is stored, and the
// error goes on to the caller. Nothing of a failed command is left pending
// for a later "Kaydet" of any window to commit. A command run inside another
// is part of it: its failure is the outer command's (an attempt inside a
// command keeps a savepoint of its own, since it may decline).
class VoucherDraft : public QObject
{
    Q_OBJECT
public:
    enum class Kind { Voucher, Estimate };

    VoucherDraft(TFrm_DataModule& dm, Kind kind);

    Kind kind() const { return m_kind; }

    // Tbl_Islem or Tbl_Kesif.
    db::DataSet* header() const;
    // Tbl_Islem_Satir or Tbl_Kesif_Satir.
    db::DataSet* lines() const;
    db::Transaction* transaction() const;

    // Runs steps as one command (see above).
    void command(const std::function<void()>& steps);
    // The same for steps that can decline: false from them takes back what
    // they wrote, as a failure does, and is returned.
    bool attempt(const std::function<bool()>& steps);

    // A new header holding values, stored and left in edit: the draft's
    // header from then on. One command; then opens the lines.
    void startNew(const ColumnValues& values);
    // The stored voucher id as the draft's, with its lines: in edit, or
    // view-only (the header and lines refuse changes until finish()). The
    // header reads that voucher alone until finish(). False, with nothing
    // open, when it is gone.
    bool openExisting(qint64 id, EditMode mode);
    // The window over the draft has closed: the header, its lines and
    // serial lists close, the header reads its whole table again when next
    // opened, and every dataset may change again.
    void finish();
    // A new voucher copied from the committed voucher sourceId: its header
    // (every column but the key, stored first and left in edit) and its committed
    // lines stored anew without their estimate or serial numbers. One
    // command. False, with nothing written, when the source is gone.
    bool copyFrom(qint64 sourceId);

    // A line added by a command. The voucher's lines take the header's
    // direction, warehouse and consumption place; the estimate's its
    // consumption place; columns set here win over both. The price: the one
    // given, or else by the voucher's direction the stock's purchase price
    // (entry) or sale price (exit); an estimate has no prices.
    struct NewLine
    {
        QVariant stockId;
        QVariant quantity;
        std::optional<QVariant> price;
        QVariant purchasePrice;
        QVariant salePrice;
        ColumnValues columns;
    };
    // Stores the line at the end of the lines with one insert and reads it
    // back alone, as the current line: the thousandth line costs what the
    // first did. On an estimate the other lines of the stock are read again
    // (what was shipped and remains is figured per stock).
    void addLine(const NewLine& line);
    // The voucher's line of the stock raised by one whole unit, or, when it
    // has none, a new line of one unit priced by the direction. It becomes
    // the current line.
    void raiseLine(const QVariant& stockId, const QVariant& purchasePrice, const QVariant& salePrice);
    // The stock's line raised by amount, or, when the stock has none, a new
    // line of amount (priced as addLine prices). The line's price stays. It
    // becomes the current line.
    void addToLine(const QVariant& stockId, const Decimal& amount, const QVariant& purchasePrice,
                   const QVariant& salePrice);
    // Sets field to value on every line, with one statement, and reads the
    // lines again.
    void setOnEveryLine(const QString& field, const QVariant& value);
    // Deletes the current line (with its serial rows, which the database
    // takes with it) and reads the other lines of its stock again.
    void deleteCurrentLine();
    // Sets field to value on the current line and stores the line.
    void setOnCurrentLine(const QString& field, const QVariant& value);

    // What the estimate the voucher carries (KESIF_ID) still has to ship of
    // the stock; zero when nothing remains or the voucher carries none.
    Decimal remainingOnEstimate(const QVariant& stockId) const;

    // The serial numbers of the voucher's current line.
    //
    // An entry row (in stock) for the current entry line.
    void addEntrySerial(const QVariant& serino, const QVariant& miad = {}, const QVariant& partiNo = {},
                        const QVariant& aciklama = {});
    // Issues on the current exit line the entry row entryId only, or up to
    // count numbers of its stock from firstEntryId on (serialissue); the
    // serial lists are read again.
    serialissue::Result issueSerial(const QVariant& entryId);
    serialissue::Result issueSerials(const QVariant& firstEntryId, int count);
    // Takes back the current exit row of the line, or every one: the
    // database puts the numbers they issued back in stock; both serial lists
    // are read again.
    void returnSerial();
    void returnAllSerials();
    // Deletes the current entry row of the line; or the entry rows from the
    // first up to the first that has gone out again (true when it stopped
    // at such a row); the list is read again.
    void deleteEntrySerial();
    bool deleteEntrySerialsUpToIssued();
    // The current exit line.
    serialissue::ExitLine exitLine() const;

    // Stores what is in edit and commits everything (keeping the
    // transaction); then tells saved().
    void save();
    // Drops what is in edit and rolls everything back (keeping the transaction).
    void cancel();

signals:
    // A voucher (or estimate) of this draft was committed: lists over them
    // read themselves again.
    void saved();

private:
    struct Before;
    Before remember() const;
    void restore(const Before& before);
    // The lines and, of a voucher, the serial lists of its current line.
    QList<db::DataSet*> details() const;
    // Reads the serial lists again (those that are open).
    void rereadSerials();
    void refreshLinesOfStock(const QVariant& stockId, int except);
    // What is in edit stored and every line read: true with the stock's
    // first line current, false when the stock has none.
    bool locateLineOfStock(const QVariant& stockId);
    // The voucher's price of a stock: its purchase price on entry, its sale
    // price on exit; nothing for any other direction.
    std::optional<QVariant> priceByDirection(const QVariant& purchasePrice, const QVariant& salePrice) const;
    // The header reads the row id alone (until finish()).
    void narrowTo(qint64 id);

    TFrm_DataModule& m_dm;
    const Kind m_kind;
    int m_depth = 0;
    // The header's own statement while it reads one row; empty otherwise.
    QString m_fullSelect;
};

// "Ürün Sil" of the voucher and estimate windows: without lines says
// emptyText ("Bilgi"); otherwise asks "Seçili kaydı silmek istiyor musunuz ?"
// and on Yes deletes the draft's current line. True when a line was deleted.
bool deleteCurrentLineAsked(VoucherDraft& draft, QWidget* parent, const QString& emptyText);

} // namespace kesif
