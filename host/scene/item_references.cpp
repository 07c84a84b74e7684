#include "host/scene/item_references.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "host/core/closest_name.h"
#include "host/io/text_form.h"
#include "host/scene/scene.h"

namespace quarn::host {

namespace {

// The token under which an item reference keeps the item's name, and its ID and type beside it.
constexpr const char* nameToken = "Item";
constexpr const char* idToken = "ItemID";
constexpr const char* typeToken = "ItemType";

struct ItemReference {
    std::string name;
    std::optional<int> type;
    int line = 0;
    bool none = false; // saved with a null ID: the reference holds no item, whatever its name
};

std::optional<std::string> oneString(io::BlockReader& reader) {
    char text[1024] = {};
    if (reader.readStr(text, static_cast<int>(sizeof text)) <= 0) {
        return std::nullopt;
    }
    return std::string(text);
}

// Walks the settings as blockPaths does, so that the n-th block met is the n-th of the node's
// settingsBlocks, whose line is the scene's.
std::vector<ItemReference> itemReferences(const NodeDescription& node) {
    std::vector<ItemReference> found;
    if (node.settings.empty()) {
        return found;
    }
    io::TextReader reader(node.settings);
    std::vector<std::optional<std::size_t>> open; // per depth: this container's reference
    open.emplace_back();
    std::size_t index = 0;
    for (;;) {
        const std::optional<io::BlockInfo> block = reader.nextBlock();
        if (!block) {
            if (open.size() == 1) {
                return found;
            }
            open.pop_back();
            reader.endBlock();
            continue;
        }
        const int line =
            index < node.settingsBlocks.size() ? node.settingsBlocks[index].second : node.line;
        ++index;
        if (!block->leaf) {
            open.emplace_back();
            continue;
        }
        if (block->name == nameToken) {
            if (const std::optional<std::string> name = oneString(reader); name && !name->empty()) {
                open.back() = found.size();
                found.push_back({*name, std::nullopt, line});
            }
        } else if (block->name == idToken && open.back()) {
            std::uint32_t id = 1;
            if (reader.readU4(&id, 1) == 1 && id == 0) {
                found[*open.back()].none = true;
            }
        } else if (block->name == typeToken && open.back()) {
            std::int32_t type = -1;
            if (reader.readI4(&type, 1) == 1 && type >= 0 && type < LWI_TYPE_COUNT) {
                found[*open.back()].type = type;
            }
        }
        reader.endBlock();
    }
}

std::vector<std::string> namesOf(const Scene& scene, std::optional<int> type) {
    std::vector<std::string> names;
    for (int kind = 0; kind < LWI_TYPE_COUNT; ++kind) {
        if (!type || *type == kind) {
            for (const auto& item : scene.items(kind)) {
                names.push_back(item->name);
            }
        }
    }
    return names;
}

} // namespace

std::vector<std::string> unresolvedItemNames(const Scene& scene, const std::string& source) {
    std::vector<std::string> warnings;
    for (const SurfaceDescription& surface : scene.surfaces()) {
        for (const NodeDescription& node : surface.nodes) {
            for (const ItemReference& reference : itemReferences(node)) {
                const std::vector<std::string> names = namesOf(scene, reference.type);
                if (reference.none ||
                    std::find(names.begin(), names.end(), reference.name) != names.end()) {
                    continue;
                }
                const std::string kind =
                    reference.type ? std::string(itemTypeName(*reference.type)) : "item";
                warnings.push_back(source + ":" + std::to_string(reference.line) + ": \"" +
                                   node.name + "\" names the " + kind + " \"" + reference.name +
                                   "\", which the scene does not have; the node gets none (the "
                                   "scene's " +
                                   kind + "s: " + namesAndClosest(reference.name, names) + ")");
            }
        }
    }
    return warnings;
}

} // namespace quarn::host
