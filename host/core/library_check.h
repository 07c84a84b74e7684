// A look at a file before the system loader maps it: a truncated or foreign file must be
// refused with a message, not fault inside the system loader.
#pragma once

#include <string>

namespace quarn::host {

// Empty when the file looks like a complete shared library for this machine; otherwise what
// is wrong with it. Where the system loader checks this itself, always empty.
std::string libraryFault(const std::string& path);

// The same for bytes already in memory (the loader's fuzz target drives this).
std::string libraryFault(const unsigned char* data, std::size_t size);

} // namespace quarn::host
