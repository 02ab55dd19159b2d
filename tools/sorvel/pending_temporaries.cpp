#include "tools/sorvel/pending_temporaries.h"

#include "tools/sorvel/command_error.h"

#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>

namespace sorvel::cli {
namespace {

enum SlotState : int { kFree, kClaimed, kTaken };

struct Slot {
    std::atomic<int> state{kFree};
    char path[PATH_MAX];
};
static_assert(std::atomic<int>::is_always_lock_free, "read inside a signal handler");

Slot gSlots[kMostPendingTemporaries];

// Every signal whose default action ends the process and that a user, a
// closed terminal or a closed pipe sends.
const int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};

extern "C" void removePendingTemporaries(int signalNumber) {
    for (Slot& slot : gSlots)
        if (slot.state.load() == kTaken)
            unlink(slot.path); // async-signal-safe
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);
}

void installHandlers() {
    struct sigaction action {};
    action.sa_handler = removePendingTemporaries;
    sigemptyset(&action.sa_mask);
    for (const int signalNumber : kEndingSignals)
        sigaddset(&action.sa_mask, signalNumber); // one handler at a time per thread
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
        // The name stays a template until create() fills it in place, which a
        // handler may see half done: it then removes nothing.
        std::memcpy(gSlots[i].path, name.c_str(), name.size() + 1);
        gSlots[i].state.store(kTaken);
        slot_ = i;
        return;
    }
    throw CommandError("too many files being written at once");
}

PendingTemporary::~PendingTemporary() {
    forget();
}

int PendingTemporary::create() {
    return mkstemp(gSlots[slot_].path);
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
