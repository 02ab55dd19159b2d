// Opening sound files safely from several threads at once (a batch).
// libsndfile reports why an open failed through one process-wide error and
// log buffer, which concurrent failing opens would write at the same time and
// whose text another thread could overwrite before it is read.
#pragma once

#include <sndfile.h>

#include <string>

namespace sorvel::cli {

// libsndfile's reason for a failure in the tool's words: without its
// "System error : " prefix or the full stop, and with its internal errors
// said plainly. `mode` is SFM_READ or SFM_WRITE.
std::string plainSoundFileReason(const char* libraryText, int mode);

// sf_open; null with `failure` set to libsndfile's reason when it fails.
SNDFILE* openSoundFile(const std::string& path, int mode, SF_INFO& info, std::string& failure);

// sf_open_fd; the descriptor stays the caller's to close. Null with
// `failure` set when it fails.
SNDFILE* openSoundDescriptor(int descriptor, int mode, SF_INFO& info, std::string& failure);

} // namespace sorvel::cli
