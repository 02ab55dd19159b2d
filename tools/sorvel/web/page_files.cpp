/*
 * Finds the folder holding the web page and loads its files into a map from request path to
 * content type and bytes. findPageFolder picks the first candidate that has both the page and its
 * module, and readPageFiles then walks the folder it is given. The bytes stay in memory, so
 * answering a request needs no disk access.
 */
#include "tools/sorvel/web/page_files.h"

#include "tools/sorvel/command_line/command_error.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace sorvel::cli {
namespace {

namespace fs = std::filesystem;

constexpr const char* kIndex = "index.html";
constexpr const char* kModule = "sorvel.wasm";

// The types the page needs; a module script must come as JavaScript and the
// engine as application/wasm.
struct ContentType {
    const char* extension;
    const char* type;
};
constexpr ContentType kContentTypes[] = {
    {".html", "text/html; charset=utf-8"},
    {".js", "text/javascript; charset=utf-8"},
    {".css", "text/css; charset=utf-8"},
    {".wasm", "application/wasm"},
    {".png", "image/png"},
    {".svg", "image/svg+xml"},
};

std::string contentTypeOf(const fs::path& file) {
    // The match is exact and sees only the last suffix: "main.js" is found as ".js", while
    // "LOGO.PNG" falls through to the generic type.
    for (const ContentType& known : kContentTypes)
        if (file.extension() == known.extension)
            return known.type;
    return "application/octet-stream";
}

bool holdsPage(const fs::path& folder) {
    std::error_code error;
    // With an error_code a missing folder counts as false instead of throwing, so the search goes
    // on to the next candidate.
    return fs::is_regular_file(folder / kIndex, error) &&
           fs::is_regular_file(folder / kModule, error);
}

} // namespace

std::string findPageFolder() {
    // Linux names the running program here, whatever path started it.
    const fs::path programFolder = fs::canonical("/proc/self/exe").parent_path();
    // For a program at /usr/bin/sorvel these are /usr/share/sorvel/web and then /usr/bin/web/page.
    const fs::path candidates[] = {programFolder.parent_path() / "share" / "sorvel" / "web",
                                   programFolder / "web" / "page"};
    for (const fs::path& candidate : candidates)
        if (holdsPage(candidate))
            return candidate.string();
    throw CommandError("the page's files are not installed: no " + candidates[0].string() +
                       " (nor " + candidates[1].string() + " in a build tree)");
}

PageFiles readPageFiles(const std::string& folder) {
    PageFiles files;
    const fs::path root(folder);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file())
            continue;
        const std::string relative = entry.path().lexically_relative(root).generic_string();
        std::ifstream stream(entry.path(), std::ios::binary);
        std::string bytes{std::istreambuf_iterator<char>(stream), {}};
        // This catches a file that did not open. An empty file passes, since buffer iterators set
        // no stream flag at the end.
        if (!stream)
            throw CommandError("cannot read " + entry.path().string());
        PageFile file{contentTypeOf(entry.path()), std::move(bytes)};
        // The copy for "/" has to come before the move below empties `file`.
        if (relative == kIndex)
            files["/"] = file;
        files["/" + relative] = std::move(file);
    }
    return files;
}

} // namespace sorvel::cli
