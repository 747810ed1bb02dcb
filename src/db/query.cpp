/*
 * Runs one SQL statement with named parameters in a given transaction on a Firebird attachment.
 * setSql translates ":name" markers, bind stores values by upper-cased name, and prepare compiles
 * the statement once and describes its output columns. execute and open build an input message
 * typed from the bound values. execute reads back a single output row into m_row, while open keeps
 * a cursor that next() reads row by row. Handlers on the transaction's aboutToEnd and the
 * database's aboutToClose close the cursor or free the statement before those handles go away.
 */
#include "db/query.h"

#include "core/decimal.h"
#include "db/database.h"
#include "db/dberror.h"
#include "db/engine.h"
#include "db/fbguards.h"
#include "db/namedparams.h"
#include "db/transaction.h"

#include <QDateTime>
#include <QObject>

#include <firebird/Interface.h>
#include <ibase.h>

#include <cstring>

namespace kesif::db {

using namespace Firebird;

namespace {

// Character set ids as compared with getCharSet and passed to setCharSet: UTF-8 text and raw
// binary bytes.
constexpr unsigned kUtf8 = 4;
constexpr unsigned kOctets = 1;

// memcpy reads a value at any message offset without alignment or aliasing concerns.
template <typename T>
T readAs(const unsigned char* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <typename T>
void writeAs(unsigned char* p, T v)
{
    std::memcpy(p, &v, sizeof v);
}

// Takes a type with its nullable bit already cleared. A negative scale turns an integer storage
// into Decimal, so NUMERIC(15,2), stored as SQL_INT64 with scale -2, becomes Decimal. Blob subtype
// 1 becomes Memo.
FieldType fieldTypeOf(unsigned type, int scale, int subType)
{
    switch (type) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        return scale < 0 ? FieldType::Decimal : FieldType::Integer;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return FieldType::Float;
    case SQL_TYPE_DATE:
        return FieldType::Date;
    case SQL_TYPE_TIME:
        return FieldType::Time;
    case SQL_TIMESTAMP:
        return FieldType::DateTime;
    case SQL_BLOB:
        return subType == 1 ? FieldType::Memo : FieldType::Blob;
    case SQL_BOOLEAN:
        return FieldType::Boolean;
    default:
        return FieldType::String;
    }
}

// The digits a whole number of that storage always holds.
int storageDigits(unsigned type)
{
    // Example: SQL_LONG holds up to 2147483647, so every 9-digit number fits but not every
    // 10-digit one. Non-integer storages report 0.
    switch (type) {
    case SQL_SHORT:
        return 4;
    case SQL_LONG:
        return 9;
    case SQL_INT64:
        return 18;
    default:
        return 0;
    }
}

} // namespace

// Client-side state of one statement: the prepared handle, the output metadata and buffer, the
// open cursor, the column descriptions, and the status wrapper every call here shares.
struct Query::Impl
{
    // Every client call made through this wrapper throws FbException on error; the status itself
    // is disposed in the destructor.
    ThrowStatusWrapper status{Engine::master()->getStatus()};
    NamedSql named;
    IStatement* stmt = nullptr;
    IMessageMetadata* outMeta = nullptr;
    IResultSet* cursor = nullptr;
    // Holds one output row in the engine's layout; execute and fetchNext write into it, and
    // decodeColumn reads from it.
    std::vector<unsigned char> outBuffer;
    QVector<FieldInfo> fields;
    // Maps an upper-cased name to the first column with that name; a later duplicate keeps the
    // earlier index.
    QHash<QString, int> fieldIndex;
    // An isc_info_sql_stmt_* value read at prepare; execute uses it to tell a select from a
    // statement that returns a single output row.
    unsigned statementType = 0;
    QMetaObject::Connection endConnection;
    QMetaObject::Connection closeConnection;

    // The signal handlers hold a raw pointer to this object, so they are disconnected first and
    // cannot run on it once it is gone.
    ~Impl()
    {
        QObject::disconnect(endConnection);
        QObject::disconnect(closeConnection);
        release();
        status.dispose();
    }

