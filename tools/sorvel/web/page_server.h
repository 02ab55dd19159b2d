// The page's files over HTTP on 127.0.0.1, through Debian's cpp-httplib.
#pragma once

#include "tools/sorvel/web/page_files.h"

#include <functional>

namespace sorvel::cli {

inline constexpr int kDefaultWebPort = 8417;

// Serves `files` until the process is stopped; `port` 0 takes any free one.
// `onListening(port)` is called once the port is bound, before the first
// request is answered. A CommandError when the port cannot be had.
void servePage(const PageFiles& files, int port, const std::function<void(int)>& onListening);

} // namespace sorvel::cli
