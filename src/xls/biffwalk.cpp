/*
 * Checks whether a worksheet of a workbook in the BIFF record format can be walked record by
 * record. The answer is nothing when the file is not a BIFF8 workbook in a compound file or the
 * sheet cannot be matched by index, an empty string when the sheet's records run cleanly to its
 * closing EOF, and a Turkish problem text when a structure is broken. CompoundFile reads the
 * header and FAT, then follows the directory and sector chains to the workbook stream. walk scans
 * the workbook globals for sheet offsets, then the chosen sheet's records. readHeader must run
 * before workbook, since workbook reads the FAT that readHeader fills.
 */
#include "xls/biffwalk.h"

#include <QList>
#include <QtEndian>

#include <utility>

namespace kesif::xls {

namespace {

constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFree = 0xFFFFFFFF;

// The file's bytes read safely: out of range reads as "no".
struct Bytes
{
    const QByteArray& data;

    bool has(qint64 offset, qint64 count) const
    {
        // Built so no sum can overflow: count is compared with the room left after offset, so
        // offset 10 with count 4 in a 12-byte file fails because 4 > 2.
        return offset >= 0 && count >= 0 && offset <= data.size() && count <= data.size() - offset;
    }
    quint16 u16(qint64 offset) const
    {
        // No bounds check here; callers make sure the bytes exist, through has() or by the size of
        // what they read.
        return qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(data.constData() + offset));
    }
    quint32 u32(qint64 offset) const
    {
        return qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(data.constData() + offset));
    }
};

// Thrown by every broken structure and caught only by walkWorksheet, which returns problem as its
// answer.
struct Failure
{
    QString problem;
};

// The streams of a compound file, as far as the workbook stream needs.
class CompoundFile
{
public:
    explicit CompoundFile(const QByteArray& file) : m_file{file} {}

    // False: not a compound file at all.
    bool readHeader()
    {
        static const char signature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
        if (!m_file.has(0, 512) || !m_file.data.startsWith(QByteArray::fromRawData(signature, 8)))
            return false;
        const quint16 shift = m_file.u16(0x1E);
        const quint16 miniShift = m_file.u16(0x20);
        // Only two sector sizes are accepted: shift 9 gives 512-byte sectors and shift 12 gives
        // 4096; mini sectors are always 64 bytes.
        if ((shift != 9 && shift != 12) || miniShift != 6)
            return false;
        m_sectorSize = 1 << shift;
        m_miniSectorSize = 1 << miniShift;
        m_miniCutoff = m_file.u32(0x38);
        // The header takes the first sector's room, so a 10,240-byte file with 512-byte sectors
        // has (10240 - 512) / 512 = 19 sectors.
        m_sectorCount = (m_file.data.size() - m_sectorSize) / m_sectorSize;
        // The FAT's own sectors: 109 in the header, the rest in DIFAT sectors.
        QList<quint32> fatSectors;
        const quint32 fatCount = m_file.u32(0x2C);
        for (int i = 0; i < 109 && quint32(fatSectors.size()) < fatCount; ++i)
            fatSectors << m_file.u32(0x4C + 4 * i);
        quint32 difat = m_file.u32(0x44);
        // The last entry of each DIFAT sector links to the next one, so a 512-byte DIFAT sector
        // holds 127 FAT sector numbers.
        const int perDifat = m_sectorSize / 4 - 1;
        for (qint64 guard = 0; difat != kEndOfChain && difat != kFree && quint32(fatSectors.size()) < fatCount;
             ++guard) {
            // guard bounds the walk by the sector count, so a DIFAT chain that loops fails instead
            // of running forever.
            if (guard > m_sectorCount || !sectorInFile(difat))
                throw Failure{QStringLiteral("DIFAT zinciri bozuk")};
            const qint64 at = offsetOf(difat);
            for (int i = 0; i < perDifat && quint32(fatSectors.size()) < fatCount; ++i)
                fatSectors << m_file.u32(at + 4 * i);
            difat = m_file.u32(at + 4 * perDifat);
        }
        for (quint32 sector : std::as_const(fatSectors)) {
            if (!sectorInFile(sector))
                throw Failure{QStringLiteral("FAT sektörü dosyanın dışında")};
            const qint64 at = offsetOf(sector);
            // Each FAT sector adds sectorSize / 4 entries, which is 128 for 512-byte sectors.
            for (int i = 0; i < m_sectorSize / 4; ++i)
                m_fat << m_file.u32(at + 4 * i);
        }
        return true;
    }

