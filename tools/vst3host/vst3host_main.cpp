// vst3host: the VST3 kind as a raw-file test host (tools/rawhost), for VST3
// modules the Linux `sorvel` cannot load itself: the Windows x64 build runs
// under Wine.
#include "tools/rawhost/raw_host.h"
#include "tools/vst3host/vst3_plugin.h"

int main(int argc, char** argv) {
    return sorvel::rawhost::run(argc, argv, "vst3host", sorvel::vst3host::kVst3Kind);
}
