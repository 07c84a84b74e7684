#include "host/validate/options.h"

#include "host/validate/memcheck_run.h"

namespace quarn::host::validate {

double timeoutFor(const Options& options) {
    if (options.timeoutSeconds > 0.0) {
        return options.timeoutSeconds;
    }
    const double byLevel = options.level >= 10 ? 600.0 : options.level >= 5 ? 180.0 : 120.0;
    return options.memcheck ? byLevel * memcheckTimeScale : byLevel;
}

} // namespace quarn::host::validate
