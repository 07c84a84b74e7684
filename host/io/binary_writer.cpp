#include <bit>
#include <cstring>

#include "host/io/binary_form.h"

namespace quarn::host::io {

BinaryWriter::BinaryWriter() : m_data(std::begin(objectMagic), std::end(objectMagic)) {}

void BinaryWriter::append(std::uint64_t value, std::size_t width) {
    for (std::size_t i = width; i-- > 0;) {
        m_data.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

void BinaryWriter::writeI2(const std::int16_t* values, int count) {
    for (int i = 0; values != nullptr && i < count; ++i) {
        append(static_cast<std::uint16_t>(values[i]), 2);
    }
}

void BinaryWriter::writeI4(const std::int32_t* values, int count) {
    for (int i = 0; values != nullptr && i < count; ++i) {
        append(static_cast<std::uint32_t>(values[i]), 4);
    }
}

void BinaryWriter::writeU1(const std::uint8_t* values, int count) {
    for (int i = 0; values != nullptr && i < count; ++i) {
        m_data.push_back(values[i]);
    }
}

void BinaryWriter::writeU4(const std::uint32_t* values, int count) {
    for (int i = 0; values != nullptr && i < count; ++i) {
        append(values[i], 4);
    }
}

void BinaryWriter::writeF8(const double* values, int count) {
    for (int i = 0; values != nullptr && i < count; ++i) {
        append(std::bit_cast<std::uint64_t>(values[i]), 8);
    }
}

void BinaryWriter::writeStr(const char* text) {
    if (text != nullptr) {
        const std::size_t length = std::strlen(text);
        m_data.insert(m_data.end(), text, text + length);
    }
    m_data.push_back(0);
}

void BinaryWriter::beginBlock(const LWBlockIdent& id, bool leaf) {
    m_open.push_back(m_data.size());
    append(id.id, 4);
    append(leaf ? 0u : containerFlag, 4);
}

void BinaryWriter::endBlock() {
    if (m_open.empty()) {
        return;
    }
    const std::size_t start = m_open.back();
    m_open.pop_back();
    // A payload beyond the size field's reach is cut off rather than written with a wrong size.
    std::size_t size = m_data.size() - start - headerSize;
    if (size > sizeMask) {
        size = sizeMask;
        m_data.resize(start + headerSize + size);
    }
    const auto word =
        static_cast<std::uint32_t>(size) | (m_data[start + 4] & 0x80u ? containerFlag : 0u);
    for (std::size_t i = 0; i < 4; ++i) {
        m_data[start + 4 + i] = static_cast<std::uint8_t>(word >> (8 * (3 - i)));
    }
}

Bytes BinaryWriter::finish() {
    while (!m_open.empty()) {
        endBlock();
    }
    return m_data;
}

} // namespace quarn::host::io