    void closeCursor()
    {
        if (!cursor)
            return;
        // A failed close falls back to release(), so the handle is dropped either way and the
        // pointer can be cleared.
        try {
            cursor->close(&status);
        } catch (const FbException&) {
            cursor->release();
        }
        cursor = nullptr;
    }

    void release()
    {
        // Order: first the cursor, then the output metadata, then the statement that produced
        // both.
        closeCursor();
        if (outMeta) {
            outMeta->release();
            outMeta = nullptr;
        }
        if (stmt) {
            try {
                stmt->free(&status);
            } catch (const FbException&) {
                stmt->release();
            }
            stmt = nullptr;
        }
        // With the statement gone, the column list is emptied; the next fieldCount(), fields() or
        // fieldIndex() call prepares again.
        fields.clear();
        fieldIndex.clear();
    }
};

// The handlers capture the Impl pointer; it stays valid for them because ~Impl disconnects both
// before it is freed.
Query::Query(Database* db, Transaction* tr, const QString& sql) : m_db(db), m_tr(tr), m_impl(std::make_unique<Impl>())
{
    // A cursor does not outlive its transaction, nor a statement its connection.
    m_impl->endConnection = QObject::connect(tr, &Transaction::aboutToEnd, [impl = m_impl.get()] { impl->closeCursor(); });
    m_impl->closeConnection = QObject::connect(db, &Database::aboutToClose, [impl = m_impl.get()] { impl->release(); });
    setSql(sql);
}

Query::~Query() = default;

void Query::setSql(const QString& sql)
{
    // With the same text and a prepared statement, nothing changes. With the same text and no
    // statement, the text is translated again but the bindings are kept. New text also drops the
    // bindings.
    if (sql == m_sql && m_impl->stmt)
        return;
    m_impl->release();
    if (sql != m_sql)
        m_bindings.clear();  // values bound for another statement
    m_sql = sql;
    m_impl->named = translateNamedParams(sql);
}

// Prepares once per statement text. The output description is built here, so fields() and
// fieldIndex() work before the query runs.
void Query::prepare()
{
    if (m_impl->stmt)
        return;
    if (m_sql.trimmed().isEmpty())
        throw DbError::usage(QStringLiteral("Empty statement"));
    Impl& d = *m_impl;
    try {
        const QByteArray text = d.named.sql.toUtf8();
        // The text sent is the translated one with "?" markers, in SQL dialect 3, prepared in this
        // query's transaction.
        d.stmt = m_db->attachment()->prepare(&d.status, m_tr->handle(), text.size(), text.constData(), 3,
                                             IStatement::PREPARE_PREFETCH_METADATA);
        d.statementType = d.stmt->getType(&d.status);
        d.outMeta = d.stmt->getOutputMetadata(&d.status);
        d.outBuffer.assign(d.outMeta->getMessageLength(&d.status), 0);
        const unsigned n = d.outMeta->getCount(&d.status);
        d.fields.resize(n);
        for (unsigned i = 0; i < n; ++i) {
            FieldInfo& f = d.fields[i];
            f.name = QString::fromUtf8(d.outMeta->getAlias(&d.status, i)).toUpper();
            if (f.name.isEmpty())
                f.name = QString::fromUtf8(d.outMeta->getField(&d.status, i)).toUpper();
            // Clearing the lowest bit drops the nullable flag, so SQL_LONG + 1 compares as
            // SQL_LONG.
            const unsigned type = d.outMeta->getType(&d.status, i) & ~1u;
            // The engine reports decimal scale as a negative number; it is stored as a positive
            // digit count, so -2 becomes 2.
            f.scale = -d.outMeta->getScale(&d.status, i);
            f.type = fieldTypeOf(type, -f.scale, d.outMeta->getSubType(&d.status, i));
            // The length is in bytes, and UTF-8 takes up to 4 bytes a character: a UTF-8
            // VARCHAR(50) reports 200 bytes and gets size 50.
            if (type == SQL_TEXT || type == SQL_VARYING)
                f.size = static_cast<int>(d.outMeta->getLength(&d.status, i))
                         / (d.outMeta->getCharSet(&d.status, i) == kUtf8 ? 4 : 1);
            f.precision = storageDigits(type);
            f.nullable = d.outMeta->isNullable(&d.status, i);
            f.relation = QString::fromUtf8(d.outMeta->getRelation(&d.status, i)).trimmed();
            f.origin = QString::fromUtf8(d.outMeta->getField(&d.status, i)).trimmed();
            // When two columns share a name, value(name) reads the first of them.
            if (!d.fieldIndex.contains(f.name))
                d.fieldIndex.insert(f.name, static_cast<int>(i));
        }
    } catch (const FbException& e) {
        // The half-prepared statement is freed so that the next prepare starts from scratch; the
        // error then leaves as DbError with the original text.
        d.release();
        Engine::raise(e, m_sql);
    }
}

void Query::bind(const QString& name, const QVariant& value)
{
    // Names are matched upper-cased, so bind("id") fills :ID. Doubles and floats are refused,
    // which keeps amounts and quantities exact as Decimal.
    const QString key = name.toUpper();
    if (!m_impl->named.names.contains(key))
        throw DbError(DbError::Category::Usage,
                      QStringLiteral("Komutta :%1 parametresi yok; bu adla değer verilemez.").arg(key), m_sql);
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        throw DbError(DbError::Category::Usage,
                      QStringLiteral(":%1 parametresine kesirli ikili sayı (double) verilemez; tutar ve miktarlar "
                                     "Decimal olarak verilir.")
                          .arg(key),
                      m_sql);
    // Binding the same name again replaces its value. One value serves every marker that carries
    // that name.
    m_bindings.insert(key, value);
}

// Throws at the first key that is not a marker of this statement; values bound before that key
// stay bound.
void Query::bindAll(const QHash<QString, QVariant>& values)
{
    for (auto it = values.begin(); it != values.end(); ++it)
        bind(it.key(), it.value());
}

// Skips keys the statement does not use, so one shared hash can feed several different statements.
void Query::bindUsed(const QHash<QString, QVariant>& values)
{
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (m_impl->named.names.contains(it.key().toUpper()))
            bind(it.key(), it.value());
    }
}

