/* The VST 2.4 binary interface between a host and an effect plug-in: the
 * AEffect record, the host callback and the opcode numbers. Plain C so that
 * hosts, loaders and the plug-in kit share one declaration.
 *
 * Layout: natural alignment on Linux x86-64; 8-byte packing on Windows, which
 * for these members is the natural layout as well. The record is 192 bytes
 * on 64-bit targets and 144 bytes on 32-bit x86.
 *
 * Calling convention: cdecl on 32-bit Windows, the platform default elsewhere.
 * A host that calls into Windows code from a non-Windows program defines
 * SORVEL_VST_CALLBACK itself (e.g. __attribute__((ms_abi)) on x86-64, or
 * __attribute__((cdecl)) on i386) before including this header.
 */
#ifndef SORVEL_VST_KIT_AEFFECT_H
#define SORVEL_VST_KIT_AEFFECT_H

#include <stddef.h>
#include <stdint.h>

#ifndef SORVEL_VST_CALLBACK
#if defined(_WIN32) && !defined(_WIN64)
/* On 32-bit Windows a compiler switch can change the default convention, so cdecl is spelled out;
   a mismatch between caller and callee would corrupt the stack. */
#define SORVEL_VST_CALLBACK __cdecl
#else
#define SORVEL_VST_CALLBACK
#endif
#endif

#if defined(_WIN32)
#pragma pack(push, 8)
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t VstInt32;
/* As wide as a pointer, so it is 8 bytes on 64-bit targets and 4 on 32-bit ones. Code that narrows
   it to VstInt32 has to deal with values outside the 32-bit range, as the kit does for chunk
   sizes. */
typedef intptr_t VstIntPtr;

typedef struct AEffect AEffect;

/* The host's side of the conversation. The effect argument may be null: VSTPluginMain asks for
   audioMasterVersion before any record exists, and takes an answer of 0 as a refusal. */
typedef VstIntPtr(SORVEL_VST_CALLBACK* audioMasterCallback)(AEffect* effect, VstInt32 opcode,
                                                            VstInt32 index, VstIntPtr value,
                                                            void* ptr, float opt);
/* One function serves the whole opcode list, and the opcode decides which of the other arguments
   carry meaning. effSetSampleRate reads opt, effSetBlockSize reads value, and effGetParamName
   reads index and writes its text to ptr. */
typedef VstIntPtr(SORVEL_VST_CALLBACK* AEffectDispatcherProc)(AEffect* effect, VstInt32 opcode,
                                                              VstInt32 index, VstIntPtr value,
                                                              void* ptr, float opt);
/* Buffers are planar: inputs[c][i] is frame i of channel c, with numInputs and numOutputs giving
   the lengths of the two pointer arrays. */
typedef void(SORVEL_VST_CALLBACK* AEffectProcessProc)(AEffect* effect, float** inputs,
                                                      float** outputs, VstInt32 sampleFrames);
typedef void(SORVEL_VST_CALLBACK* AEffectProcessDoubleProc)(AEffect* effect, double** inputs,
                                                            double** outputs,
                                                            VstInt32 sampleFrames);
/* Called directly rather than through the dispatcher, so that a value can change while the audio
   thread is inside a block. */
typedef void(SORVEL_VST_CALLBACK* AEffectSetParameterProc)(AEffect* effect, VstInt32 index,
                                                           float parameter);
typedef float(SORVEL_VST_CALLBACK* AEffectGetParameterProc)(AEffect* effect, VstInt32 index);

/* Four characters packed with the first one in the most significant byte. */
#define SORVEL_VST_FOURCC(a, b, c, d)                                                              \
    ((VstInt32)(((uint32_t)(unsigned char)(a) << 24) | ((uint32_t)(unsigned char)(b) << 16) |      \
                ((uint32_t)(unsigned char)(c) << 8) | (uint32_t)(unsigned char)(d)))

/* Equal to SORVEL_VST_FOURCC('V', 's', 't', 'P'). A host compares it before trusting the rest of
   the record; a little-endian machine stores the bytes as P, t, s, V. */
