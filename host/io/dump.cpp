#include "host/io/dump.h"

#include <algorithm>
#include <string>

#include "host/io/data_file.h"
#include "host/io/value_text.h"
#include "host/parameters/parameter_blocks.h"

namespace quarn::host::io {

namespace {

// Indentation stops growing at this depth, so a deeply nested file prints in linear time.
constexpr int deepestIndent = 32;

const LWBlockIdent* known(const BlockInfo& block) {
    for (const LWBlockIdent* entry = parameterBlocks; entry->id != 0; ++entry) {
        if (entry->id == block.id || (!block.name.empty() && block.name == blockName(*entry))) {
            return entry;
        }
    }
    return nullptr;
}

std::string label(const BlockInfo& block) {
    const LWBlockIdent* entry = known(block);
    const LWID id = entry != nullptr ? entry->id : block.id;
    std::string text = id != 0 ? identifierText(id) : std::string();
    const std::string token = !block.name.empty() ? block.name
                              : entry != nullptr  ? std::string(entry->token)
                                                  : std::string();
    if (!token.empty() && token != text) {
        text += (text.empty() ? "" : " ") + token;
    }
    return text;
}

// The start of a line at a level of nesting (0 at the top).
std::string indent(int level) {
    std::string text(static_cast<std::size_t>(2 * std::clamp(level, 0, deepestIndent)), ' ');
    if (level > deepestIndent) {
        text += "(depth " + std::to_string(level) + ") ";
    }
    return text;
}

} // namespace

bool dumpBlocks(std::span<const std::uint8_t> data, std::ostream& out) {
    auto reader = openReader(data);
    out << formName(reader->form()) << " form\n";
    bool whole = true;
    for (;;) {
        auto block = reader->nextBlock();
        if (!block) {
            if (const std::size_t stray = reader->strayBytes(); stray > 0) {
                whole = false;
                out << indent(reader->depth()) << "(cut short: " << stray
                    << (stray == 1 ? " byte" : " bytes")
                    << " left over, too few for a block header)\n";
            }
            if (reader->depth() == 0) {
                for (const std::string& damage : reader->looseDamage()) {
                    whole = false;
                    out << "(malformed: " << damage << ")\n";
                }
                break;
            }
            reader->endBlock();
            continue;
        }
        std::string line = indent(reader->depth() - 1) + label(*block);
        const std::string values = reader->describeValues();
        if (!values.empty()) {
            line += "  " + values;
        } else if (block->leaf) {
            line += reader->form() == Form::Object ? "  0 bytes" : "  (no values)";
        }
        if (block->truncated) {
            whole = false;
            line += reader->form() == Form::Object
                        ? "  (cut short: the block claims more than the data holds)"
                        : "  (cut short: its closing brace never comes)";
        }
        out << line << '\n';
        if (block->leaf) {
            reader->endBlock();
        }
    }
    return whole;
}

} // namespace quarn::host::io
