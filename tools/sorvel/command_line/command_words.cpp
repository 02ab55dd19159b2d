/*
 * Prepares the command line's words for CLI11 and judges what it leaves over. joinOptionValues
 * finds the subcommand, or one nested in it, from the first two words, and joinValuesOf then glues
 * each value option to the word behind it. refuseLeftovers turns the words a command could not
 * place into a UsageError.
 */
#include "tools/sorvel/command_line/command_words.h"

#include "tools/sorvel/command_line/command_error.h"

namespace sorvel::cli {
namespace {

std::vector<std::string> joinValuesOf(const CLI::App& command,
                                      const std::vector<std::string>& words) {
    std::vector<std::string> joined;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // A word with '=' already carries its value, so `--block=64` stays as it is and the next
        // word is not consumed.
        const CLI::Option* option = word.rfind("--", 0) == 0 && word.find('=') == std::string::npos
                                        ? command.get_option_no_throw(word)
                                        : nullptr;
        // An option the command does not know passes through too, for refuseLeftovers to name.
        if (option == nullptr || option->get_expected_max() == 0) { // a flag
            joined.push_back(word);
            continue;
        }
        if (i + 1 == words.size())
            throw UsageError("missing value after " + word);
        // "--block", "-3" becomes "--block=-3"; ++i steps over the value so that it is not looked
        // up as an option itself.
        joined.push_back(word + "=" + words[++i]);
    }
    return joined;
}

} // namespace

std::vector<std::string> joinOptionValues(const CLI::App& app, std::vector<std::string> words) {
    for (const CLI::App* command : app.get_subcommands({})) {
        if (!words.empty() && words[0] == command->get_name()) {
            const CLI::App* target = command;
            if (words.size() > 1)
                for (const CLI::App* nested : command->get_subcommands({}))
                    if (words[1] == nested->get_name())
                        target = nested;
            words = joinValuesOf(*target, words);
        }
    }
    return words;
}

void refuseLeftovers(const CLI::App& command) {
    // Options are looked for first, so a mistyped one is named even when a stray word stands
    // before it. A lone "-" counts as an argument.
    for (const std::string& word : command.remaining())
        if (word.size() > 1 && word[0] == '-')
            throw UsageError("unknown option " + word);
    if (!command.remaining().empty())
        throw UsageError("unexpected argument '" + command.remaining().front() + "'");
}

} // namespace sorvel::cli
