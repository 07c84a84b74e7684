// The module's lane: the host's standard output is the host's own (a module that prints there
// corrupts what a host pipes on, such as --json), standard error is tolerated, and files go
// only where the host names folders for the module.
#include <cstdlib>
#include <filesystem>

#include "host/scene/directories.h"
#include "host/validate/checks/check.h"
#include "host/validate/child/check_child.h"
#include "host/validate/child/child_record.h"
#include "host/validate/probes/lane_watch.h"
#include "host/validate/probes/subject.h"

namespace quarn::host::validate {

namespace {

constexpr std::size_t shownBytes = 200;

// What was printed, shown on one line and bounded.
std::string shown(const std::string& text, std::size_t size) {
    std::string line;
    for (const char c : text) {
        line += c == '\n' ? std::string("\\n") : c == '\r' ? std::string("\\r") : std::string(1, c);
    }
    return "\"" + line + "\"" +
           (size > text.size() ? " and " + std::to_string(size - text.size()) + " bytes more"
                               : std::string());
}

void setEnvironment(const char* name, const std::string& value) {
#ifdef _WIN32
    _putenv_s(name, value.c_str());
#else
    ::setenv(name, value.c_str(), 1);
#endif
}

// The child's working folder and its temporary folder moved into a watched tree for the
// check's life, and the host's named folders beside them.
class Lane {
public:
    Lane() {
        std::error_code error;
        m_before = std::filesystem::current_path(error);
        // The scratch folder the parent made, when there is one: the record lies beside work/.
        m_watched = std::filesystem::exists(m_before.parent_path() / recordFileName, error)
                        ? m_before.parent_path()
                        : m_before;
        m_root = m_before / "lane";
        for (const char* folder : {"named", "temporary", "working"}) {
            std::filesystem::create_directories(m_root / folder, error);
        }
        for (const char* name : {"TMPDIR", "TMP", "TEMP"}) {
            const char* value = std::getenv(name);
            m_environment.emplace_back(name, value != nullptr ? value : "");
            setEnvironment(name, (m_root / "temporary").string());
        }
        m_filesBefore = filesBelow(m_watched);
        std::filesystem::current_path(m_root / "working", error);
    }
    ~Lane() {
        std::error_code error;
        std::filesystem::current_path(m_before, error);
        for (const auto& [name, value] : m_environment) {
            setEnvironment(name.c_str(), value);
        }
        std::filesystem::remove_all(m_root, error);
    }
    Lane(const Lane&) = delete;
    Lane& operator=(const Lane&) = delete;

    std::filesystem::path root() const { return m_root; }
    Directories directories() const {
        Directories folders;
        for (const std::string& kind : Directories::kinds()) {
            const auto path = m_root / "named" / kind;
            std::error_code error;
            std::filesystem::create_directories(path, error);
            folders.set(kind, path.string());
        }
        return folders;
    }
    // Files new or changed in the watched tree outside the named and temporary folders.
    std::vector<std::string> strayFiles() const {
        std::vector<std::string> stray;
        const std::string lane =
            std::filesystem::relative(m_root, m_watched).generic_string() + "/";
        for (const auto& [name, bytes] : filesBelow(m_watched)) {
            if (name.rfind(lane + "named/", 0) == 0 || name.rfind(lane + "temporary/", 0) == 0 ||
                name.rfind(lane + "stream-", 0) == 0 || name == recordFileName ||
                name.rfind("sanitizer", 0) == 0 || name.rfind(memcheckLogName, 0) == 0) {
                continue;
            }
            const auto before = m_filesBefore.find(name);
            if (before == m_filesBefore.end() || before->second != bytes) {
                stray.push_back(name);
            }
        }
        return stray;
    }

private:
    std::filesystem::path m_before;
    std::filesystem::path m_watched;
    std::filesystem::path m_root;
    FileContents m_filesBefore;
    std::vector<std::pair<std::string, std::string>> m_environment;
};

void staysInLane(CheckRun& check) {
    const Lane lane;
    // A record without a file goes to standard error: held while that is taken.
    const bool holding = ChildRecord::current().onStandardError();
    if (holding) {
        ChildRecord::current().hold();
    }
    std::string printed;
    std::string complained;
    std::size_t printedSize = 0;
    std::size_t complainedSize = 0;
    {
        const CapturedStream output(1, lane.root() / "stream-output");
        const CapturedStream error(2, lane.root() / "stream-error");
        {
            HostRun run(check.modulePath());
            run.host().setDirectories(lane.directories());
            const int lives = check.scaled(2, 8);
            for (int life = 0; life < lives; ++life) {
                check.step("a life of the server, " + std::to_string(life + 1));
                auto instance = needInstance(run, check.server());
                exercise(check, run, *instance);
            }
            run.unload();
        }
        printed = output.written(shownBytes, &printedSize);
        complained = error.written(shownBytes, &complainedSize);
    }
    if (holding) {
        ChildRecord::current().release();
    }
    if (printedSize > 0) {
        check.fail("the module wrote " + std::to_string(printedSize) +
                   " bytes on the host's standard output, which is the host's own: " +
                   shown(printed, printedSize));
    }
    if (complainedSize > 0) {
        check.warn("the module wrote " + std::to_string(complainedSize) +
                   " bytes on standard error: " + shown(complained, complainedSize) +
                   " (report through the host's messages instead)");
    }
    for (const std::string& path : lane.strayFiles()) {
        check.fail("the module wrote '" + path +
                   "' outside the folders the host names for it (its Settings, Content and "
                   "other folders, and the temporary folder)");
    }
}

} // namespace

std::vector<Check> laneChecks() {
    return {
        {"module.lane", Family::Module, 1,
         "through lives of the server, the module writes nothing on the host's standard output "
         "(standard error is a warning) and no file outside the folders the host names for it",
         hasHandler, staysInLane},
    };
}

} // namespace quarn::host::validate
