// The node globals the host offers: "NodeFuncs", "NodeInputFuncs", "NodeInputFuncs 2",
// "NodeOutputFuncs" and "NodeUtilityFuncs". Their tables are static and reach the active
// host's node graph.
#pragma once

#include "hostapi/lwnodefuncs.h"

namespace quarn::host {

class GlobalRegistry;

void offerNodeServices(GlobalRegistry& globals);

const LWNodeFuncs* nodeFuncs();
// version 1: "NodeInputFuncs"; 2: "NodeInputFuncs 2".
const LWNodeInputFuncs* nodeInputFuncs(int version);
const LWNodeOutputFuncs* nodeOutputFuncs();
const LWNodeUtilityFuncs* nodeUtilityFuncs();

} // namespace quarn::host
