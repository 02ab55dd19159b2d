/*
 * Turns JSON text supplied by the caller into an object and checks its version member before
 * handing it back. The path serves only in messages and is not opened here. Bad syntax, a top
 * level that is not an object and a wrong version all end in CommandError, the last two through
 * refuseAtPlace.
 */
#include "tools/sorvel/files/json_document.h"

#include "tools/sorvel/command_line/command_error.h"

namespace sorvel::cli {

void refuseAtPlace(const char* kind, const std::string& path, const std::string& place,
                   const std::string& why) {
    throw CommandError(std::string("bad ") + kind + " '" + path + "': " + place + ": " + why);
}

nlohmann::ordered_json parseJsonDocument(const std::string& text, const std::string& path,
                                         const char* kind, const char* formatKey, int version) {
    nlohmann::ordered_json document;
    try {
        document = nlohmann::ordered_json::parse(text);
    } catch (const nlohmann::ordered_json::exception& error) {
        // The library's own prefix ("[json.exception.parse_error.101] ",
        // "[json.exception.out_of_range.406] ") says nothing to a user; the
        // rest names the line and column, or the number too large.
        std::string message = error.what();
        const size_t bracket = message.find("] ");
        if (bracket != std::string::npos)
            message = message.substr(bracket + 2);
        throw CommandError(std::string("bad ") + kind + " '" + path + "': " + message);
    }
    if (!document.is_object())
        refuseAtPlace(kind, path, "top level", "expected an object");
    const auto found = document.find(formatKey);
    // The order matters: the iterator is compared with end() before it is used, and the type is
    // tested before the value. For version 1, a missing member, "1" and 1.0 are all refused.
    if (found == document.end() || !found->is_number_integer() || found->get<int64_t>() != version)
        refuseAtPlace(kind, path, std::string("\"") + formatKey + "\"",
                      "expected the format version " + std::to_string(version));
    return document;
}

} // namespace sorvel::cli
