#include "host/validate/options.h"

namespace quarn::host::validate {

double timeoutFor(const Options& options) {
    if (options.timeoutSeconds > 0.0) {
        return options.timeoutSeconds;
    }
    return options.level >= 10 ? 600.0 : options.level >= 5 ? 180.0 : 120.0;
}

} // namespace quarn::host::validate
