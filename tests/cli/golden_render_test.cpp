// Renders checked bit for bit against expectations computed independently of
// the engine (tests/reference/sorvel_reference.py).
#include "tests/support/bit_compare.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/sorvel_tool.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

using sorvel::test::bitsEqual;
using sorvel::test::CommandResult;
using sorvel::test::runSorvel;
using sorvel::test::ScratchFolder;

// Renders each case listed in cases.tsv and compares the samples with a stored file of raw
// expected ones. loadCases turns the table into GoldenCase records; the test runs the tool on
// each, reads the result back with renderedSamples and the expectation with readFile, and hands
// both to bitsEqual through samplesOf. The extension of the expected file decides whether a case
// is compared as doubles or as floats.
struct GoldenCase {
    std::string name, input, expected;
    std::vector<std::string> arguments;
};

// Reads tab-separated name, input and expected file, then takes the rest of the line as arguments.
// Those are split at white space, so no single argument can contain a space. A table that cannot
// be opened gives an empty list, which the test refuses.
std::vector<GoldenCase> loadCases() {
    std::vector<GoldenCase> cases;
    std::ifstream table(SORVEL_TEST_DATA "/golden/cases.tsv");
    std::string line;
    while (std::getline(table, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        GoldenCase c;
        std::string arguments;
        std::getline(fields, c.name, '\t');
        std::getline(fields, c.input, '\t');
        std::getline(fields, c.expected, '\t');
        std::getline(fields, arguments);
        std::istringstream words(arguments);
        c.arguments.assign(std::istream_iterator<std::string>(words), {});
        cases.push_back(c);
    }
    return cases;
}

// The expected files come from the independent model, not from this build;
// a failure here is a change in the arithmetic, never a reason to copy the
// new output over them.
constexpr const char* kRegenerate =
    "the expected samples in tests/data/golden/ (and cases.tsv) are written by "
    "`python3 tests/reference/sorvel_reference.py`; regenerate them only when the design "
    "itself changes, never from this build's output";

// A missing file gives an empty vector, which the size check in the test then reports.
std::vector<char> readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// Raw little-endian samples of one type, as a vector for bitsEqual.
template <typename Sample> std::vector<Sample> samplesOf(const std::vector<char>& bytes) {
    // The division drops a trailing partial sample. Bytes are copied without swapping, so the
    // little-endian data reads correctly only on a little-endian machine.
    std::vector<Sample> samples(bytes.size() / sizeof(Sample));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(Sample));
    return samples;
}

// The rendered samples as raw little-endian bytes in the file's own sample type.
std::vector<char> renderedSamples(const std::string& path, bool doubles, SF_INFO& info) {
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr)
        return {};
    const size_t count = size_t(info.frames) * size_t(info.channels);
    std::vector<char> bytes(count * (doubles ? 8 : 4));
    // Reading in the type the file is stored in avoids any conversion. libsndfile would silently
    // convert if the types differed, which is why the test also checks the format in info.
    if (doubles)
        sf_read_double(file, reinterpret_cast<double*>(bytes.data()), sf_count_t(count));
    else
        sf_read_float(file, reinterpret_cast<float*>(bytes.data()), sf_count_t(count));
    sf_close(file);
    return bytes;
}

TEST(GoldenRender, EveryFormBitForBit) {
    const std::vector<GoldenCase> cases = loadCases();
    ASSERT_FALSE(cases.empty());
    ScratchFolder scratch;
    for (const GoldenCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string output = scratch.path(c.name + ".wav");
        std::vector<std::string> arguments = {"render", SORVEL_TEST_DATA "/golden/" + c.input,
                                              output};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const CommandResult result = runSorvel(arguments);
        ASSERT_EQ(result.exitCode, 0) << result.output;

        // The length test keeps size() - 4 from wrapping around on a short name. "x.f64" selects
        // doubles; any other ending means floats.
        const bool doubles =
            c.expected.size() > 4 && c.expected.compare(c.expected.size() - 4, 4, ".f64") == 0;
        // sf_open expects a zeroed format field when it opens a file with a header for reading.
        SF_INFO info{};
        const std::vector<char> rendered = renderedSamples(output, doubles, info);
        EXPECT_EQ(info.format & SF_FORMAT_SUBMASK, doubles ? SF_FORMAT_DOUBLE : SF_FORMAT_FLOAT);
        const std::vector<char> expected = readFile(SORVEL_TEST_DATA "/golden/" + c.expected);
        // Sizes are compared first, in bytes; a mismatch ends the whole test, leaving the
        // remaining cases unrun.
        ASSERT_EQ(rendered.size(), expected.size()) << kRegenerate;
        if (doubles)
            EXPECT_TRUE(bitsEqual(samplesOf<double>(rendered), samplesOf<double>(expected)))
                << kRegenerate;
        else
            EXPECT_TRUE(bitsEqual(samplesOf<float>(rendered), samplesOf<float>(expected)))
                << kRegenerate;
    }
}

} // namespace
