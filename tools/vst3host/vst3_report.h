// What `sorvel info --vst3` prints: the module's factory and classes, and
// for each audio module its buses, parameters with their current display
// texts, and whether component and controller are one object.
#pragma once

#include "tools/vst3host/vst3_module.h"

#include <cstdio>

namespace sorvel::vst3host {

void printVst3Report(const Vst3Module& module, std::FILE* out);

} // namespace sorvel::vst3host