    // The workbook stream ("Workbook", or "Book" of older files); empty when
    // there is none.
    QByteArray workbook(bool* biff8Name)
    {
        // Directory entries are 128 bytes each, and the loop stops at the last entry that fits
        // whole.
        const QByteArray directory = chain(m_fat, m_file.u32(0x30), m_sectorSize, [this](quint32 s) { return regularSector(s); });
        QByteArray miniStream;
        bool rootRead = false;
        for (qint64 at = 0; at + 128 <= directory.size(); at += 128) {
            const Bytes entry{directory};
            const quint16 nameBytes = entry.u16(at + 0x40);
            const quint8 type = quint8(directory.at(at + 0x42));
            const quint32 start = entry.u32(at + 0x74);
            const quint32 size = entry.u32(at + 0x78);
            // The first entry of type 5 is taken as the root; its chain is the mini stream that
            // small streams live in, trimmed to its size because chains come in whole sectors.
            if (type == 5 && !rootRead) {
                rootRead = true;
                miniStream = chain(m_fat, start, m_sectorSize, [this](quint32 s) { return regularSector(s); });
                miniStream.truncate(size);
                continue;
            }
            if (type != 2 || nameBytes < 2 || nameBytes > 64)
                continue;
            // nameBytes counts the terminating zero, so "Workbook" takes 18 bytes and 18 / 2 - 1 =
            // 8 characters.
            const QString name = QString::fromUtf16(reinterpret_cast<const char16_t*>(directory.constData() + at),
                                                    nameBytes / 2 - 1);
            if (name != QLatin1String("Workbook") && name != QLatin1String("Book"))
                continue;
            *biff8Name = name == QLatin1String("Workbook");
            QByteArray stream;
            // Streams below the cutoff live in 64-byte mini sectors inside the mini stream, so
            // mini sector 3 starts at byte 192 of it.
            if (size < m_miniCutoff) {
                readMiniFat();
                stream = chain(m_miniFat, start, m_miniSectorSize, [&](quint32 s) {
                    const qint64 from = qint64(s) * m_miniSectorSize;
                    if (from + m_miniSectorSize > miniStream.size())
                        throw Failure{QStringLiteral("mini akış zinciri dosyanın dışında")};
                    return miniStream.mid(from, m_miniSectorSize);
                });
            } else {
                stream = chain(m_fat, start, m_sectorSize, [this](quint32 s) { return regularSector(s); });
            }
            if (stream.size() < qint64(size))
                throw Failure{QStringLiteral("çalışma kitabı akışı kısa")};
            // The chain comes back in whole sectors, so a 5,000-byte stream read from 512-byte
            // sectors arrives as 5,120 bytes and is cut back here.
            stream.truncate(size);
            return stream;
        }
        return {};
    }

private:
    bool sectorInFile(quint32 sector) const { return qint64(sector) < m_sectorCount; }
    // Sector 0 starts right after the header sector: at byte 512 with 512-byte sectors, and at
    // byte 4096 with 4096-byte ones.
    qint64 offsetOf(quint32 sector) const { return (qint64(sector) + 1) * m_sectorSize; }
    // A sector's bytes; empty when it lies outside the file.
    QByteArray regularSector(quint32 sector) const
    {
        return sectorInFile(sector) ? m_file.data.mid(offsetOf(sector), m_sectorSize) : QByteArray();
    }

    template<typename Read>
    QByteArray chain(const QList<quint32>& table, quint32 start, int unit, Read read) const
    {
        QByteArray out;
        quint32 sector = start;
        // A step count beyond the table size means the chain loops; a sector number outside the
        // table, or a read of the wrong size, fails as well.
        for (qint64 steps = 0; sector != kEndOfChain; ++steps) {
            if (sector >= quint32(table.size()) || steps > table.size())
                throw Failure{QStringLiteral("sektör zinciri bozuk")};
            const QByteArray part = read(sector);
            if (part.size() != unit)
                throw Failure{QStringLiteral("sektör dosyanın dışında")};
            out += part;
            sector = table.at(sector);
        }
        return out;
    }

