// The page's files, read once when `sorvel web` starts: the only paths it
// serves. Anything else asked for is refused, whatever the request names.
#pragma once

#include <map>
#include <string>

namespace sorvel::cli {

struct PageFile {
    std::string contentType;
    std::string bytes;
};

using PageFiles = std::map<std::string, PageFile>; // by request path: "/", "/js/main.js"

// The folder that holds the page beside this program: installed
// (<prefix>/share/sorvel/web, next to <prefix>/bin) or in a build tree
// (web/page next to the program). A CommandError when neither holds it.
std::string findPageFolder();

// Every regular file under `folder`, "/" standing for index.html.
PageFiles readPageFiles(const std::string& folder);

} // namespace sorvel::cli
