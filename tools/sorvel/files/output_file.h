// One file the tool writes, under the rules every output follows (a render,
// a preset, a table, a picture): regular files, also through symbolic links,
// are written to a temporary file beside their final place that replaces them
// only when complete, keeping their permission bits and owner; a read-only
// file is refused unless forced; devices, FIFOs and sockets are written in
// place, as a shell redirection would; "-" is standard output. A temporary
// file is removed on every ending: an error, an exception, an ending signal.
#pragma once

#include "tools/sorvel/files/output_target.h"

#include <memory>
#include <string>

namespace sorvel::cli {

class PendingTemporary;

class OutputFile {
public:
    // Decides where the output goes and refuses what it must (a folder, a
    // read-only file, a missing folder) without creating anything yet.
    OutputFile(const std::string& outputPath, bool force);
    ~OutputFile(); // closes, and removes the temporary file unless committed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    const OutputTarget& target() const { return target_; }
    const std::string& name() const { return outputPath_; } // as the user wrote it

    // Creates the temporary file or opens the target in place and returns
    // the descriptor, which stays this object's. A FIFO waits here for a
    // reader. Throws CommandError.
    int open();
    // Writes all of `size` bytes at the descriptor. Throws CommandError.
    void write(const void* data, size_t size);
    // Closes the descriptor (once a caller's library has finished with it)
    // and moves the temporary file into place. Throws CommandError.
    void commit();

private:
    std::string outputPath_;
    OutputTarget target_;
    std::unique_ptr<PendingTemporary> temporary_; // null when written in place
    int descriptor_ = -1;
    bool committed_ = false;
};

} // namespace sorvel::cli
