// The scene form: text, each block under its token, nesting shown by braces and indentation
// (see docs/formats.md).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "host/io/block_io.h"

namespace quarn::host::io {

inline constexpr const char* sceneMagic = "QSCN";
inline constexpr int sceneVersion = 1;

bool isSceneForm(std::span<const std::uint8_t> data);

class TextReader final : public BlockReader {
public:
    // Reads the whole text at once. Throws FormatError unless it begins with the scene form's
    // first line; damage further on (a cut line, an unclosed string or block) is tolerated.
    explicit TextReader(std::span<const std::uint8_t> data);

    Form form() const override { return Form::Scene; }
    int readI2(std::int16_t* values, int count) override;
    int readI4(std::int32_t* values, int count) override;
    int readU1(std::uint8_t* values, int count) override;
    int readU4(std::uint32_t* values, int count) override;
    int readF8(double* values, int count) override;
    int readStr(char* buffer, int max) override;
    LWID findBlock(const LWBlockIdent* ids) override;
    std::optional<BlockInfo> nextBlock() override;
    void endBlock() override;
    int depth() const override { return static_cast<int>(m_open.size()) - 1; }
    std::string describeValues() const override;
    std::vector<std::string> looseDamage() const override { return m_damage; }

    // What the block being read holds (its values, then its blocks) as a file of the scene form
    // of its own, as if a plug-in had saved it at the top: a block of a larger file can then be
    // loaded like a file. Values are written as TextWriter writes them, so each reads back the
    // same. Inside no block, the whole file.
    Bytes currentBlockAsFile() const;

private:
    struct Value {
        std::string text;
        bool quoted;
    };
    // Blocks are kept flat and refer to their children by index, so no depth of nesting
    // makes building or freeing them recurse.
    struct Node {
        std::string name;
        bool leaf;
        std::vector<Value> values;
        std::vector<std::size_t> children;
        int line;           // where the block begins, counting from 1
        bool closed = true; // false for a block whose closing brace never came
    };
    struct Open {
        std::size_t node;
        std::size_t nextChild;
        std::size_t nextValue;
    };

    void parse(std::string_view text);
    void enter(std::size_t node);
    template <class T, class Convert>
    int take(T* values, int count, Convert convert);

    std::vector<Node> m_nodes;
    std::vector<Open> m_open;
    std::vector<std::string> m_damage;
};

class TextWriter final : public BlockWriter {
public:
    TextWriter();

    Form form() const override { return Form::Scene; }
    void writeI2(const std::int16_t* values, int count) override;
    void writeI4(const std::int32_t* values, int count) override;
    void writeU1(const std::uint8_t* values, int count) override;
    void writeU4(const std::uint32_t* values, int count) override;
    void writeF8(const double* values, int count) override;
    void writeStr(const char* text) override;
    void beginBlock(const LWBlockIdent& id, bool leaf) override;
    void endBlock() override;
    int depth() const override { return static_cast<int>(m_open.size()); }
    Bytes finish() override;

private:
    // A leaf is kept as one pending line until it ends; a block begun inside it turns it into
    // a block of blocks whose values come first.
    struct Open {
        std::string name;
        std::string values;
        bool pendingLeaf;
    };

    void writeValues(const std::vector<std::string>& values);
    template <class T, class Format>
    void writeEach(const T* values, int count, Format format);
    void openAsContainer(Open& open, std::size_t level);
    std::string indent(std::size_t level) const;

    std::string m_text;
    std::vector<Open> m_open;
};

} // namespace quarn::host::io
