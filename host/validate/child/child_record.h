// What a check's child tells its parent, through a file the parent names and nothing else
// writes: the steps as they come, the findings, the costs measured, and the verdict as the
// last line once the check's last step is done. A module may print what it likes on its
// standard output and error; none of that is ever read as a verdict.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace quarn::host::validate {

enum class Verdict { Pass, Fail, NotApplicable };

// The child's side. Written line by line and flushed at once, so that a crash leaves every
// line before it. Without a file (a check run by hand), the lines go to standard error.
class ChildRecord {
public:
    // The record of this process, the one the checks write.
    static ChildRecord& current();

    ChildRecord() = default;
    ChildRecord(const ChildRecord&) = delete;
    ChildRecord& operator=(const ChildRecord&) = delete;

    // Opens the record the parent named; false when it cannot be written.
    bool open(const std::string& path);
    ~ChildRecord();

    void step(const std::string& what);
    void finding(const std::string& what);
    // What a sound module may legally do, but seldom means to: a warning, not a failure.
    void warning(const std::string& what);
    void notApplicable(const std::string& why);
    // A measured cost: what was measured and its seconds.
    void cost(const std::string& what, double seconds);
    // Another measured figure, with its unit ("bytes").
    void figure(const std::string& what, double value, const std::string& unit);
    // A server of the module's table, as the listing child reads it.
    void server(const std::string& hostClass, const std::string& name);
    // The loader refused the file: not a module.
    void refusal(const std::string& message);
    void verdict(Verdict verdict);
    // Keeps the lines in memory from now until release(): while a check limits the size of
    // files its process writes, or takes standard error (where a record without a file goes).
    void hold();
    void release();
    // Whether the lines go to standard error (no file).
    bool onStandardError() const { return m_file == nullptr; }
    // The record's file descriptor (standard error without a file), for a fault handler that
    // may only write() its last lines. Every line is flushed, so nothing is pending in between.
    int descriptor() const;

private:
    void line(const char* kind, const std::string& text);
    std::FILE* m_file = nullptr;
    bool m_holding = false;
    std::string m_held;
};

struct Cost {
    std::string what;
    double seconds = 0.0;
};

struct Figure {
    std::string what;
    double value = 0.0;
    std::string unit;
};

// The parent's reading of a record.
struct RecordRead {
    std::optional<Verdict> verdict;
    std::size_t stepCount = 0;
    std::string lastStep;
    std::vector<std::string> findings;
    std::vector<std::string> warnings;
    std::string notApplicable;
    std::vector<Cost> costs;
    std::vector<Figure> figures;
    std::vector<std::pair<std::string, std::string>> servers; // class, name
    std::optional<std::string> refusal;
    // Whole lines the record does not hold (nothing the child writes), each with its number
    // and what is wrong. A last line without its line end was cut by the child's end, and is
    // left out.
    std::vector<std::string> malformed;
};

RecordRead readRecord(const std::string& path);
// The same from the record's text.
RecordRead readRecordText(const std::string& text);

} // namespace quarn::host::validate
