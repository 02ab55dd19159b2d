// Writes the bundle description (Info.plist) of the Audio Unit from the same
// identity constants the code uses. Usage: generate_info_plist OUTPUT
#include "au/sorvel_identity.h"

#include <cstdio>
#include <string>

namespace {

using namespace sorvel::au;

std::string versionString() {
    return std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor) + "." +
           std::to_string(kVersionRevision);
}

std::string plist() {
    const std::string version = versionString();
    std::string text;
    text += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    text += "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";
    text += "<plist version=\"1.0\">\n<dict>\n";
    auto key = [&text](const char* name, const std::string& value, const char* indent = "\t") {
        text += std::string(indent) + "<key>" + name + "</key>\n";
        text += std::string(indent) + "<string>" + value + "</string>\n";
    };
    key("CFBundleDevelopmentRegion", "English");
    key("CFBundleExecutable", kBundleExecutable);
    key("CFBundleIdentifier", kBundleIdentifier);
    key("CFBundleInfoDictionaryVersion", "6.0");
    key("CFBundleName", kDisplayName);
    key("CFBundlePackageType", "BNDL");
    key("CFBundleShortVersionString", version);
    key("CFBundleSignature", "????");
    key("CFBundleVersion", version);
    text += "\t<key>AudioComponents</key>\n\t<array>\n\t\t<dict>\n";
    const char* inner = "\t\t\t";
    key("description", kComponentDescription, inner);
    key("factoryFunction", kEntryPointName, inner);
    key("manufacturer", kComponentManufacturerCode, inner);
    key("name", kDisplayName, inner);
    key("subtype", kComponentSubtypeCode, inner);
    key("type", kComponentTypeCode, inner);
    text += std::string(inner) + "<key>version</key>\n";
    text += std::string(inner) + "<integer>" + std::to_string(kComponentVersion) + "</integer>\n";
    text += "\t\t</dict>\n\t</array>\n</dict>\n</plist>\n";
    return text;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: generate_info_plist OUTPUT\n");
        return 2;
    }
    std::FILE* file = std::fopen(argv[1], "wb");
    if (file == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    const std::string text = plist();
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (std::fclose(file) != 0 || !written) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
