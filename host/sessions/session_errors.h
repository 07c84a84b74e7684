// What the sessions that create one server for a caller (eval, describe) throw: a request the
// server cannot take, or the server failing.
#pragma once

#include <stdexcept>

namespace quarn::host {

// What the caller asked for cannot be: a server the module does not have, an input or output
// the node lacks, a value that does not read. The text names what there is.
class RequestError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// The server refused or failed; the text is what it answered.
class NodeFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace quarn::host