enum { kEffectMagic = 0x56737450 /* 'VstP' */ };
/* The form in which effGetVstVersion reports the interface version: 2400 stands for 2.4. */
enum { kVstVersion = 2400 };

/* The plug-in owns this record and the host only holds a pointer to it. In this kit it is a member
   of AudioEffect, so deleting the object on effClose ends the record too. Member order and types
   are the binary contract: inserting, removing or resizing one would shift what separately built
   hosts read. */
struct AEffect {
    VstInt32 magic;
    AEffectDispatcherProc dispatcher;
    /* Must still hold a callable function, since an old host may use it; the kit installs one that
       leaves the buffers untouched. */
    AEffectProcessProc process; /* accumulating process, no longer used */
    AEffectSetParameterProc setParameter;
    AEffectGetParameterProc getParameter;
    /* Upper bound for effSetProgram: with 4 programs the kit accepts 0 to 3 and ignores other
       values. */
    VstInt32 numPrograms;
    VstInt32 numParams;
    VstInt32 numInputs;
    VstInt32 numOutputs;
    /* A combination of VstAEffectFlags bits. The kit starts with effFlagsCanReplacing alone and
       changes single bits through setFlag(). */
    VstInt32 flags;
    VstIntPtr resvd1;
    VstIntPtr resvd2;
    /* Latency in sample frames, which a host can use to line the output up with other tracks. */
    VstInt32 initialDelay;
    VstInt32 realQualities; /* unused */
    VstInt32 offQualities;  /* unused */
    float ioRatio;          /* unused */
    /* The way back from the C record to the C++ object: the kit stores this here, and its entry
       points cast it back to AudioEffect. Overwriting it would send later calls to a wrong
       address. */
    void* object;
    void* user;
    /* Identifies the plug-in to hosts, customarily as four packed characters; a host that stores
       it with a project may no longer find the plug-in if it changes. */
    VstInt32 uniqueID;
    VstInt32 version;
    AEffectProcessProc processReplacing;
    /* Meaningful to a host only together with effFlagsCanDoubleReplacing. The kit fills in the
       pointer for any effect, so a non-null value alone does not prove support. */
    AEffectProcessDoubleProc processDoubleReplacing;
    /* Brings the record to its fixed size: 136 + 56 = 192 bytes on 64-bit targets, 88 + 56 = 144
       on 32-bit ones. A new member would have to take its bytes from here. */
    char future[56];
};

enum VstAEffectFlags {
    effFlagsHasEditor = 1 << 0,
    effFlagsHasClip = 1 << 1,
    effFlagsHasVu = 1 << 2,
    effFlagsCanMono = 1 << 3,
    effFlagsCanReplacing = 1 << 4,
    effFlagsProgramChunks = 1 << 5,
    /* Bits 6 and 7 are skipped, so this is 256 and not 64; the explicit shifts keep such gaps
       visible. */
    effFlagsIsSynth = 1 << 8,
    effFlagsNoSoundInStop = 1 << 9,
    effFlagsExtIsAsync = 1 << 10,
    effFlagsExtHasBuffer = 1 << 11,
    effFlagsCanDoubleReplacing = 1 << 12
};

