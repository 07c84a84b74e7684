#include "host/io/block_paths.h"

#include <map>

namespace quarn::host::io {

namespace {

constexpr std::size_t deepestPath = 64;

} // namespace

std::vector<BlockPath> blockPaths(BlockReader& reader) {
    std::vector<BlockPath> paths;
    std::vector<std::string> names;
    int depth = 0;
    // A loop over the reader's own nesting rather than recursion, so no nesting exhausts the
    // call stack.
    for (;;) {
        if (const std::optional<BlockInfo> block = reader.nextBlock()) {
            ++depth;
            if (names.size() < deepestPath) {
                names.push_back(block->name.empty() ? std::to_string(block->id) : block->name);
            }
            std::string path;
            for (const std::string& name : names) {
                path += path.empty() ? name : "/" + name;
            }
            paths.push_back({path, block->line});
        } else if (depth > 0) {
            reader.endBlock();
            if (static_cast<std::size_t>(depth) <= names.size()) {
                names.pop_back();
            }
            --depth;
        } else {
            return paths;
        }
    }
}

std::vector<BlockPath> missingPaths(const std::vector<BlockPath>& before,
                                    const std::vector<BlockPath>& after) {
    std::map<std::string, int> left;
    for (const BlockPath& path : after) {
        ++left[path.path];
    }
    std::vector<BlockPath> missing;
    for (const BlockPath& path : before) {
        int& count = left[path.path];
        if (count > 0) {
            --count;
        } else {
            missing.push_back(path);
        }
    }
    return missing;
}

} // namespace quarn::host::io
