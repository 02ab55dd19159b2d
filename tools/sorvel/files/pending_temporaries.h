// Temporary output files that a signal ending the process must remove: every
// one being written at that moment, also when a batch writes many at once.
// The handler only reads fixed slots and calls unlink, so it allocates nothing.
#pragma once

#include <string>

namespace sorvel::cli {

inline constexpr int kMostPendingTemporaries = 256;

// One slot, held while its file may exist. Creating it installs the handlers
// (once). create() makes the file with the ending signals blocked, so a
// signal sees either no file or its whole name, also while other threads of a
// batch are creating theirs.
class PendingTemporary {
public:
    // `folder` + "/.sorvel-XXXXXX" is created with mkstemp; the descriptor is
    // returned by create(). Throws CommandError when every slot is taken.
    explicit PendingTemporary(const std::string& folder);
    ~PendingTemporary(); // forgets the name; the file is the caller's to remove
    PendingTemporary(const PendingTemporary&) = delete;
    PendingTemporary& operator=(const PendingTemporary&) = delete;

    int create(); // mkstemp; -1 with errno on failure
    const char* path() const;
    void forget(); // after the file is renamed or removed

private:
    int slot_ = -1;
};

} // namespace sorvel::cli
