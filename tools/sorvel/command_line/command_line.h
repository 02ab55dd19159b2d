// The `sorvel` command line: subcommands and options parsed with CLI11, each
// value checked with the tool's own one-line messages.
#pragma once

namespace sorvel::cli {

// The process's exit status; failures are thrown as CommandError.
int runCommandLine(int argc, char** argv);

} // namespace sorvel::cli
