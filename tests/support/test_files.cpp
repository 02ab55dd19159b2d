/*
 * Writes and reads the sample files that tests exchange with the programs they run. WAV files go
 * through the tool's own AudioWriter, with the vector's type choosing the sample format, while raw
 * files are the samples' bytes in memory order with no header. A raw file therefore says nothing
 * about its type, and the reader must ask for the one that was written.
 */
#include "tests/support/test_files.h"

#include "tools/sorvel/files/audio_file.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace sorvel::test {
namespace {

template <typename Sample>
void writeWavOf(const std::string& path, const std::vector<Sample>& interleaved, int channels,
                int sampleRate, cli::SampleFormat format) {
    // A frame is one sample per channel. The division rounds down, so samples left over from an
    // incomplete last frame are not written: 7 samples in 2 channels make 3 frames.
    const auto frames = int64_t(interleaved.size() / size_t(channels));
    cli::AudioWriter writer(path, channels, sampleRate, format, frames);
    writer.write(interleaved.data(), frames);
    writer.commit();
}

} // namespace

bool fileExists(const std::string& path) {
    return std::filesystem::exists(path);
}

void writeWav(const std::string& path, const std::vector<float>& interleaved, int channels,
              int sampleRate) {
    writeWavOf(path, interleaved, channels, sampleRate, cli::SampleFormat::Float32);
}

void writeWav(const std::string& path, const std::vector<double>& interleaved, int channels,
              int sampleRate) {
    writeWavOf(path, interleaved, channels, sampleRate, cli::SampleFormat::Float64);
}

template <typename Sample> void writeRaw(const std::string& path, const std::vector<Sample>& data) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(data.data()),
               std::streamsize(data.size() * sizeof(Sample)));
}

template <typename Sample> std::vector<Sample> readRaw(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file),
                                  std::istreambuf_iterator<char>()};
    // Only whole samples are kept: 10 bytes read as float give 2 samples and the last 2 bytes are
    // dropped. A file that cannot be opened gives an empty vector.
    std::vector<Sample> data(bytes.size() / sizeof(Sample));
    std::copy(bytes.begin(), bytes.begin() + std::ptrdiff_t(data.size() * sizeof(Sample)),
              reinterpret_cast<char*>(data.data()));
    return data;
}

// The template bodies are in this source file, so other sources can link only against the types
// instantiated here.
template void writeRaw<float>(const std::string&, const std::vector<float>&);
template void writeRaw<double>(const std::string&, const std::vector<double>&);
template std::vector<float> readRaw<float>(const std::string&);
template std::vector<double> readRaw<double>(const std::string&);

} // namespace sorvel::test
