// vsthost: the VST 2.4 kind as a raw-file test host (tools/rawhost), for
// binaries the Linux `sorvel` cannot load itself: the Windows x64 build runs
// under Wine, the i386 build under qemu with its own PE loader, the aarch64
// build under qemu.
#include "tools/rawhost/raw_host.h"
#include "tools/vsthost/vst_plugin.h"

int main(int argc, char** argv) {
    return sorvel::rawhost::run(argc, argv, "vsthost", sorvel::vsthost::kVstKind);
}
