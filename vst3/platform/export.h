// How a function leaves the module: exported from the DLL on Windows,
// visible from the shared object elsewhere.
#pragma once

#if defined(_WIN32)
#define SORVEL_VST3_EXPORT __declspec(dllexport)
#else
#define SORVEL_VST3_EXPORT __attribute__((visibility("default")))
#endif
