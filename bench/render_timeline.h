// A timeline of a render's threads, for finding why two threads do not render twice as fast as
// one: the end of every tile with its time, its CPU and its thread, summed up per frame.
#pragma once

#include <string>

namespace quarn::bench {

// Renders frames 1 to frames of the scene (plainPlane() or the demo, by name: "plane" or
// "demo") at the demo's size, from one and then from two render threads, and prints per frame
// the wait before its first tile, its span, each thread's tiles with the CPUs it shaded them on,
// and how many tiles ended on the CPU the other thread had last reported from (both threads
// on one core). Answers 0, or 1 for a scene it does not know or a render that failed.
int printRenderTimeline(const std::string& sceneName, int frames = 20);

} // namespace quarn::bench
