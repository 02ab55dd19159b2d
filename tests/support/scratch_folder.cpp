/*
 * Makes a uniquely named folder for each object and deletes it with the object. The running test's
 * name goes into the folder name, so a folder left behind can be traced to its test.
 */
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace sorvel::test {
namespace {

// "Suite.Test" of the running test, usable in a file name.
std::string runningTestName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "setup";
    // Parameterised tests have slashes in their names, which would otherwise be taken as folder
    // levels.
    for (char& c : name)
        if (c == '/')
            c = '_';
    return name;
}

} // namespace

ScratchFolder::ScratchFolder() {
    const std::filesystem::path base(::testing::TempDir());
    std::string folderTemplate = (base / ("sorvel-" + runningTestName() + "-XXXXXX")).string();
    // mkdtemp replaces the X's in the string's own buffer, so afterwards folderTemplate holds the
    // real path.
    if (mkdtemp(folderTemplate.data()) == nullptr)
        throw std::runtime_error("cannot make a scratch folder from " + folderTemplate);
    folder_ = folderTemplate;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored; // a test's failure is reported already; nothing to add here
    std::filesystem::remove_all(folder_, ignored);
}

std::vector<std::string> ScratchFolder::entries() const {
    std::vector<std::string> names;
    std::error_code error;
    // A folder that cannot be opened gives an empty list. The order of the names is unspecified.
    for (const auto& entry : std::filesystem::directory_iterator(folder_, error))
        names.push_back(entry.path().filename().string());
    return names;
}

} // namespace sorvel::test
