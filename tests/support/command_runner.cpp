/*
 * Joins arguments into one shell command, runs it through popen and gathers its output and exit
 * status; a separate helper splits text into lines.
 */
#include "tests/support/command_runner.h"

#include <cstdio>
#include <sys/wait.h>

namespace sorvel::test {
namespace {

std::string quoted(const std::string& argument) {
    std::string text = "'";
    // A single quote cannot appear inside single quotes, so it closes the string, adds an escaped
    // quote and reopens it.
    for (char c : argument)
        text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return text + "'";
}

} // namespace

CommandResult runCommand(const std::vector<std::string>& arguments,
                         const std::string& environment) {
    std::string command = environment.empty() ? "" : environment + " ";
    for (const std::string& argument : arguments)
        command += quoted(argument) + " ";
    command += "2>&1";
    CommandResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return result;
    char buffer[4096];
    size_t read;
    while ((read = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.output.append(buffer, read);
    // Read to the end first: closing the pipe earlier could kill a child still writing.
    const int status = pclose(pipe);
    if (WIFEXITED(status)) {
        result.exitCode = WEXITSTATUS(status);
        // The shell reports a child killed by signal N as exit status 128 + N.
        result.crashed = result.exitCode > 128;
    } else {
        result.crashed = WIFSIGNALED(status);
    }
    return result;
}

// A final newline adds no empty entry: "a\n\nb\n" gives "a", "" and "b", and empty text gives no
// lines.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        result.push_back(text.substr(start, end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return result;
}

} // namespace sorvel::test
