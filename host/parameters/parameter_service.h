// "LWVParmFuncs 2" and "Animation Envelopes": the tables handed to the module. They reach the
// parameters and channel groups of whichever host is active.
#pragma once

#include "host/core/global_registry.h"
#include "hostapi/lwenvel.h"
#include "hostapi/lwvparm.h"

namespace quarn::host {

LWVParmFuncs* parameterTable();
LWEnvelopeFuncs* envelopeTable();

// Offers both globals in the registry.
void offerParameterServices(GlobalRegistry& globals);

} // namespace quarn::host
