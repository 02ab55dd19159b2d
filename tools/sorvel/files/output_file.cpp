/*
 * Writes one output so that an existing regular file is replaced only by a finished one. The
 * constructor resolves the destination, open() yields a descriptor, write() fills it, and commit()
 * closes it and renames any temporary file over the destination; the calls must come in that
 * order. Without a successful commit() the destructor removes the temporary file, while bytes
 * written in place stay.
 */
#include "tools/sorvel/files/output_file.h"

#include "tools/sorvel/command_line/command_error.h"
#include "tools/sorvel/files/pending_temporaries.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace sorvel::cli {
namespace {

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

OutputFile::OutputFile(const std::string& outputPath, bool force)
    : outputPath_(outputPath), target_(resolveOutputTarget(outputPath, force)) {}

OutputFile::~OutputFile() {
    if (descriptor_ >= 0)
        close(descriptor_);
    if (temporary_ != nullptr && !committed_) {
        // Copied first, because unlink() still needs the name after forget().
        const std::string path = temporary_->path();
        temporary_->forget();
        unlink(path.c_str());
    }
}

int OutputFile::open() {
    if (target_.kind == OutputTarget::Kind::StandardOutput) {
        // A duplicate numbered 3 or higher, so that commit() can close it and see the error while
        // descriptor 1 stays open.
        descriptor_ = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
        if (descriptor_ < 0)
            throw CommandError("cannot write to standard output: " +
                               std::string(std::strerror(errno)));
        return descriptor_;
    }
    if (target_.kind == OutputTarget::Kind::InPlace) {
        descriptor_ = ::open(target_.path.c_str(), O_WRONLY | O_CLOEXEC);
        if (descriptor_ < 0)
            throw CommandError("cannot write '" + outputPath_ + "': " + std::strerror(errno));
        return descriptor_;
    }
    // A short hidden name in the destination's folder: the destination's own
    // name may already be as long as a name can be.
    const std::string folder = folderOf(target_.path);
    // The same folder also keeps both names on one filesystem, which rename() in commit() needs.
    temporary_ = std::make_unique<PendingTemporary>(folder);
    descriptor_ = temporary_->create();
    if (descriptor_ < 0)
        throw CommandError("cannot write '" + outputPath_ + "': cannot create a file in '" +
                           folder + "': " + std::strerror(errno));
    if (target_.kind == OutputTarget::Kind::ReplaceFile) {
        if (fchown(descriptor_, target_.owner, target_.group) != 0) {
            // Only root may give a file away; the user's own file stays theirs anyway.
        }
        // Comes after fchown(), which can clear the set-user-ID and set-group-ID bits.
        fchmod(descriptor_, target_.mode);
    } else {
        // umask() can be read only by setting it, so the old mask goes straight back. A mask of
        // 022 gives 0666 & ~022 = 0644.
        const mode_t mask = umask(0); // mkstemp creates 0600; give the result the usual mode
        umask(mask);
        fchmod(descriptor_, 0666 & ~mask);
    }
    return descriptor_;
}

void OutputFile::write(const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    // One call may take less than it is given: if 4096 of 10000 bytes go out, the next starts at
    // byte 4096.
    for (size_t done = 0; done < size;) {
        const ssize_t wrote = ::write(descriptor_, bytes + done, size - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            throw CommandError("cannot write '" + outputPath_ +
                               "': " + std::strerror(wrote < 0 ? errno : ENOSPC));
        done += size_t(wrote);
    }
}

void OutputFile::commit() {
    const int descriptor = descriptor_;
    // Cleared before close(), so that the destructor does not close the same number again when
    // close() fails.
    descriptor_ = -1;
    if (close(descriptor) != 0)
        throw CommandError("cannot write '" + outputPath_ + "': " + std::strerror(errno));
    if (temporary_ == nullptr) {
        committed_ = true;
        return;
    }
    // On failure committed_ is still false, so the destructor removes the temporary file and the
    // destination stays as it was.
    if (std::rename(temporary_->path(), target_.path.c_str()) != 0)
        throw CommandError("cannot create '" + outputPath_ + "': " + std::strerror(errno));
    committed_ = true;
    temporary_->forget();
}

} // namespace sorvel::cli
