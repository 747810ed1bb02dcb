#pragma once

#include <QString>
#include <QVariant>

namespace kesif {

namespace db {
class Database;
class Transaction;
}

// Issuing serial numbers in stock on an exit line, and taking them back, as a
// few statements on the voucher's transaction.
//
// An entry row goes out once. Each one is claimed first, by an update that
// only finds it while it is still in stock (CIKIS = 0); its exit row is written
// only after that claim. When another copy of the program holds the row
// (its claim not yet committed) or has already issued it, the whole issue is
// refused and leaves no row and no claim behind.
namespace serialissue {

// The exit line the numbers go out on.
struct ExitLine
{
    QVariant lineId;   // ISLEM_SATIR.ID, the exit rows' STOK_CIKIS
    QVariant stockId;  // the stock whose numbers go out
    QVariant voucherId;  // ISLEM.ID, the exit rows' FIS_ID
};

// The message shown for a refused issue.
QString refusedMessage();

struct Result
{
    int issued = 0;
    bool refused = false;
};

// Issues the in-stock entry row entryId only.
Result issueOne(db::Database* db, db::Transaction* tr, const ExitLine& line, const QVariant& entryId);

// Issues up to count numbers of the line's stock: firstEntryId first (when it
// is in stock), then the earliest expiry dates, in the in-stock list's order.
Result issueUpTo(db::Database* db, db::Transaction* tr, const ExitLine& line, const QVariant& firstEntryId, int count);

// Deletes every exit row of the line; the database puts the numbers they
// issued back in stock. Returns how many went.
int returnAll(db::Database* db, db::Transaction* tr, const QVariant& lineId);

// Deletes the entry rows of an entry line from the first on (in the order
// they were stored) up to the first that has gone out again, which stays with
// every row after it. True when it stopped at such a row.
bool deleteEntriesUpToIssued(db::Database* db, db::Transaction* tr, const QVariant& lineId);

} // namespace serialissue

} // namespace kesif
