#include "au/parameter_names.h"

#include "product/parameters.h"

namespace sorvel::au {
namespace {

// __CFStringMakeConstantString is what CFSTR expands to; called directly it
// accepts the table's names, which are not literals.
std::array<CFStringRef, sorvel::kNumParameters> makeParameterNames() {
    std::array<CFStringRef, sorvel::kNumParameters> names{};
    for (int32_t id = 0; id < sorvel::kNumParameters; ++id)
        names[id] = __CFStringMakeConstantString(sorvel::kParameterTable[id].name);
    return names;
}

} // namespace

const std::array<CFStringRef, sorvel::kNumParameters> kParameterNames = makeParameterNames();

CFStringRef ParameterName(sorvel::ParameterIndex id) {
    return kParameterNames[id];
}

} // namespace sorvel::au
