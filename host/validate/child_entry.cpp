#include "host/validate/child_entry.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "host/core/loader.h"
#include "host/core/memcheck.h"
#include "host/run/host.h"
#include "host/validate/checks/check.h"
#include "host/validate/child/check_child.h"
#include "host/validate/child/child_record.h"
#include "host/validate/probes/answer_pages.h"
#include "host/validate/probes/memcheck_findings.h"

namespace quarn::host::validate {

namespace {

// Different texts the host answers in one check: item, node and folder names, a few dozen.
constexpr std::size_t answerCapacity = 4096;

// The child's side of its scratch folder: the record opened, the working folder entered. A
// check run by hand has no parent's folder: it makes one of its own and removes it.
class ChildScope {
public:
    ChildScope(const std::string& scratch, const std::string& label) {
        std::error_code error;
        m_before = std::filesystem::current_path(error);
        if (scratch.empty()) {
            m_own = std::filesystem::temp_directory_path(error) /
                    ("quarn-check-" + std::to_string(hashText(label) % 1000000007u) + "-" +
                     std::to_string(std::chrono::steady_clock::now().time_since_epoch().count() %
                                    1000000007));
            std::filesystem::create_directories(m_own, error);
            std::filesystem::current_path(m_own, error);
            return;
        }
        const std::filesystem::path folder(scratch);
        if (!ChildRecord::current().open((folder / recordFileName).string())) {
            throw std::runtime_error("cannot write the record in " + scratch);
        }
        std::filesystem::current_path(folder / workFolderName, error);
    }
    ~ChildScope() {
        std::error_code error;
        std::filesystem::current_path(m_before, error);
        if (!m_own.empty()) {
            std::filesystem::remove_all(m_own, error);
        }
    }
    ChildScope(const ChildScope&) = delete;
    ChildScope& operator=(const ChildScope&) = delete;

private:
    std::filesystem::path m_before;
    std::filesystem::path m_own;
};

int listServers(const std::string& module, const std::string& scratch) {
    std::error_code ignored;
    const std::filesystem::path absolute = std::filesystem::absolute(module, ignored);
    const ChildScope scope(scratch, module);
    {
        Host host;
        try {
            const LoadedModule& loaded = host.load(absolute.string());
            for (const ServerInfo& server : loaded.servers()) {
                ChildRecord::current().server(server.hostClass, server.name);
            }
        } catch (const LoadError& error) {
            ChildRecord::current().refusal(error.what());
        }
    }
    ChildRecord::current().verdict(Verdict::Pass);
    return 0;
}

int runCheck(const ChildTask& task) {
    const Check* check = findCheck(task.check);
    if (check == nullptr) {
        std::fprintf(stderr, "quarnhost: no check '%s'\n", task.check.c_str());
        return 2;
    }
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(task.module, error);
    Verdict verdict = Verdict::Fail;
    {
        const ChildScope scope(task.scratch, task.check + task.server.name);
        // Before the host: the scene's record holds its texts from when they are set.
        AnswerPages answers(answerCapacity,
                            "check " + task.check + " of '" + task.server.name + "'");
        const InstalledAnswerKeeper keeper(answers);
        CheckRun run(absolute.string(), task.server, task.seed, task.level, task.check);
        run.setBudgets(memcheck::running() ? budgetsUnderMemcheck(task.budgets) : task.budgets);
        const MemcheckFindings undefinedValues(run);
        verdict = runCheckHere(*check, run);
    }
    ChildRecord::current().verdict(verdict);
    return 0;
}

} // namespace

int runChildTask(const ChildTask& task) {
    return task.listsServers() ? listServers(task.module, task.scratch) : runCheck(task);
}

} // namespace quarn::host::validate
