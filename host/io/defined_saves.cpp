#include "host/io/defined_saves.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "host/core/memcheck.h"
#include "host/io/value_text.h"

namespace quarn::host::io {

namespace {

struct SavedBlock {
    std::string id;
    std::string token;
    int fields = 0;
};

// The blocks the module has open in the save going on in this thread, and the fields written
// in each; a save on another writer starts it afresh.
struct SaveTrail {
    const void* handle = nullptr;
    std::vector<SavedBlock> open;
    int topFields = 0;
};

thread_local SaveTrail savedTrail;

SaveTrail& trailFor(const void* handle) {
    if (savedTrail.handle != handle) {
        savedTrail = SaveTrail{handle, {}, 0};
    }
    return savedTrail;
}

// "block FNOD/LABL ("Label"), field 1 (bytes)" for the field being written now.
std::string savedFieldName(const void* handle, const char* kind) {
    SaveTrail& current = trailFor(handle);
    int& fields = current.open.empty() ? current.topFields : current.open.back().fields;
    ++fields;
    std::string path;
    for (const SavedBlock& block : current.open) {
        path += (path.empty() ? "" : "/") + block.id;
    }
    if (!current.open.empty() && !current.open.back().token.empty()) {
        path += " (\"" + current.open.back().token + "\")";
    }
    return "saved " + (path.empty() ? std::string("outside any block") : "block " + path) +
           ", field " + std::to_string(fields) + " (" + kind + ")";
}

} // namespace

void savedBlockBegun(const void* handle, int depth, const LWBlockIdent* id) {
    if (!memcheck::running()) {
        return;
    }
    SaveTrail& current = trailFor(handle);
    // A new save on a writer at the same address as the last one.
    if (depth == 0) {
        current.open.clear();
        current.topFields = 0;
    }
    SavedBlock block{id != nullptr ? identifierText(id->id) : "(none)", {}, 0};
    if (id != nullptr && id->token != nullptr) {
        memcheck::checkText(id->token, [&] { return "the token of saved block " + block.id; });
        if (memcheck::firstUndefinedInText(id->token, 64) == memcheck::allDefined) {
            block.token.assign(id->token, ::strnlen(id->token, 64));
        }
    }
    current.open.push_back(std::move(block));
}

void savedBlockEnded(const void* handle) {
    if (!memcheck::running()) {
        return;
    }
    SaveTrail& current = trailFor(handle);
    if (!current.open.empty()) {
        current.open.pop_back();
    }
}

void savedField(const void* handle, const char* kind, const void* data, std::size_t size) {
    if (!memcheck::running() || data == nullptr || size == 0) {
        return;
    }
    const std::string name = savedFieldName(handle, kind);
    memcheck::check(data, size, [&] { return name; });
}

void savedText(const void* handle, const char* text) {
    if (!memcheck::running() || text == nullptr) {
        return;
    }
    const std::string name = savedFieldName(handle, "string");
    memcheck::checkText(text, [&] { return name; });
}

} // namespace quarn::host::io
