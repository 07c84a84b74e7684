#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

#include "host/io/text_form.h"
#include "host/io/value_text.h"

namespace quarn::host::io {

namespace {

bool space(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view trimFront(std::string_view text) {
    while (!text.empty() && space(text.front())) {
        text.remove_prefix(1);
    }
    return text;
}

// A quoted value from just after its opening quote; an unclosed one ends with the line.
std::string unquote(std::string_view& text) {
    std::string value;
    while (!text.empty()) {
        const char c = text.front();
        text.remove_prefix(1);
        if (c == '"') {
            break;
        }
        if (c != '\\' || text.empty()) {
            value += c;
            continue;
        }
        const char escaped = text.front();
        text.remove_prefix(1);
        if (escaped == 'x' && text.size() >= 2 && hexDigit(text[0]) >= 0 &&
            hexDigit(text[1]) >= 0) {
            value += static_cast<char>(hexDigit(text[0]) * 16 + hexDigit(text[1]));
            text.remove_prefix(2);
        } else if (escaped == 'n') {
            value += '\n';
        } else if (escaped == 't') {
            value += '\t';
        } else {
            value += escaped;
        }
    }
    return value;
}

// Whether every string the line opens is closed on it (a string ends with its line).
bool stringsClosed(std::string_view line) {
    bool inString = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') {
            inString = !inString;
        } else if (inString && line[i] == '\\') {
            ++i;
        }
    }
    return !inString;
}

template <class Value>
std::vector<Value> tokens(std::string_view text) {
    std::vector<Value> found;
    for (text = trimFront(text); !text.empty(); text = trimFront(text)) {
        if (text.front() == '"') {
            text.remove_prefix(1);
            found.push_back(Value{unquote(text), true});
            continue;
        }
        std::size_t length = 0;
        while (length < text.size() && !space(text[length])) {
            ++length;
        }
        found.push_back(Value{std::string(text.substr(0, length)), false});
        text.remove_prefix(length);
    }
    return found;
}

// A value as the writer writes it: strings quoted and escaped, everything else as read.
std::string written(const std::string& text, bool quoted) {
    return quoted ? quote(text) : text;
}

template <class T>
bool integer(const std::string& text, bool quoted, T& out) {
    long long value = 0;
    const char* last = text.data() + text.size();
    auto [end, error] = std::from_chars(text.data(), last, value);
    if (quoted || error != std::errc() || end != last || value < std::numeric_limits<T>::min() ||
        value > static_cast<long long>(std::numeric_limits<T>::max())) {
        return false;
    }
    out = static_cast<T>(value);
    return true;
}

} // namespace

bool isSceneForm(std::span<const std::uint8_t> data) {
    const std::size_t length = std::strlen(sceneMagic);
    return data.size() >= length && std::memcmp(data.data(), sceneMagic, length) == 0 &&
           (data.size() == length || space(static_cast<char>(data[length])) ||
            data[length] == '\n');
}

TextReader::TextReader(std::span<const std::uint8_t> data) {
    if (!isSceneForm(data)) {
        throw FormatError("not the scene form: its first line is not \"QSCN 1\"");
    }
    parse(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
    m_open.push_back(Open{0, 0, 0});
}

void TextReader::parse(std::string_view text) {
    m_nodes.push_back(Node{{}, false, {}, {}, 0, true});
    std::vector<std::size_t> path{0};
    bool first = true;
    int lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const std::size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        line = trimFront(line);
        if (first) {
            first = false;
            const auto header = tokens<Value>(line);
            int version = sceneVersion;
            if (header.size() > 1 && !integer(header[1].text, false, version)) {
                throw FormatError("the scene form's version is not a number: " + header[1].text);
            }
            if (version > sceneVersion) {
                throw FormatError("scene form version " + std::to_string(version) +
                                  " is newer than this host reads (" +
                                  std::to_string(sceneVersion) + ")");
            }
            continue;
        }
        if (line.empty() || line.front() == '#') {
            continue;
        }
        Node& current = m_nodes[path.back()];
        if (line.front() == '}') {
            if (path.size() > 1) {
                m_nodes[path.back()].closed = true;
                path.pop_back();
            } else {
                m_damage.push_back("line " + std::to_string(lineNumber) +
                                   ": a closing brace with no block open");
            }
            continue;
        }
        if (!stringsClosed(line)) {
            m_damage.push_back("line " + std::to_string(lineNumber) +
                               ": a string that is never closed");
        }
        if (line.front() == '=') {
            auto values = tokens<Value>(line.substr(1));
            current.values.insert(current.values.end(), values.begin(), values.end());
            continue;
        }
        const bool container = line.front() == '{';
        const auto values = tokens<Value>(container ? line.substr(1) : line);
        const bool named = !values.empty() && !values.front().quoted;
        if (!named && !container) {
            // Values without a block name cannot be asked for; they stay where they stand.
            current.values.insert(current.values.end(), values.begin(), values.end());
            continue;
        }
        Node node{
            named ? values.front().text : std::string(), !container, {}, {}, lineNumber, true};
        node.values.assign(values.begin() + (named ? 1 : 0), values.end());
        const std::size_t index = m_nodes.size();
        m_nodes.push_back(std::move(node));
        m_nodes[path.back()].children.push_back(index);
        if (container) {
            m_nodes[index].closed = false;
            path.push_back(index);
        }
    }
}

template <class T, class Convert>
int TextReader::take(T* values, int count, Convert convert) {
    if (values == nullptr || count <= 0) {
        return 0;
    }
    Open& open = m_open.back();
    const Node& node = m_nodes[open.node];
    int done = 0;
    while (done < count && open.nextValue < node.values.size()) {
        const Value& value = node.values[open.nextValue];
        if (!convert(value, values[done])) {
            break;
        }
        ++open.nextValue;
        ++done;
    }
    return done;
}

