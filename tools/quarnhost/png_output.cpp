// The verbs that draw into PNG files check first that this build can write them.
#include <cstdio>

#include "host/panels/png_file.h"
#include "tools/quarnhost/commands.h"
#include "tools/quarnhost/failure_output.h"
#include "tools/quarnhost/output_paths.h"

namespace quarn::tool {

bool canWritePng(const std::string& path) {
    if (host::pngAvailable()) {
        try {
            makeParentFolder(path);
        } catch (const PathError& error) {
            sayError("quarnhost: %s\n", error.what());
            return false;
        }
        return true;
    }
    sayError("quarnhost: cannot write '%s': this build has no PNG support (it is "
             "built without libpng)\n",
             path.c_str());
    return false;
}

} // namespace quarn::tool
