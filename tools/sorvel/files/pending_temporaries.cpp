#include "tools/sorvel/files/pending_temporaries.h"

#include "tools/sorvel/command_line/command_error.h"

#include <errno.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>

namespace sorvel::cli {
namespace {

// kClaimed: the name is still a template, nothing to remove. kCreating: the
// owning thread is inside mkstemp with the ending signals blocked, so the file
// may appear at any moment. kTaken: the file may exist under `path`.
enum SlotState : int { kFree, kClaimed, kCreating, kTaken };

struct Slot {
    std::atomic<int> state{kFree};
    char path[PATH_MAX];
};
static_assert(std::atomic<int>::is_always_lock_free, "read inside a signal handler");

Slot gSlots[kMostPendingTemporaries];

// Set by the handler before it looks at the slots; a thread about to create a
// file checks it after announcing itself, so that either the handler waits for
// that file or the file is never made.
std::atomic<bool> gEnding{false};
static_assert(std::atomic<bool>::is_always_lock_free, "read inside a signal handler");

// Every signal whose default action ends the process and that a user, a
// closed terminal or a closed pipe sends.
const int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};

sigset_t endingSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signalNumber : kEndingSignals)
        sigaddset(&set, signalNumber);
    return set;
}

// Other threads of a batch keep running while this runs. One inside mkstemp
// holds the ending signals blocked, so it is never the thread running this,
// and waiting for it cannot deadlock.
extern "C" void removePendingTemporaries(int signalNumber) {
    gEnding.store(true);
    for (Slot& slot : gSlots) {
        while (slot.state.load() == kCreating) {
        }
        if (slot.state.load() == kTaken)
            unlink(slot.path); // async-signal-safe
    }
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);
}

void installHandlers() {
    struct sigaction action {};
    action.sa_handler = removePendingTemporaries;
    action.sa_mask = endingSignals(); // one handler at a time per thread
    for (const int signalNumber : kEndingSignals) {
        struct sigaction previous {};
        // A signal the caller ignores (nohup, a shell's background job) stays ignored.
        if (sigaction(signalNumber, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
            continue;
        sigaction(signalNumber, &action, nullptr);
    }
}

} // namespace

PendingTemporary::PendingTemporary(const std::string& folder) {
    static std::once_flag installed;
    std::call_once(installed, installHandlers);
    const std::string name = folder + "/.sorvel-XXXXXX";
    if (name.size() >= PATH_MAX)
        throw CommandError("cannot create a file in '" + folder + "': the name is too long");
    for (int i = 0; i < kMostPendingTemporaries; ++i) {
        int expected = kFree;
        if (!gSlots[i].state.compare_exchange_strong(expected, kClaimed))
            continue;
        std::memcpy(gSlots[i].path, name.c_str(), name.size() + 1);
        slot_ = i;
        return;
    }
    throw CommandError("too many files being written at once");
}

PendingTemporary::~PendingTemporary() {
    forget();
}

int PendingTemporary::create() {
    Slot& slot = gSlots[slot_];
    const sigset_t ending = endingSignals();
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &ending, &previous);
    slot.state.store(kCreating);
    int descriptor = -1;
    if (gEnding.load()) {
        slot.state.store(kClaimed);
        errno = EINTR;
    } else {
        descriptor = mkstemp(slot.path);
        slot.state.store(descriptor >= 0 ? kTaken : kClaimed);
    }
    const int error = errno;
    pthread_sigmask(SIG_SETMASK, &previous, nullptr); // a pending ending signal lands here
    errno = error;
    return descriptor;
}

const char* PendingTemporary::path() const {
    return gSlots[slot_].path;
}

void PendingTemporary::forget() {
    if (slot_ >= 0)
        gSlots[slot_].state.store(kFree);
    slot_ = -1;
}

} // namespace sorvel::cli
