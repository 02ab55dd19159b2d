// moduleinfo.json, which hosts read to list the plug-in without loading it,
// says what the loaded factory says.
#include "product/contact.h"
#include "tests/vst3/loaded_plugin.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace sorvel::test {
namespace {

// Parses the JSON file in the bundle and compares it field by field with the factory and first
// class of the module that the fixture loaded. Class ids are bytes in the factory and text in the
// file, so hexOf brings them to one form. The contact fields are also held against the product
// constants, which ties all three sources together.
std::string hexOf(const TUID cid) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (int i = 0; i < 16; ++i) {
        // The cast keeps a byte above 127 from becoming a negative index where char is signed.
        // 0xA5 gives "A" and then "5".
        text += digits[uint8_t(cid[i]) >> 4];
        text += digits[uint8_t(cid[i]) & 15];
    }
    return text;
}

TEST_F(Vst3PluginTest, ModuleInfoSaysWhatTheFactorySays) {
    std::ifstream file(SORVEL_VST3_BUNDLE "/Contents/Resources/moduleinfo.json");
    // Stops here if the file did not open, because parsing an empty stream would throw.
    ASSERT_TRUE(file) << "no moduleinfo.json in the bundle";
    const auto info = nlohmann::json::parse(file);

    const PFactoryInfo factory = module.factoryInfo();
    EXPECT_EQ(info["Factory Info"]["Vendor"], factory.vendor);
    EXPECT_EQ(info["Factory Info"]["URL"], factory.url);
    EXPECT_EQ(info["Factory Info"]["E-Mail"], factory.email);
    EXPECT_EQ(info["Factory Info"]["Flags"]["Unicode"],
              (factory.flags & PFactoryInfo::kUnicode) != 0);
    // Hosts and users reach the makers through these.
    EXPECT_STREQ(factory.url, product::kHomepage);
    EXPECT_STREQ(factory.email, product::kSupportMailto.c_str());

    // Must hold before the two [0] lookups below; the class fields are then compared for the first
    // class.
    ASSERT_EQ(info["Classes"].size(), module.classes().size());
    const auto& described = info["Classes"][0];
    const auto& loaded = module.classes()[0];
    EXPECT_EQ(described["CID"], hexOf(loaded.info.cid));
    EXPECT_EQ(described["Category"], loaded.info.category);
    EXPECT_EQ(described["Name"], loaded.info.name);
    EXPECT_EQ(described["Cardinality"], loaded.info.cardinality);
    // The info2 fields below mean something only when the factory supplied them.
    ASSERT_TRUE(loaded.hasInfo2);
    EXPECT_EQ(described["Vendor"], loaded.info2.vendor);
    EXPECT_EQ(described["Version"], loaded.info2.version);
    EXPECT_EQ(described["SDKVersion"], loaded.info2.sdkVersion);
    EXPECT_EQ(described["Class Flags"], loaded.info2.classFlags);
    // The file keeps a list where the factory has one text parted by "|", so each form is spelled
    // out rather than compared directly.
    EXPECT_EQ(described["Sub Categories"], nlohmann::json::array({"Fx", "EQ"}));
    EXPECT_EQ(loaded.info2.subCategories, std::string("Fx|EQ"));
    // The name and version stand at the top level of the file too, and must agree with the class.
    EXPECT_EQ(info["Name"], loaded.info.name);
    EXPECT_EQ(info["Version"], loaded.info2.version);
}

} // namespace
} // namespace sorvel::test
