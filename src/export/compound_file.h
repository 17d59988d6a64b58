#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

namespace lb {

// Writes an OLE2 compound document (version 3, 512-byte sectors) holding one stream,
// as .xls files hold their "Workbook": `head` followed by the whole of `tail`
// (read from its start). Streams under 4096 bytes are padded to that size, so that
// the stream always lives in ordinary sectors. On a failure the devices hold the reason.
enum class CompoundFileResult { Written, TooLarge, ReadFailed, WriteFailed };
CompoundFileResult writeCompoundFile(QIODevice &out, const QString &streamName, const QByteArray &head, QIODevice &tail);

} // namespace lb
