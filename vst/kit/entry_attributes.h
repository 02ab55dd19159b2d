// Attributes of functions a host calls directly.
#pragma once

// 32-bit x86 hosts may call with only 4-byte stack alignment; the plug-in
// keeps SSE values on its stack and realigns on entry.
#if defined(__i386__)
#define SORVEL_PLUGIN_ENTRY __attribute__((force_align_arg_pointer))
#else
#define SORVEL_PLUGIN_ENTRY
#endif
