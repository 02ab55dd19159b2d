/*
 * Reads a whole file into a string, in binary mode so no byte is translated.
 */
#include "tests/support/file_content.h"

#include <fstream>
#include <iterator>

namespace sorvel::test {

std::string fileContent(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

} // namespace sorvel::test
