/*
 * Copies sample vectors to and from disk byte for byte, without converting, so files have the byte
 * order of the machine. The templates are defined here and work elsewhere only for the types
 * instantiated at the end, float and double.
 */
#include "tools/rawhost/raw_file.h"

#include "tools/hostcore/host_error.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace sorvel::rawhost {

using hostcore::HostError;

template <typename Sample> std::vector<Sample> readRaw(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw HostError("cannot open " + path);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file),
                                  std::istreambuf_iterator<char>()};
    // A float frame is 8 bytes, so 20 bytes are refused. An empty file passes and gives no
    // samples.
    if (bytes.size() % (sizeof(Sample) * kChannels) != 0)
        throw HostError(path + " does not hold whole stereo frames");
    std::vector<Sample> samples(bytes.size() / sizeof(Sample));
    std::copy(bytes.begin(), bytes.end(), reinterpret_cast<char*>(samples.data()));
    return samples;
}

template <typename Sample>
void writeRaw(const std::string& path, const std::vector<Sample>& samples) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(samples.data()),
               std::streamsize(samples.size() * sizeof(Sample)));
    // Closing flushes buffered data, so the single test after it catches a failed open, write or
    // flush.
    file.close();
    if (!file)
        throw HostError("cannot write " + path);
}

template std::vector<float> readRaw<float>(const std::string&);
template std::vector<double> readRaw<double>(const std::string&);
template void writeRaw<float>(const std::string&, const std::vector<float>&);
template void writeRaw<double>(const std::string&, const std::vector<double>&);

} // namespace sorvel::rawhost
