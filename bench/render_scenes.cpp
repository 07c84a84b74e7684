#include "bench/render_scenes.h"

#include <regex>

#include "host/io/data_file.h"

namespace quarn::bench {

std::string demoText() {
    const host::io::Bytes bytes = host::io::readFile(QUARN_EXAMPLES_DIR "/demo.qscn");
    return {bytes.begin(), bytes.end()};
}

std::string withoutMasters(const std::string& scene) {
    return std::regex_replace(scene, std::regex("\n[ \t]*Master [^\n]*"), "");
}

std::string plane(const std::string& colourNodes) {
    return "QSCN 1\n{ Scene\n Frames 1 1 1\n"
           " { Camera\n  Name \"Camera\"\n  Position 0 5 0\n  Direction 0 -1 0\n }\n"
           " { Light\n  Name \"Sun\"\n  Direction 0.2 -1 0.1\n }\n"
           " { Object\n  Name \"Ground\"\n  Shape \"plane\"\n  Size 100 1 100\n"
           "  Surface \"Paint\"\n }\n"
           " { Surface\n  Name \"Paint\"\n" +
           colourNodes + " }\n}\n";
}

std::string plainPlane() {
    return plane("  { Node\n   Name \"Red\"\n   Host \"Constant\"\n   Type \"colour\"\n"
                 "   Value 0.8 0.4 0.2\n  }\n"
                 "  Connect \"Red\" \"Value\" \"Surface\" \"Colour\"\n");
}

} // namespace quarn::bench
