/*
 * Writes a one-stream compound file front to back: header, stream data with zero padding, one
 * directory sector, the allocation table, then the DIFAT sectors if it needs them. Sector numbers
 * start after the header, so the stream begins at sector 0 and the place of everything behind it
 * follows from its length. The layout must be settled before the first byte goes out, because the
 * header already names it and the output is not sought back.
 */
#include "export/compound_file.h"

#include <QtEndian>
#include <algorithm>

namespace lb {

namespace {

constexpr qint64 SectorSize = 512;
constexpr quint32 FreeSector = 0xFFFFFFFF;
constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 FatSector = 0xFFFFFFFD;
constexpr quint32 DifatSector = 0xFFFFFFFC;
constexpr quint32 NoStream = 0xFFFFFFFF;
constexpr qint64 MiniStreamCutoff = 4096;
constexpr qint64 HeaderDifatSlots = 109;
constexpr qint64 EntriesPerSector = SectorSize / 4;

void put16(QByteArray &b, qsizetype at, quint16 v)
{
    qToLittleEndian(v, b.data() + at);
}
void put32(QByteArray &b, qsizetype at, quint32 v)
{
    qToLittleEndian(v, b.data() + at);
}

qint64 sectorsFor(qint64 bytes)
{
    return (bytes + SectorSize - 1) / SectorSize;
}

QByteArray directoryEntry(const QString &name, quint8 type, quint32 child, quint32 start, quint32 size)
{
    QByteArray e(128, '\0');
    for (int i = 0; i < name.size(); ++i)
        put16(e, 2 * i, name[i].unicode());
    // The length is in bytes and counts the terminating zero: "Root Entry" gives 22. A name may
    // have at most 31 UTF-16 units, as the field ends at byte 64.
    put16(e, 64, name.isEmpty() ? 0 : quint16(2 * (name.size() + 1)));
    e[66] = char(type);
    e[67] = 1; // black
    put32(e, 68, NoStream);
    put32(e, 72, NoStream);
    put32(e, 76, child);
    put32(e, 116, start);
    put32(e, 120, size);
    return e;
}

} // namespace

CompoundFileResult writeCompoundFile(QIODevice &out, const QString &streamName, const QByteArray &head, QIODevice &tail)
{
    const qint64 dataSize = head.size() + tail.size();
    if (dataSize > 0x7FFFFFFF)
        return CompoundFileResult::TooLarge;
    // The directory records this padded length, so the added zeros count as part of the stream.
    const qint64 streamSize = std::max(dataSize, MiniStreamCutoff);
    const qint64 streamSectors = sectorsFor(streamSize);
    // The allocation table describes every sector, its own and the DIFAT's included.
    qint64 fatSectors = 1, difatSectors = 0;
    // The table must also cover its own sectors, so the counts are recomputed until they stop
    // changing. A 100,000-byte stream takes 196 sectors; with the directory and one table sector
    // that is 198, more than 128 entries, so two are needed; 199 still fits in two and the loop
    // ends.
    for (;;) {
        const qint64 total = streamSectors + 1 + fatSectors + difatSectors;
        const qint64 needFat = (total + EntriesPerSector - 1) / EntriesPerSector;
        // The header lists 109 table sectors; each DIFAT sector lists 127 more and keeps its last
        // slot for the link to the next. So 110 to 236 table sectors need one, 237 need two.
        const qint64 needDifat =
            needFat > HeaderDifatSlots ? (needFat - HeaderDifatSlots + EntriesPerSector - 2) / (EntriesPerSector - 1) : 0;
        if (needFat == fatSectors && needDifat == difatSectors)
            break;
        fatSectors = needFat;
        difatSectors = needDifat;
    }
    const quint32 directorySector = quint32(streamSectors);
    const quint32 firstFat = directorySector + 1;
    const quint32 firstDifat = firstFat + quint32(fatSectors);

    QByteArray header(SectorSize, '\0');
    const char signature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    std::copy(signature, signature + 8, header.begin());
    put16(header, 24, 0x003E);
    put16(header, 26, 0x0003);
    put16(header, 28, 0xFFFE);
    put16(header, 30, 9); // 512-byte sectors
    put16(header, 32, 6); // 64-byte mini sectors
    put32(header, 44, quint32(fatSectors));
    put32(header, 48, directorySector);
    put32(header, 56, quint32(MiniStreamCutoff));
    put32(header, 60, EndOfChain);
    put32(header, 68, difatSectors ? firstDifat : EndOfChain);
    put32(header, 72, quint32(difatSectors));
    for (qint64 i = 0; i < HeaderDifatSlots; ++i)
        put32(header, 76 + 4 * i, i < fatSectors ? firstFat + quint32(i) : FreeSector);

    QByteArray directory;
    directory += directoryEntry(QStringLiteral("Root Entry"), 5, 1, EndOfChain, 0);
    directory += directoryEntry(streamName, 2, NoStream, 0, quint32(streamSize));
    // Unused entries fill the directory to four times 128 bytes, exactly one sector.
    directory += directoryEntry(QString(), 0, NoStream, 0, 0);
    directory += directoryEntry(QString(), 0, NoStream, 0, 0);

    // Filling with 0xFF marks every entry as FreeSector, so those past the last used sector need
    // no further work.
    QByteArray fat(fatSectors * SectorSize, '\xFF');
    for (qint64 s = 0; s < streamSectors; ++s)
        put32(fat, 4 * s, s + 1 < streamSectors ? quint32(s + 1) : EndOfChain);
    put32(fat, 4 * directorySector, EndOfChain);
    for (qint64 i = 0; i < fatSectors; ++i)
        put32(fat, 4 * (firstFat + i), FatSector);
    for (qint64 i = 0; i < difatSectors; ++i)
        put32(fat, 4 * (firstDifat + i), DifatSector);

    QByteArray difat(difatSectors * SectorSize, '\xFF');
    for (qint64 i = HeaderDifatSlots; i < fatSectors; ++i) {
        const qint64 k = i - HeaderDifatSlots;
        // Table sector 236 gives k = 127, which lands in slot 0 of the second DIFAT sector and
        // leaves slot 127 of the first for its link.
        put32(difat, (k / (EntriesPerSector - 1)) * SectorSize + 4 * (k % (EntriesPerSector - 1)), firstFat + quint32(i));
    }
    for (qint64 d = 0; d < difatSectors; ++d)
        put32(difat, d * SectorSize + SectorSize - 4, d + 1 < difatSectors ? firstDifat + quint32(d + 1) : EndOfChain);

    auto write = [&out](const char *data, qint64 size) { return out.write(data, size) == size; };
    bool ok = write(header.constData(), header.size()) && write(head.constData(), head.size());
    if (ok && !tail.seek(0))
        return CompoundFileResult::ReadFailed;
    QByteArray chunk;
    while (ok && !tail.atEnd()) {
        chunk = tail.read(1 << 20);
        // An empty read before the end counts as a failure; otherwise the loop would never finish.
        if (chunk.isEmpty())
            return CompoundFileResult::ReadFailed;
        ok = write(chunk.constData(), chunk.size());
    }
    // Computed from the size taken at the start, so the tail must not change length during the
    // call.
    const QByteArray padding(streamSectors * SectorSize - dataSize, '\0');
    ok = ok && write(padding.constData(), padding.size()) && write(directory.constData(), directory.size())
         && write(fat.constData(), fat.size()) && write(difat.constData(), difat.size());
    return ok ? CompoundFileResult::Written : CompoundFileResult::WriteFailed;
}

} // namespace lb
