// The object form: a compact binary file of nested blocks (see docs/formats.md).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "host/io/block_io.h"

namespace quarn::host::io {

inline constexpr char objectMagic[4] = {'Q', 'O', 'B', 'J'};
// Bit 31 of a block's size word marks a block of blocks; the other bits are the payload size.
inline constexpr std::uint32_t containerFlag = 0x80000000u;
inline constexpr std::uint32_t sizeMask = 0x7FFFFFFFu;
inline constexpr std::size_t headerSize = 8;

bool isObjectForm(std::span<const std::uint8_t> data);

class BinaryReader final : public BlockReader {
public:
    // Throws FormatError unless the data begins with the object form's magic.
    explicit BinaryReader(std::span<const std::uint8_t> data);

    Form form() const override { return Form::Object; }
    int readI2(std::int16_t* values, int count) override;
    int readI4(std::int32_t* values, int count) override;
    int readU1(std::uint8_t* values, int count) override;
    int readU4(std::uint32_t* values, int count) override;
    int readF8(double* values, int count) override;
    int readStr(char* buffer, int max) override;
    LWID findBlock(const LWBlockIdent* ids) override;
    std::optional<BlockInfo> nextBlock() override;
    void endBlock() override;
    int depth() const override { return static_cast<int>(m_open.size()); }
    std::string describeValues() const override;
    std::size_t strayBytes() const override { return m_stray; }

private:
    struct Header {
        BlockInfo info;
        std::size_t end;
    };
    struct Open {
        std::size_t end;
        bool leaf;
    };

    std::size_t limit() const { return m_open.empty() ? m_data.size() : m_open.back().end; }
    std::size_t available() const { return limit() > m_pos ? limit() - m_pos : 0; }
    std::optional<Header> peekHeader() const;
    void enter(const Header& header);
    template <class T, class Decode>
    int take(T* values, int count, std::size_t width, Decode decode);

    std::vector<std::uint8_t> m_data;
    std::size_t m_pos = sizeof objectMagic;
    std::vector<Open> m_open;
    std::size_t m_stray = 0;
};

class BinaryWriter final : public BlockWriter {
public:
    BinaryWriter();

    Form form() const override { return Form::Object; }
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
    void append(std::uint64_t value, std::size_t width);

    Bytes m_data;
    std::vector<std::size_t> m_open; // offsets of the open blocks' headers
};

} // namespace quarn::host::io
