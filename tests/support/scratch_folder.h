// A fresh empty folder for one test's files, removed with everything in it.
#pragma once

#include <string>
#include <vector>

namespace sorvel::test {

class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string path(const std::string& name) const { return folder_ + "/" + name; }
    std::vector<std::string> entries() const;

private:
    std::string folder_;
};

} // namespace sorvel::test
