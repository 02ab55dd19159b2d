#include "tools/sorvel/files/short_input.h"

#include <cstdlib>
#include <sstream>

namespace sorvel::cli {
namespace {

// "data : 192000 (should be 42000)": the data chunk's declared size against
// what the file holds; "RIFF", "FORM" and RF64's "Riff size" give the same
// difference for the whole file, which is all W64 and RF64 report.
const char* const kSizeNames[] = {"data", "SSND", "Data Size", "RIFF", "riff", "Riff size", "FORM"};

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t*");
    const size_t last = text.find_last_not_of(" \t");
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

} // namespace

std::optional<ShortInput> findShortInput(const std::string& log, int64_t frames, int frameBytes) {
    std::istringstream lines(log);
    std::string line;
    std::optional<ShortInput> found;
    while (std::getline(lines, line)) {
        const size_t colon = line.find(':');
        const size_t should = line.find("(should be ");
        if (colon == std::string::npos || should == std::string::npos || should < colon)
            continue;
        const std::string name = trimmed(line.substr(0, colon));
        bool known = false;
        for (const char* sizeName : kSizeNames)
            known = known || name == sizeName;
        if (!known)
            continue;
        const unsigned long long declared = std::strtoull(line.c_str() + colon + 1, nullptr, 10);
        const unsigned long long present = std::strtoull(line.c_str() + should + 11, nullptr, 10);
        // A writer that cannot seek back (ffmpeg to a pipe) leaves 0xFFFFFFFF:
        // "unknown", and the file is whole.
        if (declared <= present || declared == 0xFFFFFFFFull)
            continue;
        const bool dataChunk = name == "data" || name == "SSND" || name == "Data Size";
        ShortInput shortInput{declared - present, -1};
        // A data chunk's size is the header's own count of frames (AIFF's
        // also holds two 4-byte fields); a whole file's size gives the frames
        // the file would hold.
        if (frameBytes > 0 && dataChunk)
            shortInput.declaredFrames =
                int64_t((declared - (name == "SSND" ? 8 : 0)) / uint64_t(frameBytes));
        else if (frameBytes > 0)
            shortInput.declaredFrames =
                frames + int64_t(shortInput.missingBytes / uint64_t(frameBytes));
        // The data chunk's own line is the most precise; the file's is a fallback.
        if (!found || dataChunk)
            found = shortInput;
    }
    return found;
}

} // namespace sorvel::cli
