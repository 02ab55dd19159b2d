/*
 * Opens sound files by path or by descriptor and turns a failed open into a null handle plus a
 * short reason. Both openers share one process-wide lock, held across the open and the reading of
 * its error text, and pass that text through the same rewording. A read by path asks the system
 * about access and folders first.
 */
#include "tools/sorvel/files/sound_file_open.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

namespace sorvel::cli {
namespace {

std::mutex& openingTurn() {
    static std::mutex turn;
    return turn;
}

bool startsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

} // namespace

// Null text counts as empty and gets the general reason. Searching for "nternal error" matches a
// capital or a small first letter. "System error : No such file or directory." comes out as "No
// such file or directory".
std::string plainSoundFileReason(const char* libraryText, int mode) {
    std::string reason = libraryText == nullptr ? "" : libraryText;
    // "System error : No space left on device." is the system's own reason.
    if (startsWith(reason, "System error : "))
        reason.erase(0, std::strlen("System error : "));
    else if (reason.find("SF_INFO struct incomplete") != std::string::npos)
        // What libsndfile says of a header whose sample rate is 0.
        reason = mode == SFM_READ ? "the header declares no usable sample rate or channel count"
                                  : "this sample rate or channel count cannot be stored";
    else if (reason.find("nternal error") != std::string::npos || reason.empty())
        reason = mode == SFM_READ ? "damaged, or a kind of file this tool cannot read"
                                  : "the sound file library could not write it";
    // Erasing the prefix may leave nothing, and back() needs at least one character.
    if (!reason.empty() && reason.back() == '.')
        reason.pop_back();
    return reason;
}

SNDFILE* openSoundFile(const std::string& path, int mode, SF_INFO& info, std::string& failure) {
    // libsndfile words a missing or unreadable file as "System error : ...",
    // and a folder as one it does not recognise.
    if (mode == SFM_READ && path != "-") {
        struct stat status {};
        // "-" skips these checks because libsndfile takes it as standard input, not as a file
        // name.
        if (access(path.c_str(), R_OK) != 0) {
            failure = std::strerror(errno);
            return nullptr;
        }
        if (stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
            failure = "it is a folder";
            return nullptr;
        }
    }
    // Held until return, so sf_strerror(nullptr) below still reads this open's error and not one
    // from another thread.
    const std::lock_guard<std::mutex> lock(openingTurn());
    SNDFILE* file = sf_open(path.c_str(), mode, &info);
    if (file == nullptr)
        failure = plainSoundFileReason(sf_strerror(nullptr), mode);
    return file;
}

SNDFILE* openSoundDescriptor(int descriptor, int mode, SF_INFO& info, std::string& failure) {
    const std::lock_guard<std::mutex> lock(openingTurn());
    SNDFILE* file = sf_open_fd(descriptor, mode, &info, SF_FALSE);
    if (file == nullptr)
        failure = plainSoundFileReason(sf_strerror(nullptr), mode);
    return file;
}

} // namespace sorvel::cli
