// A file's bytes, for tests that compare what the tools write.
#pragma once

#include <string>

namespace sorvel::test {

// Every byte of the file at `path`; empty when it cannot be read.
std::string fileContent(const std::string& path);

} // namespace sorvel::test
