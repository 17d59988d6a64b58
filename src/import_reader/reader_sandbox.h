#pragma once

namespace lb {

// The reader process runs a file's parsers on input anyone may have made. Before the
// file is opened: caps on memory, processor time, written bytes and core files, and no
// privileges gained by exec. After it is open: no further files and, where the system
// allows it, a system call filter that leaves reading, writing to the pipe, memory and
// exiting (no network, no new files, no programs). A breach of a cap ends the process.
void limitReader();
void lockReaderDown();

} // namespace lb
