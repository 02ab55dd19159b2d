// The generated bundle description says what the product description says.
#include "au/sorvel.h"
#include "product/identity.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// Reads the generated Info.plist as plain text and compares selected values with literals and with
// the constants of the product description. One test cuts the text at the AudioComponents key and
// looks values up by their key tags; the other checks the constants themselves and a unit object
// built from the code. A plist that can't be opened reads as an empty string, which the first test
// reports together with the path.
std::string readPlist() {
    std::ifstream file(SORVEL_AU_INFO_PLIST);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The value element that follows <key>name</key> within `text` (first match).
std::string valueAfterKey(const std::string& text, const std::string& name) {
    const std::string keyTag = "<key>" + name + "</key>";
    const size_t at = text.find(keyTag);
    if (at == std::string::npos)
        return "(no key " + name + ")";
    // Skips the value's opening tag whatever its name, then takes the text up to the next tag, so
    // string and integer elements read alike.
    const size_t open = text.find('>', text.find('<', at + keyTag.size())) + 1;
    const size_t close = text.find('<', open);
    return text.substr(open, close - open);
}

TEST(BundleDescription, MatchesTheCodesConstants) {
    using namespace sorvel::product;
    const std::string plist = readPlist();
    ASSERT_FALSE(plist.empty()) << SORVEL_AU_INFO_PLIST;
    const size_t components = plist.find("<key>AudioComponents</key>");
    ASSERT_NE(components, std::string::npos);
    // Short keys such as name and version are looked up from here on, so an equal key earlier in
    // the plist can't match first.
    const std::string entry = plist.substr(components);
    EXPECT_EQ(valueAfterKey(entry, "type"), "aufx");
    EXPECT_EQ(valueAfterKey(entry, "type"), kAuTypeCode);
    EXPECT_EQ(valueAfterKey(entry, "subtype"), kAuSubtypeCode);
    EXPECT_EQ(valueAfterKey(entry, "manufacturer"), kAuManufacturerCode);
    EXPECT_EQ(valueAfterKey(entry, "name"), "quellbrook: Sorvel");
    EXPECT_EQ(valueAfterKey(entry, "factoryFunction"), "SorvelEntry");
    // The plist holds this in decimal: 0x00010000 would have to read 65536.
    EXPECT_EQ(valueAfterKey(entry, "version"), std::to_string(kAuComponentVersion));
    EXPECT_EQ(valueAfterKey(plist, "CFBundleShortVersionString"), "1.0.0");
    EXPECT_EQ(valueAfterKey(plist, "CFBundleVersion"), "1.0.0");
    EXPECT_EQ(valueAfterKey(plist, "CFBundleExecutable"), kAuBundleExecutable);
    EXPECT_EQ(valueAfterKey(plist, "CFBundlePackageType"), "BNDL");
}

TEST(BundleDescription, CodesAreFourPrintableCharactersAndTheVersionIsTheUnits) {
    using namespace sorvel::product;
    for (const char* code : {kAuTypeCode, kAuSubtypeCode, kAuManufacturerCode}) {
        SCOPED_TRACE(code);
        // Stops on a wrong length, because the loop below indexes four characters.
        ASSERT_EQ(std::string(code).size(), 4u);
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(code[i] >= 0x20 && code[i] < 0x7f);
    }
    EXPECT_EQ(fourCharCode(kAuTypeCode), kAudioUnitType_Effect);
    sorvel::au::Sorvel unit(nullptr);
    EXPECT_EQ(UInt32(unit.Version()), kAuComponentVersion);
}

} // namespace
