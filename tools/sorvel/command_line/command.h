// One subcommand of `sorvel`. The dispatcher asks each command to declare its
// options on the parser, parses once, and runs the command that was named.
#pragma once

#include <memory>

namespace CLI {
class App;
} // namespace CLI

namespace sorvel::cli {

class Command {
public:
    virtual ~Command() = default;
    // Adds the subcommand and its options to `app` and returns it; the
    // options stay bound to this object until the run.
    virtual CLI::App& declare(CLI::App& app) = 0;
    // `parsed` is the subcommand declare returned, filled by the parser.
    // Returns the exit status; failures are thrown as CommandError.
    virtual int run(CLI::App& parsed) = 0;
    // The exit status after a UsageError: most commands share the status of
    // any failure, 1; one whose other statuses mean more (diff) has its own.
    virtual int usageStatus() const { return 1; }
};

} // namespace sorvel::cli