const QStringList& Query::paramNames() const
{
    return m_impl->named.names;
}

void Query::clearBindings()
{
    m_bindings.clear();
}

// Expands the bindings into marker order: for names ID, X, ID the result holds ID's value twice.
// It throws at the first marker that has no value.
QVector<QVariant> Query::boundValues() const
{
    QVector<QVariant> values;
    for (const QString& name : m_impl->named.names) {
        const auto it = m_bindings.constFind(name);
        if (it == m_bindings.cend())
            throw DbError(DbError::Category::Usage,
                          QStringLiteral(":%1 parametresine değer verilmedi.").arg(name), m_sql);
        values << it.value();
    }
    return values;
}

namespace {

// Builds the input message: each marker gets the type of the value bound to it,
// and the engine converts to the column's own type.
class InputMessage
{
public:
    // Starts from the statement's declared input metadata and rewrites each parameter's type to
    // match its QVariant; null values and blob parameters keep the declared type. A second pass
    // then fills a buffer at the offsets of the rebuilt metadata.
    InputMessage(ThrowStatusWrapper* status, IStatement* stmt, IAttachment* att, ITransaction* tra,
                 const QVector<QVariant>& values)
    {
        Released<IMessageMetadata> declared(stmt->getInputMetadata(status));
        const unsigned n = declared->getCount(status);
        // A statement without markers uses the declared metadata as it is, and its buffer stays
        // empty, so buffer() returns null.
        if (n == 0) {
            m_meta.reset(declared.take());
            return;
        }
        Released<IMetadataBuilder> builder(declared->getBuilder(status));
        // The builder keeps a field's old length when its type changes, so every
        // field gets its length set along with its type.
        std::vector<QByteArray> texts(n);
        for (unsigned i = 0; i < n; ++i) {
            const QVariant& v = values[i];
            const unsigned declaredType = declared->getType(status, i) & ~1u;
            // A null value keeps its declared type; the second pass only sets its null indicator.
            if (v.isNull() || !v.isValid())
                continue;
            if (declaredType == SQL_BLOB)
                continue;  // written as a blob below
            switch (v.typeId()) {
            case QMetaType::Bool:
                // A bool for a BOOLEAN marker keeps the declared type; for any other marker it is
                // sent as the integer 0 or 1.
                if (declaredType == SQL_BOOLEAN)
                    break;
                builder->setType(status, i, SQL_INT64 | 1);
                builder->setLength(status, i, sizeof(qint64));
                builder->setScale(status, i, 0);
                break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
                // Every integer width is sent as a nullable 64-bit integer with scale 0.
                builder->setType(status, i, SQL_INT64 | 1);
                builder->setLength(status, i, sizeof(qint64));
                builder->setScale(status, i, 0);
                break;
            case QMetaType::QDate:
                builder->setType(status, i, SQL_TYPE_DATE | 1);
                builder->setLength(status, i, sizeof(ISC_DATE));
                break;
            case QMetaType::QTime:
                builder->setType(status, i, SQL_TYPE_TIME | 1);
                builder->setLength(status, i, sizeof(ISC_TIME));
                break;
            case QMetaType::QDateTime:
                builder->setType(status, i, SQL_TIMESTAMP | 1);
                builder->setLength(status, i, sizeof(ISC_TIMESTAMP));
                break;
            default:
                if (v.typeId() == qMetaTypeId<Decimal>()) {
                    // A Decimal is sent as its mantissa with its scale negated: mantissa 1250 with
                    // scale 2 goes as INT64 1250 with scale -2, which the engine reads as 12.50.
                    builder->setType(status, i, SQL_INT64 | 1);
                    builder->setLength(status, i, sizeof(qint64));
                    builder->setScale(status, i, -v.value<Decimal>().scale());
                } else {
                    // Any other value goes as VARCHAR: a QByteArray with the binary character set,
                    // anything else as the UTF-8 text of toString().
                    const bool binary = v.typeId() == QMetaType::QByteArray;
                    texts[i] = binary ? v.toByteArray() : v.toString().toUtf8();
                    builder->setType(status, i, SQL_VARYING | 1);
                    builder->setCharSet(status, i, binary ? kOctets : kUtf8);
                    // The length is never below 1, so an empty string still gets a one-byte field
                    // whose stored length is 0.
                    builder->setLength(status, i, std::max<unsigned>(1, texts[i].size()));
                }
            }
        }
        m_meta.reset(builder->getMetadata(status));

        // Offsets come from the rebuilt metadata, whose layout follows the types chosen in the
        // first pass.
        m_buffer.assign(m_meta->getMessageLength(status), 0);
        for (unsigned i = 0; i < n; ++i) {
            const QVariant& v = values[i];
            unsigned char* p = m_buffer.data() + m_meta->getOffset(status, i);
            // Each parameter has a short null indicator: -1 means NULL and 0 means a value
            // follows.
            auto* nullFlag = reinterpret_cast<short*>(m_buffer.data() + m_meta->getNullOffset(status, i));
            if (v.isNull() || !v.isValid()) {
                *nullFlag = -1;
                continue;
            }
            *nullFlag = 0;
            const unsigned type = m_meta->getType(status, i) & ~1u;
            IUtil* util = Engine::util();
            switch (type) {
            case SQL_BOOLEAN:
                *p = v.toBool() ? 1 : 0;
                break;
            case SQL_INT64:
                if (v.typeId() == qMetaTypeId<Decimal>())
                    writeAs<qint64>(p, v.value<Decimal>().mantissa());
                else if (v.typeId() == QMetaType::Bool)
                    writeAs<qint64>(p, v.toBool() ? 1 : 0);
                else
                    writeAs<qint64>(p, v.toLongLong());
                break;
            case SQL_TYPE_DATE: {
                const QDate d = v.toDate();
                writeAs<ISC_DATE>(p, util->encodeDate(d.year(), d.month(), d.day()));
                break;
            }
            case SQL_TYPE_TIME: {
                const QTime t = v.toTime();
                // Firebird time fractions count ten-thousandths of a second, so milliseconds are
                // multiplied by 10: 250 ms becomes 2500.
                writeAs<ISC_TIME>(p, util->encodeTime(t.hour(), t.minute(), t.second(), t.msec() * 10));
                break;
            }
            case SQL_TIMESTAMP: {
                const QDateTime dt = v.toDateTime();
                ISC_TIMESTAMP ts;
                ts.timestamp_date = util->encodeDate(dt.date().year(), dt.date().month(), dt.date().day());
                ts.timestamp_time = util->encodeTime(dt.time().hour(), dt.time().minute(), dt.time().second(),
                                                     dt.time().msec() * 10);
                writeAs<ISC_TIMESTAMP>(p, ts);
                break;
            }
            case SQL_VARYING:
                // A VARYING field is a 2-byte length followed by the bytes; the field was sized in
                // the first pass to hold exactly texts[i].
                writeAs<quint16>(p, static_cast<quint16>(texts[i].size()));
                std::memcpy(p + 2, texts[i].constData(), texts[i].size());
                break;
            case SQL_BLOB: {
                // The blob is written in 32768-byte segments, so 70000 bytes go as 32768, 32768
                // and 4464; its id then fills the message field.
                const QByteArray bytes = v.typeId() == QMetaType::QByteArray ? v.toByteArray()
                                                                              : v.toString().toUtf8();
                ISC_QUAD id;
                // The blob is created in the statement's own transaction. If a segment write
                // throws, the guard cancels it.
                BlobGuard blob(att->createBlob(status, tra, &id, 0, nullptr));
                for (qsizetype off = 0; off < bytes.size(); off += 32768) {
                    const qsizetype len = std::min<qsizetype>(32768, bytes.size() - off);
                    blob->putSegment(status, static_cast<unsigned>(len), bytes.constData() + off);
                }
                blob.close(status);
                writeAs<ISC_QUAD>(p, id);
                break;
            }
            default:
                throw DbError::usage(QStringLiteral("Unsupported parameter type"));
            }
        }
    }

