// A mistake on the command line (an unknown name, a value that does not read): exit code 2.
// It is the caller's request the host cannot take, as the sessions' RequestError is, so one
// handler answers both.
#pragma once

#include "host/sessions/session_errors.h"

namespace quarn::tool {

class UsageError : public host::RequestError {
public:
    using host::RequestError::RequestError;
};

} // namespace quarn::tool
