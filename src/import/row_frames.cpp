/*
 * Packs rows, progress, refusals and the end mark into framed bytes, and unpacks such bytes again.
 * The writing functions build a payload and pass it to one helper that puts the kind byte and
 * length in front. For reading, FrameBuffer gathers bytes as they arrive, take() cuts off one
 * whole frame at a time, and rowOf or fractionOf decodes its payload. Lengths are checked before
 * they are used, and a mismatch throws an ActionError.
 */
#include "import/row_frames.h"

#include "core/action_error.h"
#include "import/read_limits.h"

#include <QtEndian>
#include <algorithm>

namespace lb {
namespace {

constexpr qsizetype kHead = 5; // the kind byte and the length

ActionError malformed()
{
    return ActionError(QStringLiteral("文件无法读取：读取程序送回的数据不完整，没有导入任何数据。"));
}

void appendNumber(QByteArray &bytes, quint32 number)
{
    char le[4];
    qToLittleEndian(number, le);
    bytes.append(le, 4);
}

QByteArray frame(FrameKind kind, const QByteArray &payload)
{
    QByteArray bytes;
    bytes.reserve(kHead + payload.size());
    bytes.append(char(kind));
    appendNumber(bytes, quint32(payload.size()));
    return bytes + payload;
}

bool knownKind(char kind)
{
    return kind == char(FrameKind::Row) || kind == char(FrameKind::Progress) || kind == char(FrameKind::Refusal)
           || kind == char(FrameKind::End);
}

} // namespace

QByteArray rowFrame(const FileRow &row)
{
    QByteArray payload(8, Qt::Uninitialized);
    qToLittleEndian(qint64(row.line), payload.data());
    for (const QString &cell : row.cells) {
        const QByteArray utf8 = cell.toUtf8();
        appendNumber(payload, quint32(utf8.size()));
        payload += utf8;
    }
    return frame(FrameKind::Row, payload);
}

QByteArray progressFrame(double fraction)
{
    QByteArray payload;
    // Clamped first, so the product fits the unsigned number: 0.25 is sent as 250000.
    appendNumber(payload, quint32(std::clamp(fraction, 0.0, 1.0) * 1e6));
    return frame(FrameKind::Progress, payload);
}

QByteArray refusalFrame(const QString &text)
{
    return frame(FrameKind::Refusal, text.toUtf8());
}

QByteArray endFrame()
{
    return frame(FrameKind::End, {});
}

std::optional<Frame> FrameBuffer::take()
{
    const qsizetype available = bytes_.size() - start_;
    if (available < kHead)
        return std::nullopt;
    const char kind = bytes_[start_];
    const quint32 length = qFromLittleEndian<quint32>(bytes_.constData() + start_ + 1);
    // Checked before the payload has arrived, so a wrong length fails now instead of leaving the
    // caller to collect bytes for it.
    if (!knownKind(kind) || length > kLargestFrame)
        throw malformed();
    // Nothing is consumed here: the same head is read again after the next append.
    if (available < kHead + qsizetype(length))
        return std::nullopt;
    Frame frame{FrameKind(kind), bytes_.mid(start_ + kHead, length)};
    start_ += kHead + length;
    // The consumed bytes go once they are most of the buffer, so that a long run of
    // small frames costs no copy per frame.
    if (start_ > (1 << 16) && start_ * 2 > bytes_.size()) {
        bytes_.remove(0, start_);
        start_ = 0;
    }
    return frame;
}

FileRow rowOf(const QByteArray &payload)
{
    if (payload.size() < 8)
        throw malformed();
    FileRow row;
    row.line = qFromLittleEndian<qint64>(payload.constData());
    for (qsizetype at = 8; at < payload.size();) {
        if (payload.size() - at < 4 || row.cells.size() >= kMostColumns)
            throw malformed();
        const quint32 length = qFromLittleEndian<quint32>(payload.constData() + at);
        at += 4;
        // Compared with the bytes left, so a cell cannot reach past the payload's end.
        if (qint64(length) > payload.size() - at)
            throw malformed();
        row.cells << QString::fromUtf8(payload.constData() + at, length);
        at += length;
    }
    return row;
}

double fractionOf(const QByteArray &payload)
{
    if (payload.size() != 4)
        throw malformed();
    return std::clamp(qFromLittleEndian<quint32>(payload.constData()) / 1e6, 0.0, 1.0);
}

} // namespace lb
