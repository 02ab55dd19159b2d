#include "tools/sorvel/files/sound_file_open.h"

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

} // namespace

SNDFILE* openSoundFile(const std::string& path, int mode, SF_INFO& info, std::string& failure) {
    // libsndfile words a missing or unreadable file as "System error : ...".
    if (mode == SFM_READ && path != "-" && access(path.c_str(), R_OK) != 0) {
        failure = std::strerror(errno);
        return nullptr;
    }
    const std::lock_guard<std::mutex> lock(openingTurn());
    SNDFILE* file = sf_open(path.c_str(), mode, &info);
    if (file == nullptr)
        failure = sf_strerror(nullptr);
    return file;
}

SNDFILE* openSoundDescriptor(int descriptor, int mode, SF_INFO& info, std::string& failure) {
    const std::lock_guard<std::mutex> lock(openingTurn());
    SNDFILE* file = sf_open_fd(descriptor, mode, &info, SF_FALSE);
    if (file == nullptr)
        failure = sf_strerror(nullptr);
    return file;
}

} // namespace sorvel::cli
