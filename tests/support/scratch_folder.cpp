#include "tests/support/scratch_folder.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace sorvel::test {

ScratchFolder::ScratchFolder() {
    char folderTemplate[] = "/tmp/sorvel-test-XXXXXX";
    if (mkdtemp(folderTemplate) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    folder_ = folderTemplate;
}

ScratchFolder::~ScratchFolder() {
    for (const std::string& name : entries())
        unlink(path(name).c_str());
    rmdir(folder_.c_str());
}

std::vector<std::string> ScratchFolder::entries() const {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder_.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        closedir(dir);
    }
    return names;
}

} // namespace sorvel::test
