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

} // namespace

void dumpBlocks(std::span<const std::uint8_t> data, std::ostream& out) {
    auto reader = openReader(data);
    out << formName(reader->form()) << " form\n";
    for (;;) {
        auto block = reader->nextBlock();
        if (!block) {
            if (reader->depth() == 0) {
                break;
            }
            reader->endBlock();
            continue;
        }
        const int level = reader->depth() - 1;
        std::string line(static_cast<std::size_t>(2 * std::min(level, deepestIndent)), ' ');
        if (level > deepestIndent) {
            line += "(depth " + std::to_string(level) + ") ";
        }
        line += label(*block);
        const std::string values = reader->describeValues();
        if (!values.empty()) {
            line += "  " + values;
        } else if (block->leaf) {
            line += reader->form() == Form::Object ? "  0 bytes" : "  (no values)";
        }
        if (block->truncated) {
            line += "  (cut short: the block claims more than the data holds)";
        }
        out << line << '\n';
        if (block->leaf) {
            reader->endBlock();
        }
    }
}

} // namespace quarn::host::io
