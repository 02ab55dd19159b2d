// What `sorvel info --clap` prints: the file's plug-ins, and for each its
// descriptor, audio ports, parameters with their current display texts, and
// which of the common extensions it offers.
#pragma once

#include "tools/claphost/clap_library.h"

#include <cstdio>

namespace sorvel::claphost {

void printClapReport(const ClapLibrary& library, std::FILE* out);

} // namespace sorvel::claphost
