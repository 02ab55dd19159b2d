// What a render's output is written as: the format `--format` names, else the
// one OUT's extension names, else WAV for a name without one (a device, "-").
// An extension that names no format the tool writes is refused rather than
// filled with WAV.
#pragma once

#include <cstdint>
#include <string>

namespace sorvel::cli {

struct OutputFormat {
    const char* name;       // as --format takes it
    const char* extensions; // the names that choose it, each with its dot and a space after
    const char* title;      // for messages
    int container;          // libsndfile's major format
    int subtype;            // libsndfile's subtype; 0: the render's own float width
    bool streams;           // libsndfile can write it to a pipe
    const char* loss;       // what the render loses in it, for a warning; null: nothing
};

// Throws CommandError for a --format name or an extension it cannot write.
const OutputFormat& chooseOutputFormat(const std::string& outputPath,
                                       const std::string& formatName = "");

// Every --format name, for help and messages: "wav, w64, ...".
std::string outputFormatNames();

// The libsndfile major format that `format` is written in when it holds
// `dataBytes` bytes of audio in `channels` channels. WAV's sizes are 32 bits:
// a whole file (header and data) that would not fit makes it RF64 (WAV's
// 64-bit form), so that every WAV that fits stays a plain WAV. AIFF and AU
// cannot hold more and are refused with CommandError naming `outputPath`.
int containerFor(const OutputFormat& format, const std::string& outputPath, uint64_t dataBytes,
                 int channels);

// containerFor the format OUT's extension chooses.
int containerFormat(const std::string& outputPath, uint64_t dataBytes, int channels = 2);

} // namespace sorvel::cli
