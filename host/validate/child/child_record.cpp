#include "host/validate/child/child_record.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "host/core/text_values.h"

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

// A number as the parent reads it back, whatever locale the module set in the child.
std::string recordNumber(double value) {
    std::array<char, 64> text{};
    const auto [end, error] =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::general, 9);
    return error == std::errc() ? std::string(text.data(), end) : "nan";
}

// A line's fields after its kind, split at tabs.
std::vector<std::string> fieldsOf(const std::string& rest, std::size_t count) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (fields.size() + 1 < count) {
        const std::size_t tab = rest.find('\t', start);
        if (tab == std::string::npos) {
            break;
        }
        fields.push_back(rest.substr(start, tab - start));
        start = tab + 1;
    }
    fields.push_back(rest.substr(start));
    return fields;
}

class RecordLines {
public:
    explicit RecordLines(RecordRead& read) : m_read(read) {}

    void take(const std::string& text, std::size_t number) {
        // Only the last line may be the verdict: anything after it was not the check's.
        m_read.verdict.reset();
        const auto tab = text.find('\t');
        if (tab == std::string::npos) {
            refuse(number, text, "no tab after its kind");
            return;
        }
        const std::string kind = text.substr(0, tab);
        const std::string rest = text.substr(tab + 1);
        if (kind == "step") {
            ++m_read.stepCount;
            m_read.lastStep = rest;
        } else if (kind == "finding") {
            m_read.findings.push_back(rest);
        } else if (kind == "warning") {
            m_read.warnings.push_back(rest);
        } else if (kind == "n/a") {
            m_read.notApplicable = rest;
        } else if (kind == "cost") {
            const auto fields = fieldsOf(rest, 2);
            double seconds = 0.0;
            if (fields.size() != 2 || !readWhole(fields[0], seconds)) {
                refuse(number, text, "a cost is seconds, a tab and what was measured");
                return;
            }
            m_read.costs.push_back({fields[1], seconds});
        } else if (kind == "figure") {
            const auto fields = fieldsOf(rest, 3);
            double value = 0.0;
            if (fields.size() != 3 || !readWhole(fields[0], value)) {
                refuse(number, text, "a figure is a number, its unit and what, between tabs");
                return;
            }
            m_read.figures.push_back({fields[2], value, fields[1]});
        } else if (kind == "server") {
            const auto fields = fieldsOf(rest, 2);
            if (fields.size() != 2 || fields[0].empty() || fields[1].empty()) {
                refuse(number, text, "a server is its class, a tab and its name");
                return;
            }
            m_read.servers.emplace_back(fields[0], fields[1]);
        } else if (kind == "refusal") {
            m_read.refusal = rest;
        } else if (kind == "verdict") {
            m_read.verdict = verdictOf(rest);
            if (!m_read.verdict) {
                refuse(number, text, "a verdict is pass, fail or n/a");
            }
        } else {
            refuse(number, text, "no line of a record is of kind '" + kind + "'");
        }
    }

private:
    void refuse(std::size_t number, const std::string& text, const std::string& why) {
        constexpr std::size_t shown = 80;
        std::string quoted = text.substr(0, shown);
        for (char& c : quoted) {
            if (c == '\t') {
                c = ' ';
            }
        }
        m_read.malformed.push_back("line " + std::to_string(number) + " ('" + quoted +
                                   (text.size() > shown ? "..." : "") + "'): " + why);
    }

    RecordRead& m_read;
};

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
    line("cost", recordNumber(seconds) + "\t" + oneLine(what));
}

void ChildRecord::figure(const std::string& what, double value, const std::string& unit) {
    line("figure", recordNumber(value) + "\t" + oneLine(unit) + "\t" + oneLine(what));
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

RecordRead readRecordText(const std::string& text) {
    RecordRead read;
    RecordLines lines(read);
    std::size_t start = 0;
    std::size_t number = 1;
    // A last line without its line end was cut by a crash: never the check's.
    for (std::size_t end = text.find('\n'); end != std::string::npos;
         start = end + 1, end = text.find('\n', start), ++number) {
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.take(line, number);
    }
    return read;
}

RecordRead readRecord(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return readRecordText(text.str());
}

} // namespace quarn::host::validate
