// sorvel: equalizes audio files with the Sorvel engine or a plug-in binary.
#include "tools/sorvel/command_line/command_error.h"
#include "tools/sorvel/command_line/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>

namespace {

// What was printed must have arrived: `sorvel info > full-disk/x` fails.
int checkStandardOutput(int status) {
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0)
        return status;
    std::fprintf(stderr, "sorvel: cannot write to standard output: %s\n", std::strerror(errno));
    return status == 0 ? 1 : status;
}

} // namespace

int main(int argc, char** argv) {
    try {
        return checkStandardOutput(sorvel::cli::runCommandLine(argc, argv));
    } catch (const sorvel::cli::CommandError& error) {
        std::fprintf(stderr, "sorvel: %s\n", error.what());
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "sorvel: out of memory\n");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "sorvel: %s\n", error.what());
    }
    return 1;
}