/* Requests a host sends through AEffect.dispatcher. */
enum AEffectOpcodes {
    /* The numbers are the contract and follow from position, so an entry removed or inserted here
       would renumber those after it. Opcodes a plug-in does not handle stay listed for that
       reason; the kit's base dispatcher answers 0 to those it does not know. */
    effOpen = 0,
    /* The last request an instance may receive. The kit's dispatcher deletes the object and then
       returns 1, so the caller must drop its AEffect pointer. */
    effClose,                     /* 1 */
    effSetProgram,                /* 2 */
    effGetProgram,                /* 3 */
    effSetProgramName,            /* 4 */
    effGetProgramName,            /* 5 */
    /* For this and the next two, index picks the parameter and ptr is the host's text buffer. The
       kit answers 0 without writing when ptr is null. */
    effGetParamLabel,             /* 6 */
    effGetParamDisplay,           /* 7 */
    effGetParamName,              /* 8 */
    effGetVu,                     /* 9 */
    effSetSampleRate,             /* 10 */
    effSetBlockSize,              /* 11 */
    /* The value argument is the switch: 0 suspends processing, and the kit takes any other value
       as a resume. */
    effMainsChanged,              /* 12 */
    effEditGetRect,               /* 13 */
    effEditOpen,                  /* 14 */
    effEditClose,                 /* 15 */
    effEditDraw,                  /* 16 */
    effEditMouse,                 /* 17 */
    effEditKey,                   /* 18 */
    effEditIdle,                  /* 19 */
    effEditTop,                   /* 20 */
    effEditSleep,                 /* 21 */
    effIdentify,                  /* 22 */
    /* ptr is the address of a pointer that receives the plug-in's data, and the return value is
       its length in bytes. A nonzero index asks for the current program alone, 0 for the whole
       bank. */
    effGetChunk,                  /* 23 */
    /* Here ptr is the data itself and value its length. The kit clamps the length to 0 through
       0x7fffffff before passing it on, so -1 arrives as 0. */
    effSetChunk,                  /* 24 */
    effProcessEvents,             /* 25 */
    effCanBeAutomated,            /* 26 */
    effString2Parameter,          /* 27 */
    effGetNumProgramCategories,   /* 28 */
    effGetProgramNameIndexed,     /* 29 */
    effCopyProgram,               /* 30 */
    effConnectInput,              /* 31 */
    effConnectOutput,             /* 32 */
    effGetInputProperties,        /* 33 */
    effGetOutputProperties,       /* 34 */
    effGetPlugCategory,           /* 35 */
    effGetCurrentPosition,        /* 36 */
    effGetDestinationBuffer,      /* 37 */
    effOfflineNotify,             /* 38 */
    effOfflinePrepare,            /* 39 */
    effOfflineRun,                /* 40 */
    effProcessVarIo,              /* 41 */
    effSetSpeakerArrangement,     /* 42 */
    effSetBlockSizeAndSampleRate, /* 43 */
    effSetBypass,                 /* 44 */
    effGetEffectName,             /* 45 */
    effGetErrorText,              /* 46 */
    effGetVendorString,           /* 47 */
    effGetProductString,          /* 48 */
    effGetVendorVersion,          /* 49 */
    effVendorSpecific,            /* 50 */
    /* ptr is a capability text rather than a number. By convention 1 means yes, -1 means no and 0
       means the plug-in does not know. */
    effCanDo,                     /* 51 */
    effGetTailSize,               /* 52 */
    effIdle,                      /* 53 */
    effGetIcon,                   /* 54 */
    effSetViewPosition,           /* 55 */
    effGetParameterProperties,    /* 56 */
    effKeysRequired,              /* 57 */
    effGetVstVersion,             /* 58 */
    effEditKeyDown,               /* 59 */
    effEditKeyUp,                 /* 60 */
    effSetEditKnobMode,           /* 61 */
    effGetMidiProgramName,        /* 62 */
    effGetCurrentMidiProgram,     /* 63 */
    effGetMidiProgramCategory,    /* 64 */
    effHasMidiProgramsChanged,    /* 65 */
    effGetMidiKeyName,            /* 66 */
    effBeginSetProgram,           /* 67 */
    effEndSetProgram,             /* 68 */
    effGetSpeakerArrangement,     /* 69 */
    effShellGetNextPlugin,        /* 70 */
    effStartProcess,              /* 71 */
    effStopProcess,               /* 72 */
    effSetTotalSampleToProcess,   /* 73 */
    effSetPanLaw,                 /* 74 */
    effBeginLoadBank,             /* 75 */
    effBeginLoadProgram,          /* 76 */
    /* value selects the sample format, 0 for 32-bit and 1 for 64-bit samples. It belongs before
       processing is switched on. */
    effSetProcessPrecision,       /* 77 */
    effGetNumMidiInputChannels,   /* 78 */
    effGetNumMidiOutputChannels   /* 79 */
};