    IMessageMetadata* meta() const { return m_meta.get(); }
    unsigned char* buffer() { return m_buffer.empty() ? nullptr : m_buffer.data(); }

private:
    Released<IMessageMetadata> m_meta;
    std::vector<unsigned char> m_buffer;
};

// Reads column i of a row already in the output buffer. A set null indicator gives an invalid
// QVariant. Blob columns are read through the attachment and transaction.
QVariant decodeColumn(ThrowStatusWrapper* status, IMessageMetadata* meta, unsigned i,
                      const unsigned char* buffer, IAttachment* att, ITransaction* tra)
{
    if (*reinterpret_cast<const short*>(buffer + meta->getNullOffset(status, i)))
        return {};
    const unsigned char* p = buffer + meta->getOffset(status, i);
    const unsigned type = meta->getType(status, i) & ~1u;
    const int scale = meta->getScale(status, i);
    IUtil* util = Engine::util();
    // Scaled integers become Decimal: SQL_LONG 1250 with scale -2 gives mantissa 1250, scale 2,
    // that is 12.50. Unscaled integers become qlonglong.
    auto integer = [&](qint64 v) -> QVariant {
        if (scale < 0)
            return QVariant::fromValue(Decimal(v, -scale));
        return QVariant::fromValue<qlonglong>(v);
    };
    switch (type) {
    case SQL_SHORT:
        return integer(readAs<qint16>(p));
    case SQL_LONG:
        return integer(readAs<qint32>(p));
    case SQL_INT64:
        return integer(readAs<qint64>(p));
    case SQL_FLOAT:
        return static_cast<double>(readAs<float>(p));
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return readAs<double>(p);
    case SQL_BOOLEAN:
        return *p != 0;
    case SQL_TEXT: {
        // The length is in bytes, and CHAR columns fill all of it, so a UTF-8 CHAR(10) passes 40
        // bytes and its padding is trimmed below.
        const unsigned len = meta->getLength(status, i);
        // Binary text is read as Latin-1, one character per byte.
        QString s = meta->getCharSet(status, i) == kOctets
                        ? QString::fromLatin1(reinterpret_cast<const char*>(p), len)
                        : QString::fromUtf8(reinterpret_cast<const char*>(p), len);
        // Fixed-length text comes padded with spaces.
        int end = s.size();
        while (end > 0 && s[end - 1] == QLatin1Char(' '))
            --end;
        s.truncate(end);
        return s;
    }
    case SQL_VARYING: {
        // The first two bytes give the length actually used; the rest of the field is ignored.
        const quint16 len = readAs<quint16>(p);
        const char* data = reinterpret_cast<const char*>(p + 2);
        return meta->getCharSet(status, i) == kOctets ? QString::fromLatin1(data, len)
                                                     : QString::fromUtf8(data, len);
    }
    case SQL_TYPE_DATE: {
        unsigned y, m, d;
        util->decodeDate(readAs<ISC_DATE>(p), &y, &m, &d);
        return QDate(int(y), int(m), int(d));
    }
    case SQL_TYPE_TIME: {
        unsigned h, mi, s, frac;
        util->decodeTime(readAs<ISC_TIME>(p), &h, &mi, &s, &frac);
        // frac counts ten-thousandths of a second; dividing by 10 gives milliseconds, so 2500
        // becomes 250.
        return QTime(int(h), int(mi), int(s), int(frac / 10));
    }
    case SQL_TIMESTAMP: {
        const auto ts = readAs<ISC_TIMESTAMP>(p);
        unsigned y, m, d, h, mi, s, frac;
        util->decodeDate(ts.timestamp_date, &y, &m, &d);
        util->decodeTime(ts.timestamp_time, &h, &mi, &s, &frac);
        return QDateTime(QDate(int(y), int(m), int(d)), QTime(int(h), int(mi), int(s), int(frac / 10)));
    }
    case SQL_BLOB: {
        ISC_QUAD id = readAs<ISC_QUAD>(p);
        BlobGuard blob(att->openBlob(status, tra, &id, 0, nullptr));
        QByteArray bytes;
        char chunk[32768];
        for (;;) {
            unsigned got = 0;
            // RESULT_SEGMENT means the chunk filled before the segment ended; its bytes are kept
            // and reading goes on. Any other result, such as end of data, stops the loop.
            const int rc = blob->getSegment(status, sizeof chunk, chunk, &got);
            if (rc == IStatus::RESULT_OK || rc == IStatus::RESULT_SEGMENT)
                bytes.append(chunk, got);
            else
                break;
        }
        blob.close(status);
        // Subtype 1 is text and is decoded as UTF-8; other blobs come back as raw bytes.
        if (meta->getSubType(status, i) == 1)
            return QString::fromUtf8(bytes);
        return bytes;
    }
    default:
        return {};
    }
}

} // namespace

