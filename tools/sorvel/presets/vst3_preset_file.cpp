/*
 * Translates between a Preset and the bytes of a preset file, all in memory. Writing lays the
 * parts out in file order, so each offset is worked out before it is stored. Reading goes the
 * other way: the header leads to the list, the list to the chunks, and each offset, count and size
 * is compared with the file's length before bytes are read through it. The name travels as an
 * escaped XML attribute, found again by plain text search and not with an XML parser.
 */
#include "tools/sorvel/presets/vst3_preset_file.h"

#include "plugin_core/state_chunk.h"
#include "product/identity.h"
#include "product/vst3_module.h"
#include "tools/sorvel/files/json_document.h"

#include <cstring>

namespace sorvel::cli {
namespace {

constexpr size_t kHeaderBytes = 48;
constexpr size_t kClassIdOffset = 8;
constexpr size_t kClassIdChars = 32;
constexpr size_t kListOffsetField = 40;
constexpr size_t kListEntryBytes = 20;
constexpr int32_t kFormatVersion = 1;

[[noreturn]] void malformed(const std::string& path, size_t offset, const std::string& why) {
    refuseAtPlace("preset", path, "byte " + std::to_string(offset), why);
}

// Lowest byte first: 280 (0x118) in a width of 4 becomes 18 01 00 00.
void putLittleEndian(std::vector<uint8_t>& bytes, uint64_t value, int width) {
    for (int i = 0; i < width; ++i)
        bytes.push_back(uint8_t(value >> (8 * i)));
}

// The caller has to make sure that at + width lies inside bytes; nothing is checked here. Each
// byte is widened to 64 bits before the shift, which goes up to 56 and would overflow an int.
uint64_t littleEndian(const std::vector<uint8_t>& bytes, size_t at, int width) {
    uint64_t value = 0;
    for (int i = 0; i < width; ++i)
        value |= uint64_t(bytes[at + size_t(i)]) << (8 * i);
    return value;
}

// Goes character by character, so the ampersand of an entity just added is not escaped again.
// Apostrophes stay as they are, because metaInfo puts its values in double quotes.
std::string xmlEscaped(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// One pass over the text, so what a replacement yields is not read again: &amp;lt; becomes &lt;
// and goes no further. An entity outside the table is copied unchanged.
std::string xmlUnescaped(const std::string& text) {
    static const std::pair<const char*, char> kEntities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string plain;
    for (size_t i = 0; i < text.size();) {
        bool replaced = false;
        for (const auto& [entity, c] : kEntities)
            if (text.compare(i, std::strlen(entity), entity) == 0) {
                plain += c;
                i += std::strlen(entity);
                replaced = true;
                break;
            }
        if (!replaced)
            plain += text[i++];
    }
    return plain;
}

// The metadata hosts show in their preset browsers.
std::string metaInfo(const Preset& preset) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<MetaInfo>\n";
    const auto attribute = [&xml](const char* id, const std::string& value) {
        xml += "\t<Attr id=\"" + std::string(id) + "\" value=\"" + xmlEscaped(value) +
               "\" type=\"string\"/>\n";
    };
    attribute("MediaType", "VstPreset");
    attribute("PlugInName", product::kName);
    attribute("PlugInCategory", product::kVst3SubCategories);
    // An unnamed preset gets no Name attribute, which nameFromMetaInfo reads back as an empty
    // name.
    if (!preset.name.empty())
        attribute("Name", preset.name);
    return xml + "</MetaInfo>\n";
}

// The value of <Attr id="Name" value="..."/>, or "" without one.
std::string nameFromMetaInfo(const std::string& xml) {
    const std::string key = "id=\"Name\"";
    const size_t attribute = xml.find(key);
    if (attribute == std::string::npos)
        return "";
    const size_t value = xml.find("value=\"", attribute);
    // The 7 skips value=" with its opening quote. A failed search is passed on as the end, so 7 is
    // never added to npos. The next quote closes the value, since metaInfo writes a quote inside a
    // name as an entity.
    const size_t end = value == std::string::npos ? value : xml.find('"', value + 7);
    if (end == std::string::npos)
        return "";
    return xmlUnescaped(xml.substr(value + 7, end - value - 7));
}

struct ChunkEntry {
    size_t offset, size;
};

} // namespace

std::vector<uint8_t> presetVst3(const Preset& preset) {
    unsigned char state[plugin_core::kStateChunkBytes];
    plugin_core::encodeStateChunk(preset.controls, state);
    const std::string info = metaInfo(preset);
    // The state fills bytes 48 to 79, so the metadata starts at 80; with 200 bytes of it the list
    // starts at 280 and the file is 280 + 8 + 2 * 20 = 328 bytes long.
    const size_t infoOffset = kHeaderBytes + sizeof state;
    const size_t listOffset = infoOffset + info.size();

    // Built from the magic rather than reserved and appended to: GCC 12 at
    // -O3 misreads an insert into a reserved, empty vector as an overflow.
    std::vector<uint8_t> bytes(kVst3PresetMagic, kVst3PresetMagic + 4);
    putLittleEndian(bytes, kFormatVersion, 4);
    const char* classId = product::kVst3ClassIdText.c_str();
    // Copies 32 characters without a terminator, so the class ID text must be at least that long.
    bytes.insert(bytes.end(), classId, classId + kClassIdChars);
    putLittleEndian(bytes, listOffset, 8);
    bytes.insert(bytes.end(), state, state + sizeof state);
    bytes.insert(bytes.end(), info.begin(), info.end());
    bytes.insert(bytes.end(), {'L', 'i', 's', 't'});
    putLittleEndian(bytes, 2, 4);
    const auto entry = [&bytes](const char* id, size_t offset, size_t size) {
        bytes.insert(bytes.end(), id, id + 4);
        putLittleEndian(bytes, offset, 8);
        putLittleEndian(bytes, size, 8);
    };
    entry("Comp", kHeaderBytes, sizeof state);
    entry("Info", infoOffset, info.size());
    return bytes;
}

Preset parsePresetVst3(const std::vector<uint8_t>& bytes, const std::string& path) {
    if (bytes.size() < kHeaderBytes)
        malformed(path, bytes.size(), "the file ends inside the header (48 bytes)");
    if (std::memcmp(bytes.data(), kVst3PresetMagic, 4) != 0)
        malformed(path, 0, "not a VST3 preset (no 'VST3')");
    if (std::memcmp(bytes.data() + kClassIdOffset, product::kVst3ClassIdText.c_str(),
                    kClassIdChars) != 0)
        malformed(path, kClassIdOffset,
                  "the preset is for another plug-in (class ID is not " +
                      std::string(product::kVst3ClassIdText.c_str()) + ")");
    const uint64_t listOffset = littleEndian(bytes, kListOffsetField, 8);
    // The first test keeps the subtraction in the second from wrapping. The 8 bytes are the list's
    // ID and count, so the reads that follow stay inside the file.
    if (listOffset > bytes.size() || bytes.size() - listOffset < 8 ||
        std::memcmp(bytes.data() + listOffset, "List", 4) != 0)
        malformed(path, kListOffsetField, "no chunk list where the header says");
    const uint64_t count = littleEndian(bytes, listOffset + 4, 4);
    // Dividing the room left avoids multiplying a count taken from the file: 48 bytes from the
    // list on leave 40 for entries, room for 2, and a count of 3 is refused.
    if ((bytes.size() - listOffset - 8) / kListEntryBytes < count)
        malformed(path, bytes.size(), "the file ends inside the chunk list");

    // If an ID occurs twice, the later entry wins. Without Info the zero size gives an empty text
    // and so an empty name.
    ChunkEntry component{0, 0}, info{0, 0};
    bool haveComponent = false;
    for (uint64_t i = 0; i < count; ++i) {
        const size_t at = size_t(listOffset + 8 + i * kListEntryBytes);
        const uint64_t offset = littleEndian(bytes, at + 4, 8);
        const uint64_t size = littleEndian(bytes, at + 12, 8);
        // Written as a subtraction because offset + size could wrap around 64 bits and pass.
        if (offset > bytes.size() || size > bytes.size() - offset)
            malformed(path, at, "a chunk lies beyond the end of the file");
        if (std::memcmp(bytes.data() + at, "Comp", 4) == 0) {
            component = {size_t(offset), size_t(size)};
            haveComponent = true;
        } else if (std::memcmp(bytes.data() + at, "Info", 4) == 0) {
            info = {size_t(offset), size_t(size)};
        }
    }
    if (!haveComponent)
        malformed(path, size_t(listOffset), "no component state ('Comp')");
    if (component.size != plugin_core::kStateChunkBytes)
        malformed(path, component.offset,
                  "a component state of " + std::to_string(component.size) +
                      " bytes; Sorvel's has 32");
    unsigned char state[plugin_core::kStateChunkBytes];
    std::memcpy(state, bytes.data() + component.offset, sizeof state);
    Preset preset{"", defaultControls()};
    if (!plugin_core::decodeStateChunk(state, preset.controls))
        malformed(path, component.offset, "a control value is not finite");
    preset.name = nameFromMetaInfo(std::string(bytes.begin() + long(info.offset),
                                               bytes.begin() + long(info.offset + info.size)));
    return preset;
}

} // namespace sorvel::cli
