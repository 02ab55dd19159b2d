// claphost: the CLAP kind as a raw-file test host (tools/rawhost), for CLAP
// files the Linux `sorvel` cannot load itself: the Windows x64 build runs
// under Wine.
#include "tools/claphost/clap_plugin.h"
#include "tools/rawhost/raw_host.h"

int main(int argc, char** argv) {
    return sorvel::rawhost::run(argc, argv, "claphost", sorvel::claphost::kClapKind);
}