void Query::execute()
{
    // Prepares if needed and closes any earlier cursor. Every marker's value is resolved before
    // the statement is counted, so a missing value throws before anything reaches the engine.
    prepare();
    Impl& d = *m_impl;
    d.closeCursor();
    m_affected = 0;
    const QVector<QVariant> values = boundValues();
    m_db->countStatement();
    try {
        ITransaction* tra = m_tr->handle();
        InputMessage in(&d.status, d.stmt, m_db->attachment(), tra, values);
        // A non-select statement with output columns, such as INSERT ... RETURNING or EXECUTE
        // PROCEDURE, returns one row straight into the output buffer.
        const bool hasOutput = !d.fields.isEmpty() && d.statementType != isc_info_sql_stmt_select
                               && d.statementType != isc_info_sql_stmt_select_for_upd;
        if (d.statementType == isc_info_sql_stmt_select || d.statementType == isc_info_sql_stmt_select_for_upd) {
            // A select run for its effect: read nothing.
            CursorGuard rs(d.stmt->openCursor(&d.status, tra, in.meta(), in.buffer(), d.outMeta, 0));
            rs.close(&d.status);
            return;
        }
        d.stmt->execute(&d.status, tra, in.meta(), in.buffer(), hasOutput ? d.outMeta : nullptr,
                        hasOutput ? d.outBuffer.data() : nullptr);
        m_affected = d.stmt->getAffectedRecords(&d.status);
        m_row.clear();
        // The row is decoded while the transaction is still in hand, since blob columns are read
        // through it.
        if (hasOutput) {
            for (int i = 0; i < d.fields.size(); ++i)
                m_row << decodeColumn(&d.status, d.outMeta, i, d.outBuffer.data(), m_db->attachment(), tra);
        }
    } catch (const FbException& e) {
        Engine::raise(e, m_sql);
    }
}

