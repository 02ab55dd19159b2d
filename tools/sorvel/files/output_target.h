// Where `sorvel render` puts its output, decided before any work is done.
// Regular files (also through symbolic links, which keep pointing at the new
// file) are written beside their final place and renamed over it when
// complete; devices, FIFOs and sockets are written in place, as a shell
// redirection would; "-" is standard output.
#pragma once

#include <sys/types.h>

#include <string>

namespace sorvel::cli {

struct OutputTarget {
    enum class Kind { NewFile, ReplaceFile, InPlace, StandardOutput };
    Kind kind = Kind::NewFile;
    std::string path;     // the file to create or replace (links followed), or OUT itself
    bool seekable = true; // known false for FIFOs and sockets; devices are asked once open
    mode_t mode = 0;      // ReplaceFile: the permission bits the new file keeps
    uid_t owner = 0;      // ReplaceFile: the owner and group it keeps, where allowed
    gid_t group = 0;
};

// Throws CommandError for a folder, a read-only file (unless `force`), a
// missing folder or a path that cannot be examined.
OutputTarget resolveOutputTarget(const std::string& outputPath, bool force);

} // namespace sorvel::cli
