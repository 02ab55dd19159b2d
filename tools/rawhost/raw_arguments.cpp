/*
 * Turns the words after the command into an Arguments value, checking the numbers as they are
 * read. Each option takes exactly one value, and words without a leading "--" are kept as
 * positional. parseArguments checks what both commands share, so requireRenderArguments has to run
 * on its result before a render.
 */
#include "tools/rawhost/raw_arguments.h"

#include "tools/hostcore/control_arguments.h"
#include "tools/hostcore/host_error.h"

#include <cerrno>
#include <cstdlib>

namespace sorvel::rawhost {
namespace {

using hostcore::HostError;

constexpr long long kLargestBlock = 1 << 20;

// strtod stops at the first character it cannot use, so "48k" leaves `end` at the k and is
// refused. errno is cleared first because strtod sets it only on failure, as for "1e999".
double parseNumber(const std::string& text, const std::string& option) {
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || errno == ERANGE)
        throw HostError("bad value for " + option + ": '" + text + "'");
    return value;
}

// The limit `most` lets a caller narrow the result: kLargestBlock is 1048576, which fits an
// int32_t.
long long parseCount(const std::string& text, const std::string& option, long long most) {
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno == ERANGE || value < 0 || value > most)
        throw HostError("bad value for " + option + ": '" + text + "'");
    return value;
}

} // namespace

// A repeated option overwrites the earlier value, except --set and --set-at, which add to their
// lists.
Arguments parseArguments(int argc, char** argv, const hostcore::HostedKind& kind) {
    Arguments a;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.compare(0, 2, "--") != 0) {
            a.positional.push_back(arg);
            continue;
        }
        if (i + 1 >= argc)
            throw HostError("missing value after " + arg);
        // The next word is taken even if it looks like an option: "--rate --block" fails as a bad
        // rate.
        const std::string value = argv[++i];
        if (arg == kind.option) {
            a.pluginPath = value;
        } else if (arg == "--rate") {
            a.sampleRate = parseNumber(value, arg);
        } else if (arg == "--precision") {
            if (value != "single" && value != "double")
                throw HostError("bad value for --precision: '" + value + "'");
            a.precision = value == "double" ? hostcore::SamplePrecision::kDouble
                                            : hostcore::SamplePrecision::kSingle;
        } else if (arg == "--set") {
            a.settings.push_back(hostcore::parseSetArgument(value));
        } else if (arg == "--set-at") {
            a.timedSettings.push_back(hostcore::parseSetAtArgument(value));
        } else if (arg == "--block") {
            a.blockSize = int32_t(parseCount(value, arg, kLargestBlock));
            if (a.blockSize == 0)
                throw HostError("bad value for --block: must be at least 1");
        } else {
            throw HostError("unknown option " + arg);
        }
    }
    if (a.pluginPath.empty())
        throw HostError(std::string(kind.option) + " " + kind.placeholder + " is required");
    return a;
}

void requireRenderArguments(const Arguments& a) {
    if (a.positional.size() != 2)
        throw HostError("render needs an input and an output file");
    // Written as a negation so that NaN, which parseNumber lets through, is refused along with the
    // default 0.
    if (!(a.sampleRate > 0.0))
        throw HostError("--rate R is required");
}

} // namespace sorvel::rawhost
