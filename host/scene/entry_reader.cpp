#include "host/scene/entry_reader.h"

#include <charconv>

#include "host/io/value_text.h"

namespace quarn::host {

std::optional<io::BlockInfo> EntryReader::nextEntry() {
    std::optional<io::BlockInfo> block = m_in.nextBlock();
    if (block) {
        m_line = block->line;
    }
    return block;
}

void EntryReader::fail(const std::string& what) const {
    failAt(m_line, what);
}

void EntryReader::failAt(int line, const std::string& what) const {
    throw SceneFileError(m_source + (line > 0 ? ":" + std::to_string(line) : "") + ": " + what);
}

void EntryReader::expectLeaf(const io::BlockInfo& block, std::size_t values) const {
    if (!block.leaf) {
        fail("\"" + block.name + "\" holds values, not blocks");
    }
    if (block.size != values) {
        fail("\"" + block.name + "\" takes " + std::to_string(values) + " value" +
             (values == 1 ? "" : "s") + ", found " + std::to_string(block.size));
    }
}

void EntryReader::expectBlocks(const io::BlockInfo& block) const {
    if (block.leaf) {
        fail("\"" + block.name + "\" holds blocks: write it \"{ " + block.name + "\"");
    }
}

void EntryReader::readNumbers(const io::BlockInfo& block, double* values, std::size_t count) {
    if (m_in.readF8(values, static_cast<int>(count)) != static_cast<int>(count)) {
        fail("\"" + block.name + "\" takes finite numbers");
    }
}

std::vector<double> EntryReader::allNumbers(const io::BlockInfo& block) {
    if (!block.leaf || block.size == 0) {
        fail("\"" + block.name + "\" takes numbers");
    }
    std::vector<double> values(block.size);
    readNumbers(block, values.data(), values.size());
    return values;
}

double EntryReader::positiveNumber(const io::BlockInfo& block, std::optional<double> below) {
    const double value = numbers<1>(block)[0];
    if (!(value > 0.0) || (below && !(value < *below))) {
        fail("\"" + block.name + "\" must be above 0" +
             (below ? " and below " + io::formatDouble(*below) : std::string()));
    }
    return value;
}

int EntryReader::atLeast(const io::BlockInfo& block, int value, int minimum) const {
    if (value < minimum) {
        fail("\"" + block.name + "\" must be at least " + std::to_string(minimum));
    }
    return value;
}

std::string EntryReader::nextText(const io::BlockInfo& block) {
    std::vector<char> buffer(4096);
    const int taken = m_in.readStr(buffer.data(), static_cast<int>(buffer.size()));
    if (taken > static_cast<int>(buffer.size())) {
        fail("\"" + block.name + "\" is longer than " + std::to_string(buffer.size() - 1) +
             " characters");
    }
    return std::string(buffer.data());
}

std::string EntryReader::name(const io::BlockInfo& block) {
    std::string value = text(block);
    if (value.empty()) {
        fail("\"" + block.name + "\" must not be empty");
    }
    return value;
}

bool EntryReader::nextIsNumber() {
    // Peeked through the text of what is left: a quoted value is never a number, and "nan",
    // "inf" or "1e999" are numbers (refused later as not finite), never words.
    const std::string rest = m_in.describeValues();
    if (rest.empty() || rest.front() == '"') {
        return false;
    }
    const std::string first = rest.substr(0, rest.find(' '));
    double value = 0.0;
    const auto [end, error] = std::from_chars(first.data(), first.data() + first.size(), value);
    return end == first.data() + first.size() &&
           (error == std::errc() || error == std::errc::result_out_of_range);
}

} // namespace quarn::host
