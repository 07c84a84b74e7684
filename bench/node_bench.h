// The benchmarks of every node: the module's node and its bare counterpart on one thread, and
// the module's node from one and from two render threads.
#pragma once

namespace quarn::bench {

void registerNodeBenchmarks();

} // namespace quarn::bench
