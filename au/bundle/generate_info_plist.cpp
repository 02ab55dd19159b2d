// Writes the bundle description (Info.plist) of the Audio Unit from the
// product description the code reads too. Usage: generate_info_plist OUTPUT
#include "product/identity.h"

#include <cstdio>
#include <string>

namespace {

using namespace sorvel::product;

// Builds the whole document in memory, so that main can compare a single size with what reached
// the disk. The general bundle keys come first at one tab, then the AudioComponents array with one
// dict, whose entries sit at three tabs.
std::string plist() {
    const std::string version = kVersionText;
    std::string text;
    text += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    text += "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";
    text += "<plist version=\"1.0\">\n<dict>\n";
    // Appends to text through the captured reference, so the order of the calls is the order in
    // the document. Values go in verbatim, which means they must already be valid XML text.
    auto key = [&text](const char* name, const std::string& value, const char* indent = "\t") {
        text += std::string(indent) + "<key>" + name + "</key>\n";
        text += std::string(indent) + "<string>" + value + "</string>\n";
    };
    key("CFBundleDevelopmentRegion", "English");
    key("CFBundleExecutable", kAuBundleExecutable);
    key("CFBundleIdentifier", kAuBundleIdentifier);
    key("CFBundleInfoDictionaryVersion", "6.0");
    key("CFBundleName", kAuDisplayName.c_str());
    key("CFBundlePackageType", "BNDL");
    key("CFBundleShortVersionString", version);
    key("CFBundleSignature", "????");
    key("CFBundleVersion", version);
    text += "\t<key>AudioComponents</key>\n\t<array>\n\t\t<dict>\n";
    const char* inner = "\t\t\t";
    key("description", kDescription, inner);
    key("factoryFunction", kAuEntryPointName, inner);
    key("manufacturer", kAuManufacturerCode, inner);
    key("name", kAuDisplayName.c_str(), inner);
    key("subtype", kAuSubtypeCode, inner);
    key("type", kAuTypeCode, inner);
    // The component version is an integer element, so it can't go through key, which writes
    // strings.
    text += std::string(inner) + "<key>version</key>\n";
    text += std::string(inner) + "<integer>" + std::to_string(kAuComponentVersion) + "</integer>\n";
    text += "\t\t</dict>\n\t</array>\n</dict>\n</plist>\n";
    return text;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: generate_info_plist OUTPUT\n");
        return 2;
    }
    // Binary mode keeps the newline bytes as they were built on platforms that would translate
    // them.
    std::FILE* file = std::fopen(argv[1], "wb");
    if (file == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    const std::string text = plist();
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // fclose stands first in the condition so that the file is closed even after a short write.
    // Its result counts too, because buffered bytes may fail only when they are flushed here.
    if (std::fclose(file) != 0 || !written) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
