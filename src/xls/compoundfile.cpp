/*
 * Builds a version 3 compound file around one stream and saves it in one go. layoutFor fixes where
 * each part lies, in sector numbers counted from the first sector after the header: the stream's
 * sectors first, then one directory sector, then the FAT sectors, then any DIFAT sectors. The
 * header, directory, FAT and DIFAT builders each render their part from that one Layout, so their
 * sector numbers agree. writeCompoundFile writes the parts in the same order those numbers assume.
 */
#include "xls/compoundfile.h"

#include <QSaveFile>
#include <QtEndian>

namespace kesif::xls {

namespace {

constexpr int SectorSize = 512;
constexpr int IdsPerSector = SectorSize / 4;
constexpr int HeaderDifatEntries = 109;
constexpr qint64 MiniStreamCutoff = 4096;

constexpr quint32 FreeSector = 0xFFFFFFFF;
constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 FatSector = 0xFFFFFFFD;
constexpr quint32 DifatSector = 0xFFFFFFFC;
constexpr quint32 NoStream = 0xFFFFFFFF;

void putU16(char* at, quint16 v)
{
    qToLittleEndian(v, at);
}

void putU32(char* at, quint32 v)
{
    qToLittleEndian(v, at);
}

// One 128-byte directory entry.
void putDirectoryEntry(char* at, const QString& name, quint8 type, quint32 child, quint32 start, quint32 size)
{
    // Names are cut to 31 UTF-16 units so the zero terminator still fits in the 64-byte name
    // field; bytes not written stay zero because callers pass zeroed sectors.
    const QString cut = name.left(31);
    for (int i = 0; i < cut.size(); ++i)
        putU16(at + 2 * i, cut.at(i).unicode());
    putU16(at + 64, quint16((cut.size() + 1) * 2));   // length in bytes with the terminating zero
    at[66] = char(type);
    at[67] = 1;                                         // black in the red-black tree
    putU32(at + 68, NoStream);                          // left sibling
    putU32(at + 72, NoStream);                          // right sibling
    putU32(at + 76, child);
    putU32(at + 116, start);
    putU32(at + 120, size);
}

// An unused slot: its type stays zero and all three tree links are NoStream.
void putEmptyDirectoryEntry(char* at)
{
    putU32(at + 68, NoStream);
    putU32(at + 72, NoStream);
    putU32(at + 76, NoStream);
}

struct Layout
{
    quint32 streamSectors = 0;
    quint32 directorySector = 0;
    quint32 fatSectors = 0;
    quint32 difatSectors = 0;
    quint32 firstFatSector() const { return directorySector + 1; }
    quint32 firstDifatSector() const { return firstFatSector() + fatSectors; }
    quint32 totalSectors() const { return firstDifatSector() + difatSectors; }
};

// FAT sectors past the 109 the header lists need DIFAT sectors at 127 each, rounded up, since each
// sector's last slot links to the next: 110 to 236 FAT sectors take one, and 237 take two.
quint32 difatSectorsFor(quint32 fatSectors)
{
    if (fatSectors <= HeaderDifatEntries)
        return 0;
    return (fatSectors - HeaderDifatEntries + IdsPerSector - 2) / (IdsPerSector - 1);
}

Layout layoutFor(qint64 streamSize)
{
    Layout l;
    // For the smallest stream, 4096 bytes, this gives 8 stream sectors, the directory in sector 8,
    // one FAT sector at 9, and 10 sectors in all.
    l.streamSectors = quint32((streamSize + SectorSize - 1) / SectorSize);
    l.directorySector = l.streamSectors;
    // The FAT also maps its own sectors and the DIFAT sectors: grow until it fits.
    l.fatSectors = 1;
    for (;;) {
        l.difatSectors = difatSectorsFor(l.fatSectors);
        // Stops at the first FAT size whose 128 entries per sector cover every sector, including
        // the FAT and DIFAT sectors that size itself adds.
        if (quint64(l.fatSectors) * IdsPerSector >= l.totalSectors())
            break;
        ++l.fatSectors;
    }
    return l;
}

QByteArray headerSector(const Layout& l)
{
    QByteArray h(SectorSize, '\0');
    char* p = h.data();
    static const unsigned char signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    memcpy(p, signature, sizeof signature);
    putU16(p + 24, 0x003E);                // minor version
    putU16(p + 26, 0x0003);                // major version 3: 512-byte sectors
    putU16(p + 28, 0xFFFE);                // little-endian byte order mark
    putU16(p + 30, 9);                     // sector size 2^9
    putU16(p + 32, 6);                     // mini sector size 2^6
    putU32(p + 44, l.fatSectors);
    putU32(p + 48, l.directorySector);
    putU32(p + 56, quint32(MiniStreamCutoff));
    putU32(p + 60, EndOfChain);            // no mini FAT
    putU32(p + 64, 0);
    putU32(p + 68, l.difatSectors ? l.firstDifatSector() : EndOfChain);
    putU32(p + 72, l.difatSectors);
    for (int i = 0; i < HeaderDifatEntries; ++i)
        putU32(p + 76 + 4 * i, quint32(i) < l.fatSectors ? l.firstFatSector() + quint32(i) : FreeSector);
    return h;
}

QByteArray directorySector(const QString& streamName, quint32 streamSize)
{
    QByteArray d(SectorSize, '\0');
    // The root has no mini stream (EndOfChain, size 0) and names entry 1, the stream, as its
    // child; the stream starts at sector 0.
    putDirectoryEntry(d.data(), QStringLiteral("Root Entry"), 5, 1, EndOfChain, 0);
    putDirectoryEntry(d.data() + 128, streamName, 2, NoStream, 0, streamSize);
    putEmptyDirectoryEntry(d.data() + 256);
    putEmptyDirectoryEntry(d.data() + 384);
    return d;
}

QByteArray fatSectors(const Layout& l)
{
    // Every entry not set below reads as FreeSector; the stream's sectors then form one chain 0,
    // 1, ..., n-1.
    QByteArray fat(qsizetype(l.fatSectors) * SectorSize, '\xFF');   // all free
    char* p = fat.data();
    for (quint32 i = 0; i < l.streamSectors; ++i)
        putU32(p + 4 * i, i + 1 < l.streamSectors ? i + 1 : EndOfChain);
    putU32(p + 4 * l.directorySector, EndOfChain);
    for (quint32 i = 0; i < l.fatSectors; ++i)
        putU32(p + 4 * (l.firstFatSector() + i), FatSector);
    for (quint32 i = 0; i < l.difatSectors; ++i)
        putU32(p + 4 * (l.firstDifatSector() + i), DifatSector);
    return fat;
}

// FAT sector numbers past the first 109, 127 to a sector, each sector ending
// with the number of the next DIFAT sector.
QByteArray difatSectors(const Layout& l)
{
    QByteArray difat(qsizetype(l.difatSectors) * SectorSize, '\xFF');
    char* p = difat.data();
    quint32 fat = HeaderDifatEntries;
    for (quint32 s = 0; s < l.difatSectors; ++s) {
        char* sector = p + qsizetype(s) * SectorSize;
        // The fat counter carries over between DIFAT sectors, so each sector continues where the
        // one before stopped, and slots past the last FAT sector stay 0xFF.
        for (int i = 0; i < IdsPerSector - 1 && fat < l.fatSectors; ++i, ++fat)
            putU32(sector + 4 * i, l.firstFatSector() + fat);
        putU32(sector + 4 * (IdsPerSector - 1), s + 1 < l.difatSectors ? l.firstDifatSector() + s + 1 : EndOfChain);
    }
    return difat;
}

} // namespace

bool writeCompoundFile(const QString& path, const QString& streamName, const QByteArray& stream, QString* error)
{
    // The directory states at least the cutoff, so a reader never looks in the mini stream: a
    // 1000-byte stream is stated as 4096 bytes, the other 3096 being the zero padding written
    // after it.
    const qint64 streamSize = std::max<qint64>(stream.size(), MiniStreamCutoff);
    const Layout layout = layoutFor(streamSize);
    // A 5000-byte stream takes 10 sectors, 5120 bytes, so 120 zero bytes follow it.
    const qint64 paddedSize = qint64(layout.streamSectors) * SectorSize;

    QSaveFile file(path);
    bool ok = file.open(QIODevice::WriteOnly);
    // Once a write fails, ok stays false, later parts are not written and commit is skipped, so
    // the file at path is left as it was.
    for (const QByteArray& part : {headerSector(layout), stream, QByteArray(paddedSize - stream.size(), '\0'),
                                   directorySector(streamName, quint32(streamSize)), fatSectors(layout),
                                   difatSectors(layout)}) {
        ok = ok && file.write(part) == part.size();
    }
    ok = ok && file.commit();
    if (!ok && error)
        *error = QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
    return ok;
}

} // namespace kesif::xls
