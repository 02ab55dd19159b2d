/*
 * Runs wineboot and wineserver with the same WINEPREFIX, so that the kill reaches this prefix's
 * server and no other; disabling mscoree and mshtml keeps the Mono and Gecko install prompts away.
 */
#include "tests/support/wine_prefix.h"

#include "tests/support/command_runner.h"
#include "tests/support/test_files.h"

namespace sorvel::test {

std::string wineEnvironment() {
    return std::string("WINEPREFIX='") + SORVEL_WINE_PREFIX +
           "' WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='";
}

void prepareWinePrefix() {
    runCommand({"/usr/lib/wine/wine64", "wineboot", "-i"}, wineEnvironment());
}

void stopWineServer() {
    runCommand({"/usr/lib/wine/wineserver", "-k"},
               std::string("WINEPREFIX='") + SORVEL_WINE_PREFIX + "'");
}

} // namespace sorvel::test
