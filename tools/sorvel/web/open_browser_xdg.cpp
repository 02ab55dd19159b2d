#include "tools/sorvel/web/open_browser.h"

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace sorvel::cli {

bool openInBrowser(const std::string& address) {
    // xdg-open returns once the browser has been asked; its exit status says
    // whether one was found.
    std::string program = "xdg-open", argument = address;
    char* arguments[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, "xdg-open", nullptr, nullptr, arguments, environ) != 0)
        return false;
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace sorvel::cli
