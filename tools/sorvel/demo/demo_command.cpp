/*
 * Offers the demo as a subcommand. declare binds the options to members that CLI11 fills while
 * parsing, so the object must outlive the parse, and run reads them only afterwards.
 */
#include "tools/sorvel/demo/demo_command.h"

#include "tools/sorvel/command_line/command_error.h"
#include "tools/sorvel/demo/demo.h"

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

namespace sorvel::cli {
namespace {

class DemoCommand final : public Command {
public:
    CLI::App& declare(CLI::App& app) override {
        CLI::App* demo = app.add_subcommand("demo", "render the demonstration files");
        demo->add_option("DIR", folder_, "folder (demo)");
        demo->add_flag("--force", force_, "replace read-only files of an earlier demo");
        return *demo;
    }

    int run(CLI::App&) override {
        if (folder_.size() > 1)
            throw CommandError("demo takes at most one folder");
        renderDemo(folder_.empty() ? "demo" : folder_[0], force_);
        return 0;
    }

private:
    // A list although one folder is the limit: a second word reaches run, which refuses it with
    // the tool's own message.
    std::vector<std::string> folder_;
    bool force_ = false;
};

} // namespace

std::unique_ptr<Command> makeDemoCommand() {
    return std::make_unique<DemoCommand>();
}

} // namespace sorvel::cli
