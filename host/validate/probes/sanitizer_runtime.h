// The sanitizer runtime a module file was built against, found among the libraries it needs,
// so that the validator's children can run it with that runtime preloaded (--sanitize).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quarn::host::validate {

// The libraries a module file needs by name (an ELF file's DT_NEEDED entries), in order; an
// empty list for a file that needs none or is no ELF file. Throws std::runtime_error for a file
// that cannot be read or an ELF file whose tables lie outside it.
std::vector<std::string> neededLibraries(const std::string& path);

// Among those names, the first that is a sanitizer runtime (libasan, libtsan, libubsan, or one
// of clang's shared runtimes): a name the dynamic linker finds by its own search.
std::optional<std::string> sanitizerRuntimeOf(const std::vector<std::string>& libraries);

// The environment with which a child runs a module built against runtime: the runtime first in
// LD_PRELOAD, before any of this process's own.
std::vector<std::pair<std::string, std::string>> preloadEnvironment(const std::string& runtime);

} // namespace quarn::host::validate
