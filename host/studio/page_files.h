// The studio page's files, built into the program from host/studio/page/ (every file of that
// folder, by its name): the page is served from memory, never from the file system.
#pragma once

#include <cstddef>
#include <span>

namespace quarn::host::studio {

struct PageFile {
    const char* name;
    const unsigned char* bytes;
    std::size_t size;
};

std::span<const PageFile> pageFiles();

} // namespace quarn::host::studio
