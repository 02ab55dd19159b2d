// Runs the sorvel tool as a user would, for the command-line tests.
#pragma once

#include <string>
#include <vector>

struct CommandResult {
    int exitCode;
    std::string standardError;
};

CommandResult runSorvel(const std::vector<std::string>& arguments);

// A fresh empty folder under the system's temporary directory, removed at exit.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    std::string path(const std::string& name) const { return folder_ + "/" + name; }
    std::vector<std::string> entries() const;

private:
    std::string folder_;
};