void Query::open()
{
    // The cursor stays open until next() runs out of rows, or until close(), a new open or
    // execute, or the transaction's aboutToEnd.
    prepare();
    Impl& d = *m_impl;
    d.closeCursor();
    m_row.clear();
    const QVector<QVariant> values = boundValues();
    m_db->countStatement();
    try {
        ITransaction* tra = m_tr->handle();
        InputMessage in(&d.status, d.stmt, m_db->attachment(), tra, values);
        d.cursor = d.stmt->openCursor(&d.status, tra, in.meta(), in.buffer(), d.outMeta, 0);
    } catch (const FbException& e) {
        Engine::raise(e, m_sql);
    }
}

bool Query::next()
{
    Impl& d = *m_impl;
    if (!d.cursor)
        return false;
    try {
        // Any result other than RESULT_OK, such as RESULT_NO_DATA at the end, closes the cursor
        // and empties m_row, so isOpen() turns false.
        if (d.cursor->fetchNext(&d.status, d.outBuffer.data()) != IStatus::RESULT_OK) {
            d.closeCursor();
            m_row.clear();
            return false;
        }
        m_db->countRow();
        m_row.resize(d.fields.size());
        for (int i = 0; i < d.fields.size(); ++i)
            m_row[i] = decodeColumn(&d.status, d.outMeta, i, d.outBuffer.data(), m_db->attachment(), m_tr->handle());
        return true;
    } catch (const FbException& e) {
        // The cursor is closed before throwing, so a failed fetch does not leave it open.
        d.closeCursor();
        Engine::raise(e, m_sql);
    }
}

