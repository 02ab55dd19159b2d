#include "au/factory_presets.h"

namespace sorvel::au {
namespace {

using sorvel::product::kFactoryPresets;
using sorvel::product::kNumFactoryPresets;

// CFSTR's expansion, called directly, takes the table's names, which are not literals.
std::array<AUPreset, kNumFactoryPresets> makeFactoryPresetRecords() {
    std::array<AUPreset, kNumFactoryPresets> records{};
    for (int number = 0; number < kNumFactoryPresets; ++number)
        records[size_t(number)] = {number,
                                   __CFStringMakeConstantString(kFactoryPresets[number].name)};
    return records;
}

} // namespace

const std::array<AUPreset, kNumFactoryPresets> kFactoryPresetRecords = makeFactoryPresetRecords();

} // namespace sorvel::au
