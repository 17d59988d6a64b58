#pragma once

#include "import/table_file.h"

#include <QByteArray>
#include <optional>

namespace lb {

// What the reader process tells the program, frame after frame on a pipe: a kind byte,
// the payload's length (4 bytes, little-endian) and the payload. The program reads them
// as outside input: a frame that breaks these rules is damage.
enum class FrameKind : char {
    Row = 'R',      // the row's line (8 bytes), then each cell as a length (4 bytes) and UTF-8
    Progress = 'P', // the part of the file read, in millionths (4 bytes)
    Refusal = 'E',  // the reader's Chinese text saying why the file cannot be read
    End = 'D',      // every row has been sent
};

struct Frame {
    FrameKind kind = FrameKind::End;
    QByteArray payload;
};

// The largest payload a frame may carry: a row of a shop's list is far smaller.
constexpr qint64 kLargestFrame = 64 << 20;

QByteArray rowFrame(const FileRow &row);
QByteArray progressFrame(double fraction);
QByteArray refusalFrame(const QString &text);
QByteArray endFrame();

// Collects the bytes read from the pipe and gives back whole frames.
class FrameBuffer {
public:
    void append(const char *bytes, qsizetype size) { bytes_.append(bytes, size); }
    // The next whole frame, if one has arrived. Throws ActionError for a frame of an
    // unknown kind or beyond kLargestFrame.
    std::optional<Frame> take();

private:
    QByteArray bytes_;
    qsizetype start_ = 0;
};

// The payloads read back; a malformed one throws ActionError.
FileRow rowOf(const QByteArray &payload);
double fractionOf(const QByteArray &payload);

} // namespace lb
