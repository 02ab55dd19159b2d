/*
 * Prints what a plug-in says about itself: its texts, versions, counts, flags, parameters and its
 * answers to a list of capability queries. Numbers come partly from the effect record and partly
 * from dispatcher calls made through the session, which must therefore stay open throughout. Small
 * helpers turn raw codes into words, and the raw category, flags and answers are printed beside
 * them so that unknown values remain visible.
 */
#include "tools/vsthost/plugin_report.h"

#include <string>

namespace sorvel::vsthost {
namespace {

// Queries hosts commonly make, plus the plug-in-specific "x2in2out".
const char* const kCommonQueries[] = {
    "plugAsChannelInsert",
    "plugAsSend",
    "mixDryWet",
    "bypass",
    "noRealTime",
    "offline",
    "multipass",
    "metapass",
    "sendVstEvents",
    "sendVstMidiEvent",
    "receiveVstEvents",
    "receiveVstMidiEvent",
    "receiveVstTimeInfo",
    "midiProgramNames",
    "1in1out",
    "1in2out",
    "2in1out",
    "2in2out",
    "2in4out",
    "4in2out",
    "4in4out",
    "x2in2out",
};

const char* const kCategoryNames[] = {
    "unknown", "effect",   "synth",       "analysis",        "mastering", "spacializer",
    "room fx", "surround", "restoration", "offline process", "shell",     "generator",
};

// The number comes from the plug-in and is checked at both ends before it is used as an index; 12
// or -1 gives the fallback text.
const char* categoryName(VstIntPtr category) {
    if (category < 0 || category >= VstIntPtr(sizeof kCategoryNames / sizeof *kCategoryNames))
        return "not a known category";
    return kCategoryNames[category];
}

// Non-printing bytes appear as \xNN so the line stays one line.
std::string fourCharacters(VstInt32 id) {
    // Reads the id from its highest byte down, so 0x41620001 becomes Ab\x00\x01.
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        // The unsigned conversion keeps the sign bit of a negative id from being smeared in by the
        // shift.
        const auto byte = (unsigned char)(uint32_t(id) >> shift);
        // The backslash is escaped too, as \x5c, so an escape in the output cannot be mistaken for
        // literal characters.
        if (byte >= 0x20 && byte < 0x7f && byte != '\\') {
            text += char(byte);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            text += escaped;
        }
    }
    return text;
}

// Names the known bits in table order and removes each from rest; whatever remains is shown as one
// hex number. The editor bit together with an unknown 0x400 gives "editor, other 0x400", and flags
// of 0 give an empty string.
std::string flagNames(VstInt32 flags) {
    static const struct {
        VstInt32 bit;
        const char* name;
    } kFlags[] = {
        {effFlagsHasEditor, "editor"},
        {effFlagsCanReplacing, "replacing"},
        {effFlagsProgramChunks, "program chunks"},
        {effFlagsIsSynth, "synth"},
        {effFlagsNoSoundInStop, "no sound in stop"},
        {effFlagsCanDoubleReplacing, "double replacing"},
    };
    std::string names;
    VstInt32 rest = flags;
    for (const auto& flag : kFlags) {
        if ((flags & flag.bit) == 0)
            continue;
        names += names.empty() ? "" : ", ";
        names += flag.name;
        rest &= ~flag.bit;
    }
    if (rest != 0) {
        char other[32];
        std::snprintf(other, sizeof other, "%sother 0x%x", names.empty() ? "" : ", ", rest);
        names += other;
    }
    return names;
}

// Only the sign counts: any positive answer is a yes, any negative one a no, and 0 means the
// plug-in does not know the query.
const char* answerName(VstIntPtr answer) {
    return answer > 0 ? "yes" : answer < 0 ? "no" : "don't know";
}

} // namespace

void printPluginReport(PluginSession& session, std::FILE* out) {
    const AEffect& effect = session.effect();
    const VstIntPtr category = session.category();
    // The session returns its texts as temporary strings, which live until the end of the full
    // statement; c_str() is valid for that one fprintf call and must not be stored.
    std::fprintf(out, "effect:       %s\n", session.effectName().c_str());
    std::fprintf(out, "vendor:       %s\n", session.vendorString().c_str());
    std::fprintf(out, "product:      %s\n", session.productString().c_str());
    std::fprintf(out, "version:      %ld (vendor), %d (record), VST %ld\n",
                 long(session.vendorVersion()), effect.version, long(session.vstVersion()));
    std::fprintf(out, "unique id:    %s (0x%08x)\n", fourCharacters(effect.uniqueID).c_str(),
                 uint32_t(effect.uniqueID));
    std::fprintf(out, "category:     %s (%ld)\n", categoryName(category), long(category));
    std::fprintf(out, "inputs:       %d\n", effect.numInputs);
    std::fprintf(out, "outputs:      %d\n", effect.numOutputs);
    std::fprintf(out, "flags:        0x%x (%s)\n", uint32_t(effect.flags),
                 flagNames(effect.flags).c_str());
    std::fprintf(out, "latency:      %d\n", effect.initialDelay);
    std::fprintf(out, "programs:     %d\n", effect.numPrograms);
    std::fprintf(out, "parameters:   %d\n", effect.numParams);
    // Without parameters the column header is left out, and the loop below prints no rows.
    if (effect.numParams > 0)
        std::fprintf(out, "  %5s  %-24s  %-10s  %s\n", "index", "name", "label", "display");
    for (int32_t index = 0; index < effect.numParams; ++index)
        std::fprintf(out, "  %5d  %-24s  %-10s  %s\n", index, session.parameterName(index).c_str(),
                     session.parameterLabel(index).c_str(),
                     session.parameterDisplay(index).c_str());
    std::fprintf(out, "can do:\n");
    // A plug-in may answer with a number other than 1 or -1, so the raw value is printed next to
    // its meaning.
    for (const char* query : kCommonQueries) {
        const VstIntPtr answer = session.canDo(query);
        std::fprintf(out, "  %-20s %2ld (%s)\n", query, long(answer), answerName(answer));
    }
}

} // namespace sorvel::vsthost
