// A fresh empty folder for one test's files, in the test temp folder and
// named after the running test, removed with everything in it at the end.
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

    const std::string& folder() const { return folder_; }
    std::string path(const std::string& name) const { return folder_ + "/" + name; }
    std::vector<std::string> entries() const;

private:
    std::string folder_;
};

} // namespace sorvel::test
