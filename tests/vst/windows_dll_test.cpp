// What a Windows loader sees of the two DLLs: two names for one entry, and
// no dependency but the operating system's core library.
#include "tests/support/command_runner.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>

namespace {

// Turns the objdump listing of one DLL into its set of imported library names and a map from
// export name to address, then checks both against fixed expectations. readTables runs the tool
// and walks its output once, line by line, with a flag for being inside the name table. The test
// runs for each of the two DLL paths given as parameters. Addresses stay as text, since the test
// needs no more than equality.
struct PeTables {
    std::set<std::string> importedDlls;
    std::map<std::string, std::string> exportRvaByName;
};

// Reads `objdump -p`: "DLL Name:" lines, the export address table
// ("[   0] +base[   1] 5250 Export RVA") and the name table ("[   0] main").
PeTables readTables(const std::string& dll) {
    PeTables tables;
    std::istringstream dump(sorvel::test::runCommand({SORVEL_MINGW_OBJDUMP, "-p", dll}).output);
    // Keyed by the index as printed, bracket included ("0]"), because that word looks the same in
    // the address table and the name table. The address rows must come first for the join to find
    // them.
    std::map<std::string, std::string> rvaByIndex;
    bool inNameTable = false;
    std::string line;
    while (std::getline(dump, line)) {
        std::istringstream words(line);
        std::string first, second, third, fourth;
        words >> first >> second >> third >> fourth;
        if (first == "DLL" && second == "Name:") {
            tables.importedDlls.insert(third);
        } else if (line.find("Export RVA") != std::string::npos && first == "[") {
            // "[", "0]", "+base[", "1]", rva
            std::string rva;
            words >> rva;
            rvaByIndex[second] = rva;
        } else if (line.find("[Ordinal/Name Pointer] Table") != std::string::npos) {
            inNameTable = true;
        } else if (inNameTable && first == "[" && !second.empty() && fourth.empty()) {
            // "[   0] main" splits into "[", "0]" and "main", so a fourth word means the row is
            // something else. An index with no address row yields an empty address here.
            tables.exportRvaByName[third] = rvaByIndex[second];
        } else if (inNameTable && !first.empty()) {
            // The first line of another shape ends the table, while blank lines leave the flag as
            // it is.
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
    // These two stop the test early because at() below throws on a missing name.
    ASSERT_EQ(tables.exportRvaByName.count("VSTPluginMain"), 1u);
    ASSERT_EQ(tables.exportRvaByName.count("main"), 1u);
    // Two names without an address would compare equal as empty texts, so the address itself is
    // checked first.
    EXPECT_FALSE(tables.exportRvaByName.at("main").empty());
    EXPECT_EQ(tables.exportRvaByName.at("main"), tables.exportRvaByName.at("VSTPluginMain"));
}

INSTANTIATE_TEST_SUITE_P(Plugins, WindowsDll, testing::Values(SORVEL64_DLL, SORVEL32_DLL),
                         [](const testing::TestParamInfo<const char*>& param) {
                             // The index follows the order of Values. A path could not serve as
                             // the name, since googletest allows just letters, digits and
                             // underscores there.
                             return param.index == 0 ? std::string("Sorvel64")
                                                     : std::string("Sorvel32");
                         });

} // namespace
