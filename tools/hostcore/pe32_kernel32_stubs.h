// The few KERNEL32 functions a run-time-less 32-bit plug-in DLL imports,
// implemented on the C library for the test-only PE loader.
#pragma once

namespace sorvel::hostcore {

// Address of the stub for `name`, or null when the loader does not provide it.
void* findKernel32Stub(const char* name);

} // namespace sorvel::hostcore