    void readMiniFat()
    {
        // The mini FAT is read once, on the first small stream, and kept for later ones.
        if (m_miniFatRead)
            return;
        m_miniFatRead = true;
        const QByteArray table = chain(m_fat, m_file.u32(0x3C), m_sectorSize, [this](quint32 s) { return regularSector(s); });
        const Bytes bytes{table};
        for (qint64 at = 0; at + 4 <= table.size(); at += 4)
            m_miniFat << bytes.u32(at);
    }

    Bytes m_file;
    int m_sectorSize = 512;
    int m_miniSectorSize = 64;
    quint32 m_miniCutoff = 4096;
    qint64 m_sectorCount = 0;
    QList<quint32> m_fat;
    QList<quint32> m_miniFat;
    bool m_miniFatRead = false;
};

constexpr quint16 kBof = 0x0809;
constexpr quint16 kEof = 0x000A;
constexpr quint16 kBoundSheet = 0x0085;
// Larger records are split into CONTINUE records by every writer.
constexpr quint16 kMaxRecord = 8224;

std::optional<QString> walk(const QByteArray& file, int sheetIndex)
{
    CompoundFile compound(file);
    if (!compound.readHeader())
        return std::nullopt;
    bool biff8 = false;
    const QByteArray stream = compound.workbook(&biff8);
    const Bytes wb{stream};
    // The stream must open with a BOF record carrying version word 0x0600; anything else is
    // answered with nothing rather than with a problem.
    if (stream.isEmpty() || !biff8 || !wb.has(0, 8) || wb.u16(0) != kBof || wb.u16(4) != 0x0600)
        return std::nullopt;

    // The workbook globals, up to their EOF: where each sheet starts.
    QList<QPair<quint32, quint8>> sheets;
    qint64 at = 0;
    // The record at `at`: its type and length, which must stay inside the stream.
    auto record = [&wb](qint64 at, const char* ended) {
        if (!wb.has(at, 4))
            throw Failure{QString::fromUtf8(ended)};
        const quint16 length = wb.u16(at + 2);
        if (length > kMaxRecord || !wb.has(at + 4, length))
            throw Failure{QStringLiteral("kayıt akışın dışına taşıyor (konum %1)").arg(at)};
        return std::pair{wb.u16(at), length};
    };
    for (;;) {
        const auto [type, length] = record(at, "çalışma kitabının genel bölümü yarıda kesilmiş");
        if (type == kBoundSheet && length >= 6)
            sheets.append({wb.u32(at + 4), quint8(stream.at(at + 9))});
        at += 4 + length;
        if (type == kEof)
            break;
    }
    // An index outside the listed sheets is not a problem; it simply gives nothing.
    if (sheetIndex < 0 || sheetIndex >= sheets.size())
        return std::nullopt;
    // Every sheet up to and including the chosen one must be of kind 0.
    for (int i = 0; i <= sheetIndex; ++i) {
        if (sheets[i].second != 0)
            return std::nullopt;  // a chart or macro sheet: the indexes may not agree
    }

    at = sheets[sheetIndex].first;
    if (!wb.has(at, 4) || wb.u16(at) != kBof)
        throw Failure{QStringLiteral("sayfanın başlangıcı bildirilen yerde değil")};
    // The sheet's own BOF brings depth to 1, and an embedded chart's BOF takes it to 2 and its EOF
    // back to 1, so only the sheet's EOF reaches 0.
    int depth = 0;
    for (;;) {
        const auto [type, length] = record(at, "sayfanın sonu bulunamadı");
        // Charts inside the sheet have a BOF and EOF of their own.
        if (type == kBof)
            ++depth;
        else if (type == kEof && --depth == 0)
            break;
        // Each record moves at forward by at least 4 bytes, and record() throws once at leaves the
        // stream, so the loop always ends.
        at += 4 + length;
    }
    // An empty string, unlike nothing, means the sheet was walked to its end without a problem.
    return QString();
}

} // namespace

std::optional<QString> walkWorksheet(const QByteArray& file, int sheetIndex)
{
    // Only Failure is caught, so the answer tells a broken file (its problem text) apart from one
    // that is not a usable workbook (nothing).
    try {
        return walk(file, sheetIndex);
    } catch (const Failure& failure) {
        return failure.problem;
    }
}

} // namespace kesif::xls
