#include "host/validate/verdicts.h"

#include <sstream>

namespace quarn::host::validate {

namespace {

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> all;
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        all.push_back(line);
    }
    return all;
}

// The last lines the module and the host printed, for a failure's detail.
std::string outputTail(const std::string& output) {
    constexpr std::size_t tailLines = 12;
    constexpr std::size_t lineWidth = 240;
    std::vector<std::string> all = lines(output);
    std::string tail;
    const std::size_t from = all.size() > tailLines ? all.size() - tailLines : 0;
    for (std::size_t i = from; i < all.size(); ++i) {
        if (!all[i].empty()) {
            tail += "  | " + all[i].substr(0, lineWidth) + "\n";
        }
    }
    return tail.empty() ? "" : "output (last lines):\n" + tail;
}

std::string afterStep(const RecordRead& record) {
    if (record.stepCount == 0) {
        return "before its first step";
    }
    return "after step " + std::to_string(record.stepCount) + " (" + record.lastStep + ")";
}

// A word as a shell reads it back.
std::string shellWord(const std::string& word) {
    if (!word.empty() &&
        word.find_first_not_of(
            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_./:=,+@") ==
            std::string::npos) {
        return word;
    }
    std::string quoted = "'";
    for (const char c : word) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

} // namespace

const char* statusName(Status status) {
    switch (status) {
    case Status::Pass:
        return "pass";
    case Status::Warn:
        return "warn";
    case Status::Fail:
        return "fail";
    case Status::NotApplicable:
        return "n/a";
    }
    return "?";
}

void judge(Result& result, const ChildRun& child) {
    const ChildOutcome& outcome = child.outcome;
    const RecordRead& record = child.record;
    result.seconds = outcome.seconds;
    result.findings.insert(result.findings.end(), record.findings.begin(), record.findings.end());
    result.warnings = record.warnings;
    result.costs = record.costs;
    result.figures = record.figures;
    const bool cleanEnd = outcome.end == ChildOutcome::End::Exited && outcome.code == 0;
    std::string why;
    if (!child.sanitizerReport.empty()) {
        why = "a sanitizer reported an error " + afterStep(record);
    } else if (!child.memcheckReport.empty()) {
        why = "Valgrind's memcheck reported an error " + afterStep(record);
    } else if (outcome.end == ChildOutcome::End::TimedOut) {
        why = "the check did not end within its time limit (a hang?); killed " + afterStep(record);
    } else if (!record.malformed.empty()) {
        // Something besides the check wrote into its record: no line of it can be trusted.
        why = "the check's record holds a line its child never writes, " + record.malformed.front();
    } else if (!record.verdict) {
        why = "the check's process ended without a verdict, " + outcome.describe() + " " +
              afterStep(record);
        if (outcome.end == ChildOutcome::End::NotStarted && !outcome.output.empty()) {
            why += ": " + lines(outcome.output).back();
        }
    } else if (!cleanEnd) {
        why = "the check's process ended with " + outcome.describe() + " after its verdict";
    }
    if (why.empty()) {
        switch (*record.verdict) {
        case Verdict::Pass:
            result.status = record.warnings.empty() ? Status::Pass : Status::Warn;
            return;
        case Verdict::NotApplicable:
            result.status = Status::NotApplicable;
            result.detail = record.notApplicable;
            return;
        case Verdict::Fail:
            result.status = Status::Fail;
            if (!record.lastStep.empty() && result.findings.empty()) {
                result.detail = "last step: " + record.lastStep + "\n";
            }
            result.detail += outputTail(outcome.output);
            return;
        }
    }
    result.status = Status::Fail;
    result.findings.insert(result.findings.begin(), why);
    for (const std::string& line : record.malformed) {
        result.detail += "  record " + line + "\n";
    }
    for (const std::string& line : child.sanitizerReport) {
        result.detail += "  " + line + "\n";
    }
    for (const std::string& line : child.memcheckReport) {
        result.detail += "  " + line + "\n";
    }
    result.detail += outputTail(outcome.output);
}

void failWarnings(Result& result) {
    if (result.status != Status::Warn) {
        return;
    }
    result.status = Status::Fail;
    for (const std::string& warning : result.warnings) {
        result.findings.push_back("(--strict) " + warning);
    }
}

std::string replayCommand(const Result& result, const Options& options) {
    std::string command = shellWord(options.invokedAs) + " validate " + shellWord(result.module) +
                          " --level " + std::to_string(options.level) + " --seed " +
                          std::to_string(result.seed);
    const Budgets defaults;
    if (options.budgets.evaluationSeconds != defaults.evaluationSeconds) {
        command +=
            " --budget-evaluation " + std::to_string(options.budgets.evaluationSeconds * 1e3);
    }
    if (options.budgets.startupSeconds != defaults.startupSeconds) {
        command += " --budget-startup " + std::to_string(options.budgets.startupSeconds * 1e3);
    }
    if (options.budgets.leakBytesPerInstance != defaults.leakBytesPerInstance) {
        command +=
            " --budget-leak " + std::to_string(options.budgets.leakBytesPerInstance / 1024.0);
    }
    if (options.sanitize) {
        command += " --sanitize";
    }
    if (options.memcheck) {
        command += " --memcheck";
    }
    if (options.strict) {
        command += " --strict";
    }
    if (result.check != nullptr) {
        command += " --only " + shellWord(result.check->id);
    }
    if (!result.server.empty()) {
        command += " --server " + shellWord(result.server);
    }
    return command;
}

} // namespace quarn::host::validate
