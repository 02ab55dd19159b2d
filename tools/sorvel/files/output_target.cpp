/*
 * Decides where an output path leads and how it must be written, without creating or opening
 * anything. Standard output is settled first; then stat() separates a name that does not exist, a
 * folder, a device, FIFO or socket, and a regular file. Links are followed in both file cases, so
 * a later rename acts on the file and leaves the link alone. Refusals are CommandErrors naming a
 * path.
 */
#include "tools/sorvel/files/output_target.h"

#include "tools/sorvel/command_line/command_error.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace sorvel::cli {
namespace {

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Follows a chain of links that ends at a name that does not exist yet, the
// way open(O_CREAT) would, so the new file appears where the last link points.
std::string danglingLinkTarget(const std::string& outputPath) {
    std::string path = outputPath;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        // A name that is missing or is no link ends the chain, so a plain new path comes back
        // unchanged.
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return path;
        char text[PATH_MAX];
        const ssize_t length = readlink(path.c_str(), text, sizeof text - 1);
        if (length < 0)
            throw CommandError("cannot follow the link '" + path + "': " + std::strerror(errno));
        const std::string target(text, size_t(length));
        // A relative link counts from the folder that holds it: "/a/link" pointing to "b/new"
        // gives "/a/b/new".
        path = target[0] == '/' ? target : folderOf(path) + "/" + target;
    }
    throw CommandError("cannot follow the link '" + outputPath + "': too many levels of links");
}

// What a user means by read-only: no write permission for them, or none for
// anyone (root may write such a file, but its owner has said not to).
bool isReadOnly(const std::string& path, const struct stat& info) {
    // For root, access() can succeed on a file of mode 0444; the second test still finds no write
    // bit in it.
    return access(path.c_str(), W_OK) != 0 || (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

void checkFolder(const std::string& path, const std::string& outputPath) {
    const std::string folder = folderOf(path);
    struct stat info {};
    // stat() follows links, so a link to a folder is accepted as the folder.
    if (stat(folder.c_str(), &info) != 0)
        throw CommandError("cannot write '" + outputPath + "': folder '" + folder +
                           "': " + std::strerror(errno));
    if (!S_ISDIR(info.st_mode))
        throw CommandError("cannot write '" + outputPath + "': '" + folder + "' is not a folder");
}

} // namespace

OutputTarget resolveOutputTarget(const std::string& outputPath, bool force) {
    OutputTarget target;
    struct stat info {};
    if (outputPath == "-") {
        target.kind = OutputTarget::Kind::StandardOutput;
        target.path = outputPath;
        // Asks for the position without moving it; this succeeds when output is redirected to a
        // regular file and fails on a pipe.
        target.seekable = lseek(STDOUT_FILENO, 0, SEEK_CUR) >= 0;
        return target;
    }
    if (stat(outputPath.c_str(), &info) != 0) {
        // stat() follows links, so ENOENT also covers a link to a missing name and a missing
        // folder; the two calls below tell these apart. A circle of links gives ELOOP and is
        // refused here.
        if (errno != ENOENT)
            throw CommandError("cannot write '" + outputPath + "': " + std::strerror(errno));
        target.kind = OutputTarget::Kind::NewFile;
        target.path = danglingLinkTarget(outputPath);
        checkFolder(target.path, outputPath);
        return target;
    }
    if (S_ISDIR(info.st_mode))
        throw CommandError("cannot write '" + outputPath + "': it is a folder");
    if (!S_ISREG(info.st_mode)) {
        target.kind = OutputTarget::Kind::InPlace;
        target.path = outputPath;
        // Judged from the file type alone, because opening a FIFO for writing would wait for a
        // reader.
        target.seekable = !S_ISFIFO(info.st_mode) && !S_ISSOCK(info.st_mode);
        return target;
    }
    // Given a null buffer, realpath() allocates the result, which is freed once copied.
    char* resolved = realpath(outputPath.c_str(), nullptr);
    if (resolved == nullptr)
        throw CommandError("cannot write '" + outputPath + "': " + std::strerror(errno));
    target.path = resolved;
    std::free(resolved);
    if (!force && isReadOnly(target.path, info))
        throw CommandError("'" + outputPath + "' is read-only; --force replaces it");
    target.kind = OutputTarget::Kind::ReplaceFile;
    // Drops the file type and keeps the permission, set-ID and sticky bits: 0100644 becomes 0644.
    target.mode = info.st_mode & 07777;
    target.owner = info.st_uid;
    target.group = info.st_gid;
    return target;
}

} // namespace sorvel::cli
