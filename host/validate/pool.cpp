#include "host/validate/pool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace quarn::host::validate {

namespace {

// The check's child, started and judged.
void runPlanned(const ChildCommand& command, const Options& options, PlannedCheck& planned) {
    ChildTask task;
    task.module = planned.result.module;
    task.check = planned.result.check->id;
    task.server = planned.server;
    task.seed = planned.result.seed;
    task.level = options.level;
    task.budgets = options.budgets;
    std::vector<std::string> words = command.verb;
    const std::vector<std::string> own = childWords(task);
    words.insert(words.end(), own.begin(), own.end());
    judge(planned.result,
          runCheckChild(command.program, words, timeoutFor(options), command.environment));
    if (options.strict) {
        failWarnings(planned.result);
    }
}

} // namespace

std::vector<Result>
runChecks(const ChildCommand& command, const Options& options, const std::vector<ModulePlan>& plans,
          const std::function<void(const Result&, std::size_t, std::size_t)>& progress) {
    std::vector<PlannedCheck> jobs = planChecks(options, plans);
    std::atomic<std::size_t> next{0};
    std::mutex doneMutex;
    std::vector<std::size_t> finished;
    auto work = [&] {
        for (;;) {
            const std::size_t at = next++;
            if (at >= jobs.size()) {
                return;
            }
            if (!jobs[at].decided) {
                runPlanned(command, options, jobs[at]);
            }
            std::lock_guard lock(doneMutex);
            finished.push_back(at);
        }
    };
    // The workers run the children; this thread only tells of progress.
    std::vector<std::thread> workers;
    const int count = std::max(1, std::min<int>(options.jobs, static_cast<int>(jobs.size())));
    for (int i = 0; i < count; ++i) {
        workers.emplace_back(work);
    }
    std::size_t told = 0;
    while (told < jobs.size()) {
        std::vector<std::size_t> batch;
        {
            std::lock_guard lock(doneMutex);
            batch.assign(finished.begin() + static_cast<std::ptrdiff_t>(told), finished.end());
        }
        for (const std::size_t at : batch) {
            ++told;
            if (progress) {
                progress(jobs[at].result, told, jobs.size());
            }
        }
        if (batch.empty()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    std::vector<Result> results;
    for (PlannedCheck& job : jobs) {
        results.push_back(std::move(job.result));
    }
    return results;
}

} // namespace quarn::host::validate
