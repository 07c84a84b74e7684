// Scene files: any bytes are read or refused with a message, never a fault; the item names in
// a read scene's node settings are checked without one; a scene that was read is written and
// reads back to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "host/scene/item_references.h"
#include "host/scene/scene.h"
#include "host/scene/scene_file.h"
#include "host/scene/scene_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quarn::host::Scene scene;
    try {
        quarn::host::readScene(std::span(data, size), "fuzz.qscn", scene);
    } catch (const quarn::host::SceneFileError&) {
        return 0;
    }
    static_cast<void>(quarn::host::unresolvedItemNames(scene, "fuzz.qscn"));
    const auto written = quarn::host::writeScene(scene);
    quarn::host::Scene again;
    try {
        quarn::host::readScene(written, "fuzz.qscn", again);
    } catch (const quarn::host::SceneFileError&) {
        std::abort();
    }
    if (quarn::host::writeScene(again) != written) {
        std::abort();
    }
    return 0;
}
