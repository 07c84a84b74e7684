#include "host/validate/child/check_child.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <set>
#include <stdexcept>
#include <thread>

namespace quarn::host::validate {

namespace fs = std::filesystem;

namespace {

constexpr const char* sanitizerLogName = "sanitizer";
constexpr std::size_t reportLines = 16;

// The scratch folders of the children running now. Folders are made and removed under the
// lock, so that a validator being stopped removes each one whole and makes no more.
std::mutex scratchMutex;
std::set<fs::path> scratchFolders;
bool validatorStopping = false;

// A folder in the temporary folder, gone with this object: the child's process group has
// ended by then, so nothing holds it any more.
class ScratchFolder {
public:
    ScratchFolder() {
        static std::atomic<unsigned> counter{0};
        std::random_device entropy;
        const fs::path temporary = fs::temp_directory_path();
        std::unique_lock lock(scratchMutex);
        // The validator is being stopped: it ends in a moment, and starts no child before.
        while (validatorStopping) {
            lock.unlock();
            std::this_thread::sleep_for(std::chrono::seconds(1));
            lock.lock();
        }
        for (int attempt = 0; attempt < 100; ++attempt) {
            const fs::path candidate = temporary / ("quarn-check-" + std::to_string(entropy()) +
                                                    "-" + std::to_string(counter++));
            std::error_code error;
            if (fs::create_directory(candidate, error)) {
                m_path = candidate;
                fs::create_directory(m_path / workFolderName, error);
                scratchFolders.insert(m_path);
                return;
            }
        }
        throw std::runtime_error("cannot make a scratch folder in " + temporary.string());
    }
    ~ScratchFolder() {
        const std::lock_guard lock(scratchMutex);
        std::error_code error;
        fs::remove_all(m_path, error);
        scratchFolders.erase(m_path);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

// A sanitizer's options as this process has them, with its reports sent to the folder.
std::string withLogPath(const char* variable, const fs::path& log) {
    const char* own = std::getenv(variable);
    std::string options = own != nullptr ? own : "";
    if (!options.empty()) {
        options += ':';
    }
    return options + "log_path=" + log.string();
}

std::vector<std::string> sanitizerReports(const fs::path& folder,
                                          const char* logName = sanitizerLogName,
                                          std::size_t linesEach = reportLines) {
    std::vector<std::string> lines;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        if (entry.path().filename().string().rfind(logName, 0) != 0) {
            continue;
        }
        std::ifstream file(entry.path());
        std::string line;
        std::size_t taken = 0;
        while (taken < linesEach && std::getline(file, line)) {
            // Valgrind starts each line with its process's number: "==1234== ".
            if (line.size() > 2 && line.compare(0, 2, "==") == 0) {
                const std::size_t end = line.find("== ", 2);
                line = end != std::string::npos ? line.substr(end + 3) : line;
            }
            if (!line.empty()) {
                lines.push_back(line);
                ++taken;
            }
        }
    }
    return lines;
}

} // namespace

void removeScratchFolders() {
    const std::lock_guard lock(scratchMutex);
    validatorStopping = true;
    for (const fs::path& folder : scratchFolders) {
        std::error_code error;
        fs::remove_all(folder, error);
    }
    scratchFolders.clear();
}

ChildRun runCheckChild(const std::string& program, std::vector<std::string> words,
                       double timeoutSeconds, const EnvironmentChanges& environment) {
    const ScratchFolder scratch;
    words.insert(words.end(), {"--scratch", scratch.path().string()});
    EnvironmentChanges changes = environment;
    const fs::path log = scratch.path() / sanitizerLogName;
    for (const char* variable : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "TSAN_OPTIONS"}) {
        changes.emplace_back(variable, withLogPath(variable, log));
    }
    // What the child and its module put into the temporary folder goes with the scratch folder,
    // a crashed or killed child's too.
    const std::string temporary = (scratch.path() / workFolderName).string();
    for (const char* variable : {"TMPDIR", "TMP", "TEMP"}) {
        changes.emplace_back(variable, temporary);
    }
    ChildRun run;
    run.outcome = runChild(program, words, timeoutSeconds, changes);
    run.record = readRecord((scratch.path() / recordFileName).string());
    run.sanitizerReport = sanitizerReports(scratch.path());
    // Valgrind's reports are longer, each with its stacks and where a value was left unset.
    run.memcheckReport = sanitizerReports(scratch.path(), memcheckLogName, 48);
    return run;
}

} // namespace quarn::host::validate
