/*
 * Declares the `diff` subcommand and checks its words before any file is opened. CLI11 stores the
 * file names and the tolerance as plain text in members; run then validates both, throws
 * UsageError for bad ones and returns the status of runDiffCommand.
 */
#include "tools/sorvel/diff/diff_command.h"

#include "tools/sorvel/command_line/command_error.h"
#include "tools/sorvel/diff/diff.h"

#include <CLI/CLI.hpp>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace sorvel::cli {
namespace {

class DiffCommand final : public Command {
public:
    CLI::App& declare(CLI::App& app) override {
        CLI::App* diff = app.add_subcommand("diff", "null test: compare two audio files");
        diff->add_option("files", files_, "A B");
        diff->add_option("--tolerance", tolerance_,
                         "pass when the peak difference is "
                         "at most this many dBFS")
            ->type_name("DB");
        return *diff;
    }

    int run(CLI::App&) override {
        if (files_.size() != 2)
            throw UsageError("diff needs two audio files");
        // Stays empty without --tolerance, and then only identical files give status 0.
        std::optional<double> tolerance;
        if (!tolerance_.empty()) {
            char* end = nullptr;
            const double value = std::strtod(tolerance_.c_str(), &end);
            // Text that is no number leaves `end` at its start, and "-60x" leaves it at the x, so
            // both are refused. The pair of comparisons is false only for NaN, which strtod
            // accepts as "nan".
            if (*end != '\0' || tolerance_.empty() || !(value <= 0.0 || value > 0.0))
                throw UsageError("bad value for --tolerance: '" + tolerance_ + "' (dBFS)");
            tolerance = value;
        }
        return runDiffCommand(files_[0], files_[1], tolerance);
    }

    int usageStatus() const override { return kDiffUsageStatus; }

private:
    std::vector<std::string> files_;
    std::string tolerance_;
};

} // namespace

std::unique_ptr<Command> makeDiffCommand() {
    return std::make_unique<DiffCommand>();
}

} // namespace sorvel::cli
