// The edit controller: parameters as the host lists and shows them, and the
// controller's side of state.
#pragma once

#include "vst3/interface/base.h"
#include "vst3/interface/processor.h"

namespace vst3abi {

using UnitID = int32;
inline constexpr UnitID kRootUnitId = 0;

// Published with 4-byte packing on every system.
#pragma pack(push, 4)
struct ParameterInfo {
    enum ParameterFlags : int32 {
        kNoFlags = 0,
        // The values are single bits, so a parameter's flags field can combine several of them
        // with OR.
        kCanAutomate = 1 << 0,
        kIsReadOnly = 1 << 1,
        kIsWrapAround = 1 << 2,
        kIsList = 1 << 3,
        kIsHidden = 1 << 4,
        kIsProgramChange = 1 << 15,
        kIsBypass = 1 << 16,
    };
    ParamID id;
    String128 title;
    String128 shortTitle;
    String128 units;
    // In VST3 zero steps means a continuous parameter, and n steps give n + 1 states, so 1
    // describes an on/off switch.
    int32 stepCount;
    ParamValue defaultNormalizedValue;
    UnitID unitId;
    int32 flags;
};
#pragma pack(pop)

// The sum is 4 + 3 * 256 + 4 + 8 + 4 + 4 = 792 bytes with 16-bit characters. A changed field type
// or character width stops the build here instead of handing the host a shifted record.
static_assert(sizeof(ParameterInfo) == 792);

// The host's side of edits made in a plug-in's own editor.
class IComponentHandler : public FUnknown {
public:
    static constexpr Uid kIid = makeUid(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);
    // An edit is a bracket: beginEdit, any number of performEdit calls, then endEdit for the same
    // id, which lets a host record it as one gesture.
    virtual tresult beginEdit(ParamID id) = 0;
    virtual tresult performEdit(ParamID id, ParamValue valueNormalized) = 0;
    virtual tresult endEdit(ParamID id) = 0;
    virtual tresult restartComponent(int32 flags) = 0;
};

// A forward declaration is enough, as createView only passes a pointer.
class IPlugView;

// This derives from IPluginBase just as IComponent does, so an object implementing both holds that
// base twice and must pick a path when casting to it. Because setState and getState have the same
// signatures in both interfaces, one override serves both.
class IEditController : public IPluginBase {
public:
    static constexpr Uid kIid = makeUid(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E);
    virtual tresult setComponentState(IBStream* state) = 0;
    virtual tresult setState(IBStream* state) = 0;
    virtual tresult getState(IBStream* state) = 0;
    virtual int32 getParameterCount() = 0;
    virtual tresult getParameterInfo(int32 paramIndex, ParameterInfo& info) = 0;
    virtual tresult getParamStringByValue(ParamID id, ParamValue valueNormalized,
                                          String128 string) = 0;
    virtual tresult getParamValueByString(ParamID id, TChar* string,
                                          ParamValue& valueNormalized) = 0;
    virtual ParamValue normalizedParamToPlain(ParamID id, ParamValue valueNormalized) = 0;
    virtual ParamValue plainParamToNormalized(ParamID id, ParamValue plainValue) = 0;
    virtual ParamValue getParamNormalized(ParamID id) = 0;
    virtual tresult setParamNormalized(ParamID id, ParamValue value) = 0;
    virtual tresult setComponentHandler(IComponentHandler* handler) = 0;
    virtual IPlugView* createView(FIDString name) = 0;
};

} // namespace vst3abi
