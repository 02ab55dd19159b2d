// The throwaway Wine prefix the Windows x64 host runs in, under the build tree.
#pragma once

#include <string>

namespace sorvel::test {

// Environment prefix for a headless, quiet Wine run in that prefix.
std::string wineEnvironment();

// Creates the prefix if needed, so that its one-time messages stay out of the
// output of the runs under test. Call from SetUpTestSuite.
void prepareWinePrefix();

// Stops the prefix's wineserver; call from TearDownTestSuite.
void stopWineServer();

} // namespace sorvel::test
