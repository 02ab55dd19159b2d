// A render is written in the format OUT's extension (or --format) names, with
// a warning where the format loses something, and refused where the tool
// cannot write it; standard output carries a WAV or AU stream; the same
// render gives the same bytes.
#include "tests/support/command_runner.h"
#include "tests/support/file_content.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/sorvel_tool.h"
#include "tools/sorvel/files/audio_file.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

namespace sorvel::test {
namespace {

const std::string kStereo = SORVEL_TEST_DATA "/golden/stereo44k.wav";

bool says(const CommandResult& result, const std::string& text) {
    return result.output.find(text) != std::string::npos;
}

SF_INFO infoOf(const std::string& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file != nullptr)
        sf_close(file);
    return info;
}

std::string quoted(const std::string& text) {
    return "'" + text + "'";
}

// A quiet stereo sine: an integer format holds it without clipping.
void writeQuietStereo(const std::string& path) {
    std::vector<float> samples(2 * 2400);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.25f * float(std::sin(double(i / 2) * (i % 2 == 0 ? 0.05 : 0.11)));
    cli::AudioWriter writer(path, 2, 44100, cli::SampleFormat::Float32, 2400);
    writer.write(samples.data(), 2400);
    writer.commit();
}

TEST(OutputFormat, TheExtensionNamesTheFormat) {
    ScratchFolder scratch;
    const std::string quiet = scratch.path("quiet.wav"), reference = scratch.path("reference.wav");
    writeQuietStereo(quiet);
    ASSERT_EQ(runSorvel({"render", quiet, reference, "--srand", "4"}).exitCode, 0);
    struct Case {
        const char* name;
        int format;            // what libsndfile finds in the file
        const char* tolerance; // for diff against the float render: "exact", dBFS, or null
        const char* warning;   // null: none
    };
    const Case cases[] = {
        {"out.w64", SF_FORMAT_W64 | SF_FORMAT_FLOAT, "exact", nullptr},
        {"out.AIFF", SF_FORMAT_AIFF | SF_FORMAT_FLOAT, "exact", nullptr},
        {"out.caf", SF_FORMAT_CAF | SF_FORMAT_FLOAT, "exact", nullptr},
        {"out.au", SF_FORMAT_AU | SF_FORMAT_FLOAT, "exact", nullptr},
        {"out.rf64", SF_FORMAT_RF64 | SF_FORMAT_FLOAT, "exact", nullptr},
        {"out.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, "-130",
         "FLAC holds integers: the float render is rounded to 24 bits"},
        {"out.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, nullptr, "Ogg Vorbis is lossy"},
        {"out.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, nullptr, "MP3 is lossy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = scratch.path(c.name);
        const CommandResult result = runSorvel({"render", quiet, out, "--srand", "4"});
        ASSERT_EQ(result.exitCode, 0) << result.output;
        if (c.warning != nullptr)
            EXPECT_TRUE(says(result, "sorvel: warning: writing " + quoted(out) + ": " + c.warning))
                << result.output;
        else
            EXPECT_EQ(result.output, "");
        const SF_INFO info = infoOf(out);
        EXPECT_EQ(info.format, c.format);
        EXPECT_EQ(info.channels, 2);
        if (c.format == (SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III))
            continue; // MP3 adds the encoder's delay and padding to the length
        EXPECT_EQ(info.frames, 2400);
        if (c.tolerance == nullptr)
            continue;
        std::vector<std::string> diff = {"diff", reference, out};
        if (std::string(c.tolerance) != "exact")
            diff.insert(diff.end(), {"--tolerance", c.tolerance});
        const CommandResult compared = runSorvel(diff);
        EXPECT_EQ(compared.exitCode, 0) << compared.output;
    }
    // Headerless: the render's floats as they are, little-endian.
    const std::string raw = scratch.path("out.raw");
    ASSERT_EQ(runSorvel({"render", quiet, raw, "--srand", "4"}).exitCode, 0);
    const std::vector<float> samples = cli::readAudioFloat(reference).interleaved;
    EXPECT_EQ(fileContent(raw), std::string(reinterpret_cast<const char*>(samples.data()),
                                            samples.size() * sizeof(float)));
}

TEST(OutputFormat, WhatCannotBeWrittenIsRefused) {
    ScratchFolder scratch;
    struct Case {
        std::vector<std::string> arguments;
        const char* says;
    };
    const std::string odd = scratch.path("out.xyz"), aac = scratch.path("out.m4a");
    const std::string opus = scratch.path("out.opus");
    const Case cases[] = {
        {{"render", kStereo, odd}, "no format the tool writes has the extension '.xyz'"},
        {{"render", kStereo, aac}, "no format the tool writes has the extension '.m4a'"},
        {{"render", kStereo, odd, "--format", "m4a"}, "unknown --format 'm4a' (wav, w64"},
        // Opus takes 48 kHz and a few lower rates, not 44.1 kHz.
        {{"render", kStereo, opus}, "Opus only supports sample rates of 8000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[2]);
        const CommandResult result = runSorvel(c.arguments);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(says(result, c.says)) << result.output;
        EXPECT_EQ(access(c.arguments[2].c_str(), F_OK), -1);
    }
    EXPECT_TRUE(scratch.entries().empty());
}

// --format names the format whatever the name; "-" is standard output, which
// carries a WAV (its sizes left unknown, as on every pipe) or an AU stream,
// bit for bit, and refuses a format that must seek back.
TEST(OutputFormat, StandardOutputCarriesAStreamOfTheFormatNamed) {
    ScratchFolder scratch;
    const std::string reference = scratch.path("reference.wav");
    ASSERT_EQ(runSorvel({"render", kStereo, reference, "--srand", "6"}).exitCode, 0);
    struct Case {
        const char* format;
        const char* refusal; // null: streams
    };
    const Case cases[] = {
        {"wav", nullptr},
        {"au", nullptr},
        {"caf", "cannot write CAF to '-': it is a pipe or device that cannot seek back"},
        {"flac", "cannot write FLAC to '-'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const std::string piped = scratch.path(std::string("piped-") + c.format);
        const CommandResult result =
            runCommand({"sh", "-c",
                        std::string(SORVEL_TOOL) + " render " + kStereo + " - --srand 6 --format " +
                            c.format + " | cat > " + piped});
        if (c.refusal != nullptr) {
            EXPECT_TRUE(says(result, c.refusal)) << result.output;
            EXPECT_EQ(fileContent(piped), "");
            continue;
        }
        ASSERT_EQ(result.exitCode, 0) << result.output;
        const CommandResult compared = runSorvel({"diff", reference, piped});
        EXPECT_EQ(compared.exitCode, 0) << compared.output;
        // The piped WAV is whole, not cut short: rendering it again says nothing.
        const CommandResult again = runSorvel({"render", piped, scratch.path("again.wav")});
        EXPECT_EQ(again.exitCode, 0);
        EXPECT_EQ(again.output, "");
    }
    const std::string named = scratch.path("named.out");
    ASSERT_EQ(runSorvel({"render", kStereo, named, "--srand", "6", "--format", "caf"}).exitCode, 0);
    EXPECT_EQ(infoOf(named).format, SF_FORMAT_CAF | SF_FORMAT_FLOAT);
}

// No chunk records when a file was written: a render, the same render in a
// batch and the same render later are the same bytes.
TEST(OutputFormat, TheSameRenderGivesTheSameBytes) {
    ScratchFolder scratch;
    const std::string single = scratch.path("stereo44k.wav");
    ASSERT_EQ(runSorvel({"render", kStereo, single, "--srand", "1"}).exitCode, 0);
    ASSERT_EQ(mkdir(scratch.path("batch").c_str(), 0755), 0);
    const CommandResult batch = runSorvel({"render", kStereo, "--out-dir", scratch.path("batch")});
    ASSERT_EQ(batch.exitCode, 0) << batch.output;
    const std::string bytes = fileContent(single);
    EXPECT_EQ(bytes.find("PEAK"), std::string::npos);
    EXPECT_EQ(fileContent(scratch.path("batch/stereo44k.wav")), bytes);
    for (const char* name : {"again.wav", "again.aiff", "again.caf"}) {
        SCOPED_TRACE(name);
        const std::string out = scratch.path(name);
        ASSERT_EQ(runSorvel({"render", kStereo, out, "--srand", "1"}).exitCode, 0);
        EXPECT_EQ(fileContent(out).find("PEAK"), std::string::npos);
    }
    EXPECT_EQ(fileContent(scratch.path("again.wav")), bytes);
}

} // namespace
} // namespace sorvel::test
