// What a Windows loader sees of the two DLLs: two names for one entry, and
// no dependency but the operating system's core library.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <regex>
#include <set>
#include <string>

namespace {

struct PeTables {
    std::set<std::string> importedDlls;
    std::map<std::string, std::string> exportRvaByName;
};

std::string runCommand(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return output;
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, got);
    pclose(pipe);
    return output;
}

// Reads `objdump -p`: "DLL Name:" lines, the export address table (ordinal
// and RVA) and the name table (name and ordinal index).
PeTables readTables(const std::string& dll) {
    PeTables tables;
    const std::string dump = runCommand(std::string(SORVEL_MINGW_OBJDUMP) + " -p '" + dll + "'");
    const std::regex dllName(R"(DLL Name: (\S+))");
    const std::regex addressEntry(R"(\[\s*(\d+)\] \+base\[\s*\d+\]\s+([0-9a-fA-F]+) Export RVA)");
    const std::regex nameEntry(R"(^\s+\[\s*(\d+)\] (\S+)\s*$)");
    std::map<std::string, std::string> rvaByIndex;
    bool inNameTable = false;
    size_t start = 0;
    while (start < dump.size()) {
        size_t end = dump.find('\n', start);
        if (end == std::string::npos)
            end = dump.size();
        const std::string line = dump.substr(start, end - start);
        start = end + 1;
        std::smatch match;
        if (std::regex_search(line, match, dllName)) {
            tables.importedDlls.insert(match[1]);
        } else if (std::regex_search(line, match, addressEntry)) {
            rvaByIndex[match[1]] = match[2];
        } else if (line.find("[Ordinal/Name Pointer] Table") != std::string::npos) {
            inNameTable = true;
        } else if (inNameTable && std::regex_match(line, match, nameEntry)) {
            tables.exportRvaByName[match[2]] = rvaByIndex[match[1]];
        } else if (inNameTable && line.find_first_not_of(" \t") != std::string::npos) {
            inNameTable = false;
        }
    }
    return tables;
}

class WindowsDll : public testing::TestWithParam<const char*> {};

TEST_P(WindowsDll, ExportsTheEntryTwiceAndImportsOnlyKernel32) {
    const std::string path = GetParam();
    if (path.empty())
        GTEST_SKIP() << "Windows cross builds are switched off";
    const PeTables tables = readTables(path);
    EXPECT_EQ(tables.importedDlls, std::set<std::string>{"KERNEL32.dll"});
    ASSERT_EQ(tables.exportRvaByName.size(), 2u);
    ASSERT_EQ(tables.exportRvaByName.count("VSTPluginMain"), 1u);
    ASSERT_EQ(tables.exportRvaByName.count("main"), 1u);
    EXPECT_FALSE(tables.exportRvaByName.at("main").empty());
    EXPECT_EQ(tables.exportRvaByName.at("main"), tables.exportRvaByName.at("VSTPluginMain"));
}

INSTANTIATE_TEST_SUITE_P(Plugins, WindowsDll, testing::Values(SORVEL64_DLL, SORVEL32_DLL),
                         [](const testing::TestParamInfo<const char*>& param) {
                             return param.index == 0 ? std::string("Sorvel64")
                                                    : std::string("Sorvel32");
                         });

} // namespace
