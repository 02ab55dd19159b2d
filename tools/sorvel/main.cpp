// sorvel: equalizes audio files with the Sorvel engine or a plug-in binary.
#include "tools/sorvel/command_line/command_error.h"
#include "tools/sorvel/command_line/command_line.h"

#include <cstdio>
#include <exception>
#include <new>

int main(int argc, char** argv) {
    try {
        return sorvel::cli::runCommandLine(argc, argv);
    } catch (const sorvel::cli::CommandError& error) {
        std::fprintf(stderr, "sorvel: %s\n", error.what());
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "sorvel: out of memory\n");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "sorvel: %s\n", error.what());
    }
    return 1;
}
