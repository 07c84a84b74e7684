// The demo scene built into quarnhost (examples/demo.qscn), so the demo runs anywhere.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace quarn::tool {

std::span<const std::uint8_t> demoScene();
// The name the demo scene goes by in messages and frame files.
std::string demoSceneName();

} // namespace quarn::tool
