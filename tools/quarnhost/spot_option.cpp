#include "tools/quarnhost/spot_option.h"

namespace quarn::tool {

void addSpotOption(CLI::App& command, std::string& spotText) {
    command.add_option("--spot", spotText,
                       "The spot: thread=T,depth=D,object=NAME,polygon=N,position=X,Y,Z,"
                       "normal=X,Y,Z,ray-source=NAME");
}

} // namespace quarn::tool
