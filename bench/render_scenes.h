// The scenes the render benchmarks share: the demo, and a lit plane filling the frame.
#pragma once

#include <string>

namespace quarn::bench {

// examples/demo.qscn as it is.
std::string demoText();
// A scene less its masters, which would write their files into the settings.
std::string withoutMasters(const std::string& scene);
// A plane filling the frame, lit by one light; its colour from colourNodes (node blocks and
// connections of its surface).
std::string plane(const std::string& colourNodes);
// The plane with a constant colour given by the host: no module node in the render.
std::string plainPlane();

} // namespace quarn::bench