bool Query::isOpen() const
{
    return m_impl->cursor != nullptr;
}

void Query::close()
{
    m_impl->closeCursor();
}

int Query::fieldCount()
{
    prepare();
    return m_impl->fields.size();
}

const QVector<FieldInfo>& Query::fields()
{
    prepare();
    return m_impl->fields;
}

int Query::fieldIndex(const QString& name) const
{
    // prepare() builds the column map, so a lookup works before the query runs; a bad statement
    // makes it throw here.
    const_cast<Query*>(this)->prepare();
    return m_impl->fieldIndex.value(name.toUpper(), -1);
}

QVariant Query::value(int index) const
{
    // An index out of range, or a read before any row, gives an invalid QVariant.
    return index >= 0 && index < m_row.size() ? m_row[index] : QVariant();
}

QVariant Query::value(const QString& name) const
{
    const int i = fieldIndex(name);
    // An unknown name throws instead of returning a null value, so a misspelled column is not
    // mistaken for NULL.
    if (i < 0)
        throw DbError::usage(QStringLiteral("Unknown field: ") + name);
    return value(i);
}

// A one-shot statement: every key of params must be a marker of sql, because bindAll throws
// otherwise.
void Query::exec(Database* db, Transaction* tr, const QString& sql, const QHash<QString, QVariant>& params)
{
    Query q(db, tr, sql);
    q.bindAll(params);
    q.execute();
}

QVariant Query::scalar(Database* db, Transaction* tr, const QString& sql, const QHash<QString, QVariant>& params)
{
    Query q(db, tr, sql);
    q.bindAll(params);
    q.open();
    // Returns only the first column of the first row; no row gives an invalid QVariant. The cursor
    // is closed when q is destroyed.
    return q.next() ? q.value(0) : QVariant();
}

} // namespace kesif::db
