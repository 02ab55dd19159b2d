/*
 * Starts the tool with posix_spawn, sends its standard error to a temporary file and reads that
 * back once the child has ended. Standard output stays connected to the caller's. ScratchFolder
 * makes a uniquely named folder, and its destructor unlinks the entries first because rmdir
 * removes only empty folders.
 */
#include "run_command.h"

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

CommandResult runSorvel(const std::vector<std::string>& arguments) {
    char errorTemplate[] = "/tmp/sorvel-stderr-XXXXXX";
    const int errorFile = mkstemp(errorTemplate);
    if (errorFile < 0)
        throw std::runtime_error("mkstemp failed");
    std::vector<std::string> all = {SORVEL_TOOL};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // These pointers refer into the strings of all, which must not change or go away before the
    // spawn.
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, errorFile, STDERR_FILENO);
    pid_t child = 0;
    if (posix_spawn(&child, SORVEL_TOOL, &actions, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("cannot start " SORVEL_TOOL);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    waitpid(child, &status, 0);

    // A child killed by a signal is reported as a shell would: signal 11 gives 139.
    CommandResult result{WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), ""};
    // The child wrote through a duplicate descriptor that shares this file offset, so reading must
    // first go back to the start.
    lseek(errorFile, 0, SEEK_SET);
    char buffer[4096];
    ssize_t n;
    while ((n = read(errorFile, buffer, sizeof buffer)) > 0)
        result.standardError.append(buffer, size_t(n));
    close(errorFile);
    unlink(errorTemplate);
    return result;
}

ScratchFolder::ScratchFolder() {
    char folderTemplate[] = "/tmp/sorvel-test-XXXXXX";
    if (mkdtemp(folderTemplate) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    folder_ = folderTemplate;
}

ScratchFolder::~ScratchFolder() {
    for (const std::string& name : entries())
        unlink(path(name).c_str());
    rmdir(folder_.c_str());
}

std::vector<std::string> ScratchFolder::entries() const {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder_.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        closedir(dir);
    }
    return names;
}
