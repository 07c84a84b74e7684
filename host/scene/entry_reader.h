// Reading the entries of a scene file: each block in turn, its values checked, and every fault
// reported as one message naming the file, the line and what is wrong (SceneFileError).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/io/text_form.h"
#include "host/scene/scene_file.h"

namespace quarn::host {

class EntryReader {
public:
    EntryReader(io::TextReader& in, const std::string& source) : m_in(in), m_source(source) {}

    // The next block inside the one being read, entered; its line becomes the line of faults.
    // Close it with endEntry().
    std::optional<io::BlockInfo> nextEntry();
    void endEntry() { m_in.endBlock(); }
    io::TextReader& in() { return m_in; }
    const std::string& source() const { return m_source; }

    int line() const { return m_line; }
    void setLine(int line) { m_line = line; }
    [[noreturn]] void fail(const std::string& what) const;
    [[noreturn]] void failAt(int line, const std::string& what) const;

    void expectLeaf(const io::BlockInfo& block, std::size_t values) const;
    void expectBlocks(const io::BlockInfo& block) const;

    template <std::size_t N>
    std::array<double, N> numbers(const io::BlockInfo& block) {
        expectLeaf(block, N);
        std::array<double, N> values{};
        readNumbers(block, values.data(), N);
        return values;
    }
    // Every value of a leaf, each a finite number.
    std::vector<double> allNumbers(const io::BlockInfo& block);
    // One number above 0 (and below "below", when given).
    double positiveNumber(const io::BlockInfo& block, std::optional<double> below = std::nullopt);

    template <std::size_t N>
    std::array<int, N> integers(const io::BlockInfo& block) {
        expectLeaf(block, N);
        std::array<std::int32_t, N> values{};
        if (m_in.readI4(values.data(), static_cast<int>(N)) != static_cast<int>(N)) {
            fail("\"" + block.name + "\" takes whole numbers");
        }
        std::array<int, N> result{};
        for (std::size_t i = 0; i < N; ++i) {
            result[i] = values[i];
        }
        return result;
    }
    int atLeast(const io::BlockInfo& block, int value, int minimum) const;

    std::string text(const io::BlockInfo& block) {
        expectLeaf(block, 1);
        return nextText(block);
    }
    template <std::size_t N>
    std::array<std::string, N> texts(const io::BlockInfo& block) {
        expectLeaf(block, N);
        std::array<std::string, N> values;
        for (std::string& value : values) {
            value = nextText(block);
        }
        return values;
    }
    // A text that must not be empty.
    std::string name(const io::BlockInfo& block);
    // Whether the next value of the block reads as a number, finite or not.
    bool nextIsNumber();

private:
    void readNumbers(const io::BlockInfo& block, double* values, std::size_t count);
    std::string nextText(const io::BlockInfo& block);

    io::TextReader& m_in;
    const std::string& m_source;
    int m_line = 0;
};

} // namespace quarn::host