/* Requests a plug-in sends through the host callback. */
enum AudioMasterOpcodes {
    audioMasterAutomate = 0,
    audioMasterVersion,                     /* 1 */
    audioMasterCurrentId,                   /* 2 */
    audioMasterIdle,                        /* 3 */
    audioMasterPinConnected,                /* 4 */
    /* Number 5 is not assigned, so the count restarts here by hand. Without the explicit 6, this
       and the later requests would each be one too low. */
    audioMasterWantMidi = 6,                /* 6 */
    audioMasterGetTime,                     /* 7 */
    audioMasterProcessEvents,               /* 8 */
    audioMasterSetTime,                     /* 9 */
    audioMasterTempoAt,                     /* 10 */
    audioMasterGetNumAutomatableParameters, /* 11 */
    audioMasterGetParameterQuantization,    /* 12 */
    audioMasterIOChanged,                   /* 13 */
    audioMasterNeedIdle,                    /* 14 */
    audioMasterSizeWindow,                  /* 15 */
    audioMasterGetSampleRate,               /* 16 */
    audioMasterGetBlockSize,                /* 17 */
    audioMasterGetInputLatency,             /* 18 */
    audioMasterGetOutputLatency,            /* 19 */
    audioMasterGetPreviousPlug,             /* 20 */
    audioMasterGetNextPlug,                 /* 21 */
    audioMasterWillReplaceOrAccumulate,     /* 22 */
    audioMasterGetCurrentProcessLevel,      /* 23 */
    audioMasterGetAutomationState,          /* 24 */
    audioMasterOfflineStart,                /* 25 */
    audioMasterOfflineRead,                 /* 26 */
    audioMasterOfflineWrite,                /* 27 */
    audioMasterOfflineGetCurrentPass,       /* 28 */
    audioMasterOfflineGetCurrentMetaPass,   /* 29 */
    audioMasterSetOutputSampleRate,         /* 30 */
    audioMasterGetOutputSpeakerArrangement, /* 31 */
    audioMasterGetVendorString,             /* 32 */
    audioMasterGetProductString,            /* 33 */
    audioMasterGetVendorVersion,            /* 34 */
    audioMasterVendorSpecific,              /* 35 */
    audioMasterSetIcon,                     /* 36 */
    audioMasterCanDo,                       /* 37 */
    audioMasterGetLanguage,                 /* 38 */
    audioMasterOpenWindow,                  /* 39 */
    audioMasterCloseWindow,                 /* 40 */
    audioMasterGetDirectory,                /* 41 */
    audioMasterUpdateDisplay,               /* 42 */
    audioMasterBeginEdit,                   /* 43 */
    audioMasterEndEdit,                     /* 44 */
    audioMasterOpenFileSelector,            /* 45 */
    audioMasterCloseFileSelector,           /* 46 */
    audioMasterEditFile,                    /* 47 */
    audioMasterGetChunkFile,                /* 48 */
    audioMasterGetInputSpeakerArrangement   /* 49 */
};

/* The answers to effGetPlugCategory. kPlugCategMaxCount is 12, one past the last category, and is
   a bound rather than an answer. */
enum VstPlugCategory {
    kPlugCategUnknown = 0,
    kPlugCategEffect,
    kPlugCategSynth,
    kPlugCategAnalysis,
    kPlugCategMastering,
    kPlugCategSpacializer,
    kPlugCategRoomFx,
    kPlugSurroundFx,
    kPlugCategRestoration,
    kPlugCategOfflineProcess,
    kPlugCategShell,
    kPlugCategGenerator,
    kPlugCategMaxCount
};

/* Characters a host's text buffer holds, the terminator not counted. */
enum VstStringConstants {
    /* A buffer for such a text needs at least 9 bytes, 8 characters and the terminator. The kit's
       number formatting is asserted to use exactly this length. */
    kVstMaxParamStrLen = 8,
    kVstMaxProgNameLen = 24,
    kVstMaxEffectNameLen = 32,
    kVstMaxVendorStrLen = 64,
    kVstMaxProductStrLen = 64
};

