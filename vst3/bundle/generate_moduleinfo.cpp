// Writes Contents/Resources/moduleinfo.json of the VST3 bundle from the
// product description: hosts read it to list the plug-in without loading
// the module, so it must say what the factory says.
// Usage: generate_moduleinfo FILE
#include "product/contact.h"
#include "product/identity.h"
#include "product/vst3_module.h"
#include "vst3/interface/factory.h"

#include <cstdio>
#include <string>

namespace {

using namespace sorvel;

// The texts here hold no quote, backslash or control character.
std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// "Fx|EQ" as ["Fx", "EQ"].
std::string subCategories() {
    std::string list = "[", item;
    // The loop has no end condition because the terminator has work to do as well: it closes the
    // last item, which no bar follows. For "Fx|EQ" the bar turns the list into ["Fx" and the
    // terminator adds , "EQ" before the bracket is closed. An empty text would give one empty
    // item, not an empty list.
    for (const char* c = product::kVst3SubCategories;; ++c) {
        if (*c == '|' || *c == '\0') {
            // The list starts as the bracket alone, so a length above 1 means an item is already
            // there and a comma is due.
            list += (list.size() > 1 ? ", " : "") + quoted(item);
            item.clear();
            if (*c == '\0')
                break;
            continue;
        }
        item += *c;
    }
    return list + "]";
}

// Builds the JSON by hand, so each line carries its own comma and the last member of an object has
// none. Names, versions and the class identifier come from the product constants the factory also
// uses; the literal flags have to be kept equal to the factory's by hand.
std::string moduleInfo() {
    std::string text = "{\n";
    text += "  \"Name\": " + quoted(product::kName) + ",\n";
    text += "  \"Version\": " + quoted(product::kVersionText) + ",\n";
    text += "  \"Factory Info\": {\n";
    text += "    \"Vendor\": " + quoted(product::kVendor) + ",\n";
    text += "    \"URL\": " + quoted(product::kHomepage) + ",\n";
    text += "    \"E-Mail\": " + quoted(product::kSupportMailto.c_str()) + ",\n";
    text += "    \"Flags\": {\n";
    text += "      \"Unicode\": true,\n";
    text += "      \"Classes Discardable\": false,\n";
    text += "      \"Component Non Discardable\": false\n";
    text += "    }\n";
    text += "  },\n";
    text += "  \"Compatibility\": [],\n";
    text += "  \"Classes\": [\n";
    text += "    {\n";
    text += "      \"CID\": " + quoted(product::kVst3ClassIdText.c_str()) + ",\n";
    text += "      \"Category\": " + quoted(vst3abi::kAudioModuleClass) + ",\n";
    text += "      \"Name\": " + quoted(product::kName) + ",\n";
    text += "      \"Vendor\": " + quoted(product::kVendor) + ",\n";
    text += "      \"Version\": " + quoted(product::kVersionText) + ",\n";
    text += "      \"SDKVersion\": " + quoted(product::kVst3SdkVersion) + ",\n";
    text += "      \"Sub Categories\": " + subCategories() + ",\n";
    text += "      \"Class Flags\": 0,\n";
    // The largest signed 32-bit number, written out; the factory gives kManyInstances for this
    // field.
    text += "      \"Cardinality\": 2147483647,\n";
    text += "      \"Snapshots\": []\n";
    text += "    }\n";
    text += "  ]\n";
    return text + "}\n";
}

} // namespace

int main(int argc, char** argv) {
    // Wrong usage exits with 2 and a file that cannot be written with 1, so a build script can
    // tell them apart.
    if (argc != 2) {
        std::fprintf(stderr, "usage: generate_moduleinfo FILE\n");
        return 2;
    }
    const std::string text = moduleInfo();
    // Binary mode keeps each line end a single byte on Windows too.
    std::FILE* file = std::fopen(argv[1], "wb");
    if (file == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // Buffered bytes may reach the disk only at the close, so a full disk can show up here first.
    // fclose stands first in the condition so that the file is closed even after a short write.
    if (std::fclose(file) != 0 || !written) {
        std::fprintf(stderr, "generate_moduleinfo: could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
