#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "host/io/binary_form.h"
#include "host/io/value_text.h"

namespace quarn::host::io {

namespace {

std::uint64_t bigEndian(const std::uint8_t* bytes, std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) {
        value = (value << 8) | bytes[i];
    }
    return value;
}

bool listed(LWID id, const LWBlockIdent* ids) {
    for (const LWBlockIdent* entry = ids; entry->id != 0; ++entry) {
        if (entry->id == id) {
            return true;
        }
    }
    return false;
}

int asCount(std::size_t count) {
    return static_cast<int>(std::min<std::size_t>(count, std::numeric_limits<int>::max()));
}

} // namespace

bool isObjectForm(std::span<const std::uint8_t> data) {
    return data.size() >= sizeof objectMagic &&
           std::memcmp(data.data(), objectMagic, sizeof objectMagic) == 0;
}

BinaryReader::BinaryReader(std::span<const std::uint8_t> data) : m_data(data.begin(), data.end()) {
    if (!isObjectForm(data)) {
        throw FormatError("not the object form: it does not begin with \"QOBJ\"");
    }
}

template <class T, class Decode>
int BinaryReader::take(T* values, int count, std::size_t width, Decode decode) {
    if (values == nullptr || count <= 0) {
        return 0;
    }
    const std::size_t wanted = std::min(static_cast<std::size_t>(count), available() / width);
    std::size_t done = 0;
    for (; done < wanted; ++done) {
        if (!decode(bigEndian(&m_data[m_pos], width), values[done])) {
            break;
        }
        m_pos += width;
    }
    return asCount(done);
}

int BinaryReader::readI2(std::int16_t* values, int count) {
    return take(values, count, 2, [](std::uint64_t raw, std::int16_t& out) {
        out = static_cast<std::int16_t>(static_cast<std::uint16_t>(raw));
        return true;
    });
}

int BinaryReader::readI4(std::int32_t* values, int count) {
    return take(values, count, 4, [](std::uint64_t raw, std::int32_t& out) {
        out = static_cast<std::int32_t>(static_cast<std::uint32_t>(raw));
        return true;
    });
}

int BinaryReader::readU1(std::uint8_t* values, int count) {
    return take(values, count, 1, [](std::uint64_t raw, std::uint8_t& out) {
        out = static_cast<std::uint8_t>(raw);
        return true;
    });
}

int BinaryReader::readU4(std::uint32_t* values, int count) {
    return take(values, count, 4, [](std::uint64_t raw, std::uint32_t& out) {
        out = static_cast<std::uint32_t>(raw);
        return true;
    });
}

int BinaryReader::readF8(double* values, int count) {
    return take(values, count, 8, [](std::uint64_t raw, double& out) {
        const double value = std::bit_cast<double>(raw);
        if (!std::isfinite(value)) {
            return false;
        }
        out = value;
        return true;
    });
}

int BinaryReader::readStr(char* buffer, int max) {
    if (buffer == nullptr || max <= 0) {
        return 0;
    }
    const std::size_t end = limit();
    if (m_pos >= end) {
        return 0;
    }
    const auto first = m_data.begin() + static_cast<std::ptrdiff_t>(m_pos);
    const auto last = m_data.begin() + static_cast<std::ptrdiff_t>(end);
    const auto nul = std::find(first, last, std::uint8_t{0});
    const auto length = static_cast<std::size_t>(nul - first);
    const std::size_t copied = std::min(length, static_cast<std::size_t>(max) - 1);
    std::memcpy(buffer, &m_data[m_pos], copied);
    buffer[copied] = '\0';
    const std::size_t taken = nul == last ? length : length + 1;
    m_pos += taken;
    return asCount(taken);
}

std::optional<BinaryReader::Header> BinaryReader::peekHeader() const {
    if (available() < headerSize) {
        return std::nullopt;
    }
    const std::uint8_t* bytes = &m_data[m_pos];
    const auto word = static_cast<std::uint32_t>(bigEndian(bytes + 4, 4));
    Header header;
    header.info.id = static_cast<LWID>(bigEndian(bytes, 4));
    header.info.leaf = (word & containerFlag) == 0;
    const std::size_t declared = word & sizeMask;
    const std::size_t room = available() - headerSize;
    header.info.truncated = declared > room;
    header.info.size = std::min(declared, room);
    header.end = m_pos + headerSize + header.info.size;
    return header;
}

void BinaryReader::enter(const Header& header) {
    m_open.push_back(Open{header.end, header.info.leaf});
    m_pos += headerSize;
}

LWID BinaryReader::findBlock(const LWBlockIdent* ids) {
    if (ids == nullptr) {
        return 0;
    }
    // Every turn moves on by at least one header, so the loop ends.
    while (auto header = peekHeader()) {
        if (header->info.id != 0 && listed(header->info.id, ids)) {
            enter(*header);
            return header->info.id;
        }
        m_pos = header->end;
    }
    m_pos = std::max(m_pos, limit());
    return 0;
}

std::optional<BlockInfo> BinaryReader::nextBlock() {
    auto header = peekHeader();
    if (!header) {
        m_stray = available();
        m_pos = std::max(m_pos, limit());
        return std::nullopt;
    }
    enter(*header);
    return header->info;
}

void BinaryReader::endBlock() {
    if (m_open.empty()) {
        return;
    }
    m_pos = m_open.back().end;
    m_open.pop_back();
}

std::string BinaryReader::describeValues() const {
    if (!m_open.empty() && !m_open.back().leaf) {
        return {};
    }
    return describeBytes(std::span<const std::uint8_t>(m_data).subspan(m_pos, available()));
}

} // namespace quarn::host::io
