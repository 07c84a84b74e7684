#include <string>

#include "host/io/text_form.h"
#include "host/io/value_text.h"

namespace quarn::host::io {

TextWriter::TextWriter()
    : m_text(std::string(sceneMagic) + " " + std::to_string(sceneVersion) + "\n") {}

std::string TextWriter::indent(std::size_t level) const {
    return std::string(2 * level, ' ');
}

template <class T, class Format>
void TextWriter::writeEach(const T* values, int count, Format format) {
    std::vector<std::string> texts;
    for (int i = 0; values != nullptr && i < count; ++i) {
        texts.push_back(format(values[i]));
    }
    if (!texts.empty()) {
        writeValues(texts);
    }
}

void TextWriter::writeValues(const std::vector<std::string>& values) {
    if (!m_open.empty() && m_open.back().pendingLeaf) {
        for (const std::string& value : values) {
            m_open.back().values += " " + value;
        }
        return;
    }
    // Values straight inside a block of blocks (or at the top) get a line of their own.
    std::string line = indent(m_open.size()) + "=";
    for (const std::string& value : values) {
        line += " " + value;
    }
    m_text += line + "\n";
}

void TextWriter::writeI2(const std::int16_t* values, int count) {
    writeEach(values, count, [](std::int16_t v) { return std::to_string(v); });
}
void TextWriter::writeI4(const std::int32_t* values, int count) {
    writeEach(values, count, [](std::int32_t v) { return std::to_string(v); });
}
void TextWriter::writeU1(const std::uint8_t* values, int count) {
    writeEach(values, count, [](std::uint8_t v) { return std::to_string(v); });
}
void TextWriter::writeU4(const std::uint32_t* values, int count) {
    writeEach(values, count, [](std::uint32_t v) { return std::to_string(v); });
}
void TextWriter::writeF8(const double* values, int count) {
    writeEach(values, count, [](double v) { return formatDouble(v); });
}
void TextWriter::writeStr(const char* text) {
    writeValues({quote(text != nullptr ? text : "")});
}

void TextWriter::openAsContainer(Open& open, std::size_t level) {
    m_text += indent(level) + "{ " + open.name + "\n";
    if (!open.values.empty()) {
        m_text += indent(level + 1) + "=" + open.values + "\n";
    }
    open.pendingLeaf = false;
    open.values.clear();
}

void TextWriter::beginBlock(const LWBlockIdent& id, bool leaf) {
    if (!m_open.empty() && m_open.back().pendingLeaf) {
        openAsContainer(m_open.back(), m_open.size() - 1);
    }
    m_open.push_back(Open{blockName(id), {}, true});
    if (!leaf) {
        openAsContainer(m_open.back(), m_open.size() - 1);
    }
}

void TextWriter::endBlock() {
    if (m_open.empty()) {
        return;
    }
    const Open& open = m_open.back();
    const std::size_t level = m_open.size() - 1;
    m_text +=
        open.pendingLeaf ? indent(level) + open.name + open.values + "\n" : indent(level) + "}\n";
    m_open.pop_back();
}

Bytes TextWriter::finish() {
    while (!m_open.empty()) {
        endBlock();
    }
    return Bytes(m_text.begin(), m_text.end());
}

} // namespace quarn::host::io
