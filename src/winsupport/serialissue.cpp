#include "winsupport/serialissue.h"

#include "db/dberror.h"
#include "db/query.h"
#include "db/savepoint.h"

namespace kesif::serialissue {

namespace {

// One statement for the whole set: each candidate entry row is claimed with a
// conditional update and copied into its exit row only when the claim found
// it. A claim that finds nothing stops the block and reports the refusal; a
// row another transaction holds fails the statement with a lock conflict, and
// the engine takes the statement's work back.
const QString kIssueBlock = QStringLiteral(
    "execute block (line_id integer = :line_id, stok_id integer = :stok_id, fis_id integer = :fis_id, "
    "               first_id integer = :first_id, only_first smallint = :only_first, wanted integer = :wanted) "
    "returns (issued integer, refused smallint) "
    "as "
    "  declare variable entry_id integer; "
    "  declare variable exit_id integer; "
    "begin "
    "  issued = 0; "
    "  refused = 0; "
    "  for select id from serino "
    "      where stok_id = :stok_id and giris_cikis = 1 and cikis = 0 "
    "        and (:only_first = 0 or id = :first_id) "
    "      order by iif(id = :first_id, 0, 1), miad, serino, id "
    "      rows :wanted "
    "      into :entry_id "
    "  do begin "
    "    exit_id = gen_id(gen_serino_id, 1); "
    "    update serino set cikis = 1, cikis_id = :exit_id where id = :entry_id and cikis = 0; "
    "    if (row_count = 0) then "
    "    begin "
    "      refused = 1; "
    "      leave; "
    "    end "
    "    insert into serino (id, stok_id, serino, miad, giris_cikis, parti_no, stok_cikis, aciklama, fis_id) "
    "      select :exit_id, stok_id, serino, miad, 2, parti_no, :line_id, aciklama, :fis_id "
    "      from serino where id = :entry_id; "
    "    issued = issued + 1; "
    "  end "
    "  suspend; "
    "end");

Result issue(db::Database* db, db::Transaction* tr, const ExitLine& line, const QVariant& firstEntryId, bool onlyFirst,
             int count)
{
    Result result;
    if (count <= 0)
        return result;
    db::Savepoint savepoint(db, tr, QStringLiteral("KESIF_SERINO"));
    try {
        db::Query q(db, tr, kIssueBlock);
        q.bind(QStringLiteral("line_id"), line.lineId);
        q.bind(QStringLiteral("stok_id"), line.stockId);
        q.bind(QStringLiteral("fis_id"), line.voucherId);
        q.bind(QStringLiteral("first_id"), firstEntryId);
        q.bind(QStringLiteral("only_first"), onlyFirst ? 1 : 0);
        q.bind(QStringLiteral("wanted"), count);
        q.open();
        if (q.next()) {
            result.issued = q.value(0).toInt();
            result.refused = q.value(1).toInt() != 0;
        }
        q.close();
    } catch (const db::DbError& e) {
        if (!e.isLockConflict())
            throw;
        result = Result{0, true};
    }
    // The number asked for by name went out or nothing did.
    if (onlyFirst && result.issued == 0)
        result.refused = true;
    if (result.refused) {
        result.issued = 0;
        return result;  // the savepoint takes every claim and exit row back
    }
    savepoint.release();
    return result;
}

} // namespace

QString refusedMessage()
{
    return QStringLiteral("Bu seri no başka bir işlemde kullanılıyor.");
}

Result issueOne(db::Database* db, db::Transaction* tr, const ExitLine& line, const QVariant& entryId)
{
    return issue(db, tr, line, entryId, true, 1);
}

Result issueUpTo(db::Database* db, db::Transaction* tr, const ExitLine& line, const QVariant& firstEntryId, int count)
{
    return issue(db, tr, line, firstEntryId, false, count);
}

int returnAll(db::Database* db, db::Transaction* tr, const QVariant& lineId)
{
    db::Query q(db, tr, QStringLiteral("delete from serino where stok_cikis = :line_id and giris_cikis = 2"));
    q.bind(QStringLiteral("line_id"), lineId);
    q.execute();
    return int(q.affectedRows());
}

bool deleteEntriesUpToIssued(db::Database* db, db::Transaction* tr, const QVariant& lineId)
{
    const QHash<QString, QVariant> line{{QStringLiteral("line_id"), lineId}};
    const bool issued = db::Query::scalar(db, tr, QStringLiteral("select count(*) from serino where stok_giris = :line_id "
                                                                 "and cikis = 1"),
                                          line)
                            .toInt()
        > 0;
    db::Query::exec(db, tr,
                    QStringLiteral("delete from serino s where s.stok_giris = :line_id and not exists "
                                   "(select 1 from serino i where i.stok_giris = :line_id and i.cikis = 1 and i.id <= s.id)"),
                    line);
    return issued;
}

} // namespace kesif::serialissue
