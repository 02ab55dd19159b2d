#include "tools/sorvel/batch/batch.h"

#include "tools/sorvel/command_line/command_error.h"
#include "tools/sorvel/files/audio_file.h"
#include "tools/sorvel/files/sound_file_open.h"
#include "tools/sorvel/render/automation_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
#include <mutex>
#include <thread>

namespace sorvel::cli {
namespace {

std::string fileName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The folder and any missing folders above it, as `mkdir -p` makes them.
void makeFolders(const std::string& path) {
    for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string folder = path.substr(0, end);
        if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST)
            throw CommandError("cannot create '" + folder + "': " + std::strerror(errno));
        if (end == std::string::npos)
            return;
    }
}

// The frames a file's header declares, for the batch's progress; 0 for one
// that does not open, whose render reports why.
int64_t declaredFrames(const std::string& path) {
    SF_INFO info{};
    std::string failure;
    SNDFILE* file = openSoundFile(path, SFM_READ, info, failure);
    if (file == nullptr)
        return 0;
    sf_close(file);
    return std::max<int64_t>(info.frames, 0);
}

} // namespace

int renderBatch(const RenderRequest& common, const std::vector<std::string>& inputs,
                const std::string& outDir, int jobs, RenderFunction render) {
    std::map<std::string, std::string> claimed; // output name -> the input that gets it
    for (const std::string& input : inputs) {
        const std::string name = fileName(input);
        if (name.empty() || name == "." || name == "..")
            throw CommandError("'" + input + "' names no file to render");
        const auto [at, added] = claimed.emplace(name, input);
        if (!added)
            throw CommandError("'" + at->second + "' and '" + input + "' would both write '" +
                               outDir + "/" + name + "'");
    }
    // A missing folder is made, once nothing else stands in the way.
    struct stat folder {};
    if (stat(outDir.c_str(), &folder) != 0 && errno == ENOENT)
        makeFolders(outDir);
    if (stat(outDir.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode))
        throw CommandError("--out-dir '" + outDir + "' is not a folder");

    // Progress counts frames across the whole batch, so one long file among
    // short ones moves it as it renders, not only when it ends.
    std::vector<int64_t> lengths;
    int64_t totalFrames = 0;
    for (const std::string& input : inputs)
        totalFrames += lengths.emplace_back(declaredFrames(input));
    std::atomic<size_t> next{0};
    std::mutex reporting;
    size_t failed = 0;
    int64_t framesDone = 0;
    Progress progress("batch", totalFrames);
    const auto work = [&] {
        for (size_t i = next++; i < inputs.size(); i = next++) {
            RenderRequest request = common;
            request.inputPath = inputs[i];
            request.outputPath = outDir + "/" + fileName(inputs[i]);
            request.showProgress = false;
            int64_t counted = 0; // of this file's frames, in framesDone
            request.batchProgress = [&](int64_t done) {
                const std::lock_guard<std::mutex> lock(reporting);
                framesDone += std::min(done, lengths[i]) - counted;
                counted = std::min(done, lengths[i]);
                progress.update(framesDone);
            };
            // Each file as if rendered alone: rand() starts where a fresh process's does.
            request.srandSeed = common.srandSeed.value_or(1);
            std::string failure;
            try {
                resolveAutomation(request);
                render(request);
            } catch (const std::bad_alloc&) {
                failure = "out of memory";
            } catch (const std::exception& error) {
                failure = error.what();
            }
            const std::lock_guard<std::mutex> lock(reporting);
            framesDone += lengths[i] - counted;
            progress.clear();
            if (failure.empty()) {
                std::printf("ok      %s -> %s\n", request.inputPath.c_str(),
                            request.outputPath.c_str());
            } else {
                ++failed;
                std::printf("failed  %s: %s\n", request.inputPath.c_str(), failure.c_str());
            }
            std::fflush(stdout);
            progress.update(framesDone);
        }
    };
    std::vector<std::thread> threads;
    const size_t count = std::min(size_t(jobs), inputs.size());
    for (size_t t = 1; t < count; ++t)
        threads.emplace_back(work);
    work();
    for (std::thread& thread : threads)
        thread.join();
    if (failed > 0)
        std::fprintf(stderr, "sorvel: %zu of %zu files failed\n", failed, inputs.size());
    return failed == 0 ? 0 : 1;
}

} // namespace sorvel::cli
