/*
 * Chooses an output format from a table and the libsndfile container that can hold the audio. A
 * format name given by the caller wins; otherwise the path's extension decides, and a path without
 * one gets the first entry. The container is settled afterwards from the number of data bytes,
 * since 32-bit sizes may not be enough. Unknown names, unknown extensions and audio too large for
 * AIFF or AU end in CommandError.
 */
#include "tools/sorvel/files/output_format.h"

#include "tools/sorvel/command_line/command_error.h"

#include <sndfile.h>
#include <strings.h>

#include <algorithm>
#include <iterator>

namespace sorvel::cli {
namespace {

// FLAC's writer leaves the length unknown on a pipe, and libsndfile then
// cannot read the stream back: FLAC is written only where it can seek.
const OutputFormat kFormats[] = {
    {"wav", ".wav .wave ", "WAV", SF_FORMAT_WAV, 0, false, nullptr},
    {"w64", ".w64 ", "Wave64", SF_FORMAT_W64, 0, false, nullptr},
    {"rf64", ".rf64 ", "RF64", SF_FORMAT_RF64, 0, false, nullptr},
    {"aiff", ".aif .aiff .aifc ", "AIFF", SF_FORMAT_AIFF, 0, false, nullptr},
    {"caf", ".caf ", "CAF", SF_FORMAT_CAF, 0, false, nullptr},
    {"au", ".au .snd ", "AU", SF_FORMAT_AU, 0, true, nullptr},
    {"raw", ".raw ", "headerless little-endian float", SF_FORMAT_RAW | SF_ENDIAN_LITTLE, 0, true,
     nullptr},
    {"flac", ".flac ", "FLAC", SF_FORMAT_FLAC, SF_FORMAT_PCM_24, false,
     "FLAC holds integers: the float render is rounded to 24 bits and clipped at full scale"},
    {"ogg", ".ogg .oga ", "Ogg Vorbis", SF_FORMAT_OGG, SF_FORMAT_VORBIS, true,
     "Ogg Vorbis is lossy: the render is not kept bit for bit"},
    {"opus", ".opus ", "Ogg Opus", SF_FORMAT_OGG, SF_FORMAT_OPUS, true,
     "Ogg Opus is lossy: the render is not kept bit for bit"},
    {"mp3", ".mp3 ", "MP3", SF_FORMAT_MPEG, SF_FORMAT_MPEG_LAYER_III, true,
     "MP3 is lossy: the render is not kept bit for bit"},
};

// The extension of the last part of the path, with its dot; empty when
// there is none ("out", "/dev/null", "-", ".hidden").
std::string extensionOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a folder: in "dir.d/out" the dot is at 3 and the name
    // starts at 6, so there is no extension. A dot that opens the name does not count either.
    if (dot == std::string::npos || dot <= start)
        return "";
    return path.substr(dot);
}

bool listed(const char* extensions, const std::string& extension) {
    const std::string list = extensions;
    // Each entry must end with a space, the last one too. In ".wav .wave " the spaces are at 4 and
    // 10, so `at` goes 0, 5, 11 and the loop ends at the size, 11. Without the last space, find()
    // would give npos, `at` would wrap to 0 and an extension not in the list would loop forever.
    for (size_t at = 0; at < list.size();) {
        const size_t end = list.find(' ', at);
        if (strcasecmp(list.substr(at, end - at).c_str(), extension.c_str()) == 0)
            return true;
        at = end + 1;
    }
    return false;
}

// WAV, AIFF and AU store sizes in 32 bits. A float WAV's header takes 72
// bytes, and 8 more a channel with a PEAK chunk (which renders leave out);
// the allowance keeps a margin.
uint64_t headerAllowance(int channels) {
    // The 4096 floor holds up to 384 channels (1024 + 8 * 384 = 4096); 400 channels give 4224. A
    // negative count is taken as 0 before the conversion to unsigned.
    return std::max<uint64_t>(4096, 1024 + 8 * uint64_t(channels < 0 ? 0 : channels));
}

} // namespace

std::string outputFormatNames() {
    std::string names;
    for (const OutputFormat& format : kFormats)
        names += (names.empty() ? "" : ", ") + std::string(format.name);
    return names;
}

const OutputFormat& chooseOutputFormat(const std::string& outputPath,
                                       const std::string& formatName) {
    // The extension is not looked at here, so "flac" with "out.wav" gives FLAC. Case is ignored.
    if (!formatName.empty()) {
        for (const OutputFormat& format : kFormats)
            if (strcasecmp(format.name, formatName.c_str()) == 0)
                return format;
        throw CommandError("unknown --format '" + formatName + "' (" + outputFormatNames() + ")");
    }
    const std::string extension = extensionOf(outputPath);
    // WAV must stay first in the table, as this default goes by position.
    if (extension.empty())
        return kFormats[0];
    for (const OutputFormat& format : kFormats)
        if (listed(format.extensions, extension))
            return format;
    throw CommandError("cannot write '" + outputPath +
                       "': no format the tool writes has the "
                       "extension '" +
                       extension + "'; name one with --format (" + outputFormatNames() + ")");
}

int containerFor(const OutputFormat& format, const std::string& outputPath, uint64_t dataBytes,
                 int channels) {
    // For 2 channels the limit is 4294967295 - 4096 = 4294963199 data bytes; one byte more leaves
    // the plain 32-bit containers.
    if (dataBytes <= 0xFFFFFFFFull - headerAllowance(channels))
        return format.container;
    if (format.container == SF_FORMAT_WAV)
        return SF_FORMAT_RF64;
    if (format.container == SF_FORMAT_AIFF || format.container == SF_FORMAT_AU)
        throw CommandError("'" + outputPath + "' would hold " + std::to_string(dataBytes) +
                           " bytes of audio, more than its container's 4 GiB; use .wav, .w64, "
                           ".caf or .rf64");
    // Containers other than WAV, AIFF and AU stay as they are at any size.
    return format.container;
}

int containerFormat(const std::string& outputPath, uint64_t dataBytes, int channels) {
    return containerFor(chooseOutputFormat(outputPath), outputPath, dataBytes, channels);
}

} // namespace sorvel::cli
