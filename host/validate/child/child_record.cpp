#include "host/validate/child/child_record.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace quarn::host::validate {

namespace {

// One line a record keeps: what a module hands may hold line ends and tabs.
std::string oneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r' || c == '\t') {
            c = ' ';
        }
    }
    return text;
}

const char* verdictWord(Verdict verdict) {
    switch (verdict) {
    case Verdict::Pass:
        return "pass";
    case Verdict::Fail:
        return "fail";
    case Verdict::NotApplicable:
        return "n/a";
    }
    return "?";
}

std::optional<Verdict> verdictOf(const std::string& word) {
    for (const Verdict each : {Verdict::Pass, Verdict::Fail, Verdict::NotApplicable}) {
        if (word == verdictWord(each)) {
            return each;
        }
    }
    return std::nullopt;
}

} // namespace

ChildRecord& ChildRecord::current() {
    static ChildRecord record;
    return record;
}

bool ChildRecord::open(const std::string& path) {
    m_file = std::fopen(path.c_str(), "wb");
    return m_file != nullptr;
}

ChildRecord::~ChildRecord() {
    if (m_file != nullptr) {
        std::fclose(m_file);
    }
}

int ChildRecord::descriptor() const {
#ifdef _WIN32
    return _fileno(m_file != nullptr ? m_file : stderr);
#else
    return fileno(m_file != nullptr ? m_file : stderr);
#endif
}

void ChildRecord::hold() {
    m_holding = true;
}

void ChildRecord::release() {
    m_holding = false;
    std::FILE* to = m_file != nullptr ? m_file : stderr;
    std::fputs(m_held.c_str(), to);
    std::fflush(to);
    m_held.clear();
}

void ChildRecord::line(const char* kind, const std::string& text) {
    if (m_holding) {
        m_held += std::string(kind) + "\t" + text + "\n";
        return;
    }
    std::FILE* to = m_file != nullptr ? m_file : stderr;
    std::fprintf(to, "%s\t%s\n", kind, text.c_str());
    std::fflush(to);
}

void ChildRecord::step(const std::string& what) {
    line("step", oneLine(what));
}

void ChildRecord::finding(const std::string& what) {
    line("finding", oneLine(what));
}

void ChildRecord::warning(const std::string& what) {
    line("warning", oneLine(what));
}

void ChildRecord::notApplicable(const std::string& why) {
    line("n/a", oneLine(why));
}

void ChildRecord::cost(const std::string& what, double seconds) {
    char number[32];
    std::snprintf(number, sizeof number, "%.9g", seconds);
    line("cost", number + ("\t" + oneLine(what)));
}

void ChildRecord::figure(const std::string& what, double value, const std::string& unit) {
    char number[32];
    std::snprintf(number, sizeof number, "%.9g", value);
    line("figure", number + ("\t" + oneLine(unit) + "\t" + oneLine(what)));
}

void ChildRecord::server(const std::string& hostClass, const std::string& name) {
    line("server", oneLine(hostClass) + "\t" + oneLine(name));
}

void ChildRecord::refusal(const std::string& message) {
    line("refusal", oneLine(message));
}

void ChildRecord::verdict(Verdict verdict) {
    line("verdict", verdictWord(verdict));
}

RecordRead readRecord(const std::string& path) {
    RecordRead read;
    std::ifstream file(path, std::ios::binary);
    std::string text;
    while (std::getline(file, text)) {
        const auto tab = text.find('\t');
        if (tab == std::string::npos) {
            continue; // a line cut by a crash
        }
        const std::string kind = text.substr(0, tab);
        const std::string rest = text.substr(tab + 1);
        // Only the last line may be the verdict: anything after it was not the check's.
        read.verdict.reset();
        if (kind == "step") {
            ++read.stepCount;
            read.lastStep = rest;
        } else if (kind == "finding") {
            read.findings.push_back(rest);
        } else if (kind == "warning") {
            read.warnings.push_back(rest);
        } else if (kind == "n/a") {
            read.notApplicable = rest;
        } else if (kind == "cost") {
            const auto second = rest.find('\t');
            if (second != std::string::npos) {
                read.costs.push_back({rest.substr(second + 1), std::strtod(rest.c_str(), nullptr)});
            }
        } else if (kind == "figure") {
            const auto second = rest.find('\t');
            const auto third = second == std::string::npos ? second : rest.find('\t', second + 1);
            if (third != std::string::npos) {
                read.figures.push_back({rest.substr(third + 1), std::strtod(rest.c_str(), nullptr),
                                        rest.substr(second + 1, third - second - 1)});
            }
        } else if (kind == "server") {
            const auto second = rest.find('\t');
            if (second != std::string::npos) {
                read.servers.emplace_back(rest.substr(0, second), rest.substr(second + 1));
            }
        } else if (kind == "refusal") {
            read.refusal = rest;
        } else if (kind == "verdict") {
            read.verdict = verdictOf(rest);
        }
    }
    return read;
}

} // namespace quarn::host::validate
