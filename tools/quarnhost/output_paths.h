// Where quarnhost writes: every output's folder is made as needed, and a path that cannot be
// had is answered with the path and the reason, never the file system library's own text.
#pragma once

#include <stdexcept>
#include <string>

namespace quarn::tool {

class PathError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Makes the folder and the folders above it. Throws PathError naming it and why.
void makeFolder(const std::string& folder);
// Makes the folder that file goes into (nothing for a file in the current folder).
void makeParentFolder(const std::string& file);

} // namespace quarn::tool