/* Signature of the exported entry (VSTPluginMain, and main as its alias). */
typedef AEffect*(SORVEL_VST_CALLBACK* VstPluginMainProc)(audioMasterCallback host);

#ifdef __cplusplus
} /* extern "C" */
#endif

#if defined(_WIN32)
#pragma pack(pop)
#endif

/* Hosts built by other compilers read the record at these offsets. */
#ifdef __cplusplus
#define SORVEL_VST_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#else
#define SORVEL_VST_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

#if UINTPTR_MAX == 0xFFFFFFFFFFFFFFFFu
/* 4 bytes of padding follow magic and another 4 follow flags, because the next member is 8 bytes
   wide. That puts dispatcher at 8 and resvd1 at 64 rather than 60. */
SORVEL_VST_STATIC_ASSERT(sizeof(AEffect) == 192, "AEffect is 192 bytes on 64-bit targets");
SORVEL_VST_STATIC_ASSERT(offsetof(AEffect, dispatcher) == 8, "dispatcher offset");
SORVEL_VST_STATIC_ASSERT(offsetof(AEffect, numPrograms) == 40, "numPrograms offset");
SORVEL_VST_STATIC_ASSERT(offsetof(AEffect, flags) == 56, "flags offset");
SORVEL_VST_STATIC_ASSERT(offsetof(AEffect, resvd1) == 64, "resvd1 offset");
SORVEL_VST_STATIC_ASSERT(offsetof(AEffect, initialDelay) == 80, "initialDelay offset");
SORVEL_VST_STATIC_ASSERT(offsetof(AEffect, ioRatio) == 92, "ioRatio offset");
SORVEL_VST_STATIC_ASSERT(offsetof(AEffect, object) == 96, "object offset");
SORVEL_VST_STATIC_ASSERT(offsetof(AEffect, uniqueID) == 112, "uniqueID offset");
SORVEL_VST_STATIC_ASSERT(offsetof(AEffect, processReplacing) == 120, "processReplacing offset");
SORVEL_VST_STATIC_ASSERT(offsetof(AEffect, processDoubleReplacing) == 128,
                         "processDoubleReplacing offset");
SORVEL_VST_STATIC_ASSERT(offsetof(AEffect, future) == 136, "future offset");
#elif UINTPTR_MAX == 0xFFFFFFFFu
/* With 4-byte pointers no padding arises, so offsets are plain sums: magic and four function
   pointers take 20 bytes, which is where numPrograms starts. */
SORVEL_VST_STATIC_ASSERT(sizeof(AEffect) == 144, "AEffect is 144 bytes on 32-bit targets");
SORVEL_VST_STATIC_ASSERT(offsetof(AEffect, dispatcher) == 4, "dispatcher offset");
SORVEL_VST_STATIC_ASSERT(offsetof(AEffect, numPrograms) == 20, "numPrograms offset");
SORVEL_VST_STATIC_ASSERT(offsetof(AEffect, flags) == 36, "flags offset");
SORVEL_VST_STATIC_ASSERT(offsetof(AEffect, resvd1) == 40, "resvd1 offset");
SORVEL_VST_STATIC_ASSERT(offsetof(AEffect, initialDelay) == 48, "initialDelay offset");
SORVEL_VST_STATIC_ASSERT(offsetof(AEffect, ioRatio) == 60, "ioRatio offset");
SORVEL_VST_STATIC_ASSERT(offsetof(AEffect, object) == 64, "object offset");
SORVEL_VST_STATIC_ASSERT(offsetof(AEffect, uniqueID) == 72, "uniqueID offset");
SORVEL_VST_STATIC_ASSERT(offsetof(AEffect, processReplacing) == 80, "processReplacing offset");
SORVEL_VST_STATIC_ASSERT(offsetof(AEffect, processDoubleReplacing) == 84,
                         "processDoubleReplacing offset");
SORVEL_VST_STATIC_ASSERT(offsetof(AEffect, future) == 88, "future offset");
#endif

#endif /* SORVEL_VST_KIT_AEFFECT_H */