int TextReader::readI2(std::int16_t* values, int count) {
    return take(values, count,
                [](const Value& v, std::int16_t& out) { return integer(v.text, v.quoted, out); });
}
int TextReader::readI4(std::int32_t* values, int count) {
    return take(values, count,
                [](const Value& v, std::int32_t& out) { return integer(v.text, v.quoted, out); });
}
int TextReader::readU1(std::uint8_t* values, int count) {
    return take(values, count,
                [](const Value& v, std::uint8_t& out) { return integer(v.text, v.quoted, out); });
}
int TextReader::readU4(std::uint32_t* values, int count) {
    return take(values, count,
                [](const Value& v, std::uint32_t& out) { return integer(v.text, v.quoted, out); });
}

int TextReader::readF8(double* values, int count) {
    return take(values, count, [](const Value& v, double& out) {
        double value = 0.0;
        const char* last = v.text.data() + v.text.size();
        auto [end, error] = std::from_chars(v.text.data(), last, value);
        if (v.quoted || error != std::errc() || end != last || !std::isfinite(value)) {
            return false;
        }
        out = value;
        return true;
    });
}

int TextReader::readStr(char* buffer, int max) {
    if (buffer == nullptr || max <= 0) {
        return 0;
    }
    Open& open = m_open.back();
    const Node& node = m_nodes[open.node];
    if (open.nextValue >= node.values.size()) {
        return 0;
    }
    const std::string& text = node.values[open.nextValue++].text;
    const std::size_t copied = std::min(text.size(), static_cast<std::size_t>(max) - 1);
    std::memcpy(buffer, text.data(), copied);
    buffer[copied] = '\0';
    return static_cast<int>(
        std::min<std::size_t>(text.size() + 1, std::numeric_limits<int>::max()));
}

void TextReader::enter(std::size_t node) {
    m_open.push_back(Open{node, 0, 0});
}

LWID TextReader::findBlock(const LWBlockIdent* ids) {
    if (ids == nullptr) {
        return 0;
    }
    Open& open = m_open.back();
    const std::vector<std::size_t>& children = m_nodes[open.node].children;
    while (open.nextChild < children.size()) {
        const std::size_t child = children[open.nextChild++];
        const std::string& name = m_nodes[child].name;
        const auto hex = hexName(name);
        for (const LWBlockIdent* entry = ids; entry->id != 0; ++entry) {
            if (name == blockName(*entry) || hex == entry->id) {
                enter(child);
                return entry->id;
            }
        }
    }
    return 0;
}

std::optional<BlockInfo> TextReader::nextBlock() {
    Open& open = m_open.back();
    const std::vector<std::size_t>& children = m_nodes[open.node].children;
    if (open.nextChild >= children.size()) {
        return std::nullopt;
    }
    const std::size_t child = children[open.nextChild++];
    const Node& node = m_nodes[child];
    enter(child);
    return BlockInfo{hexName(node.name).value_or(0),
                     node.name,
                     node.leaf,
                     node.values.size(),
                     !node.closed,
                     node.line};
}

void TextReader::endBlock() {
    if (m_open.size() > 1) {
        m_open.pop_back();
    }
}

std::string TextReader::describeValues() const {
    const Open& open = m_open.back();
    const Node& node = m_nodes[open.node];
    std::string text;
    for (std::size_t i = open.nextValue; i < node.values.size(); ++i) {
        const Value& value = node.values[i];
        text += (text.empty() ? "" : " ") + written(value.text, value.quoted);
    }
    return text;
}

Bytes TextReader::currentBlockAsFile() const {
    std::string text = std::string(sceneMagic) + " " + std::to_string(sceneVersion) + "\n";
    const auto valuesOf = [this](std::size_t node) {
        std::string line;
        for (const Value& value : m_nodes[node].values) {
            line += " " + written(value.text, value.quoted);
        }
        return line;
    };
    // Indented as the writer indents, up to a depth: past it the text would grow with the square
    // of the nesting.
    const auto indent = [](std::size_t level) {
        constexpr std::size_t deepestWrittenIndent = 32;
        return std::string(2 * std::min(level, deepestWrittenIndent), ' ');
    };
    // Blocks still to write (and closing braces still owed), last first: a stack rather than
    // recursion, so that no depth of nesting exhausts the call stack.
    struct Step {
        std::size_t node;
        std::size_t level;
        bool close;
    };
    std::vector<Step> steps;
    const auto pushChildren = [&](std::size_t node, std::size_t level) {
        const std::vector<std::size_t>& children = m_nodes[node].children;
        for (auto child = children.rbegin(); child != children.rend(); ++child) {
            steps.push_back(Step{*child, level, false});
        }
    };
    const std::size_t top = m_open.back().node;
    if (!m_nodes[top].values.empty()) {
        text += "=" + valuesOf(top) + "\n";
    }
    pushChildren(top, 0);
    while (!steps.empty()) {
        const Step step = steps.back();
        steps.pop_back();
        const Node& node = m_nodes[step.node];
        if (step.close) {
            text += indent(step.level) + "}\n";
        } else if (node.leaf) {
            text += indent(step.level) + node.name + valuesOf(step.node) + "\n";
        } else {
            text += indent(step.level) + "{ " + node.name + "\n";
            if (!node.values.empty()) {
                text += indent(step.level + 1) + "=" + valuesOf(step.node) + "\n";
            }
            steps.push_back(Step{step.node, step.level, true});
            pushChildren(step.node, step.level + 1);
        }
    }
    return Bytes(text.begin(), text.end());
}

} // namespace quarn::host::io
