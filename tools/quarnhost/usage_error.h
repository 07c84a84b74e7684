// A mistake on the command line (an unknown name, a value that does not read): exit code 2.
#pragma once

#include <stdexcept>

namespace quarn::tool {

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace quarn::tool
