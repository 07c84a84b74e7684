// The tables of C functions the host hands its modules through the global lookup. Every entry
// that needs the host finds the active one through serve (serve.h); with none active it does
// nothing and answers its failure value.
#pragma once

#include "hostapi/lwenvel.h"
#include "hostapi/lwhost.h"
#include "hostapi/lwmessage.h"
#include "hostapi/lwnode.h"
#include "hostapi/lwnodefuncs.h"
#include "hostapi/lwpanel.h"
#include "hostapi/lwscene.h"
#include "hostapi/lwvparm.h"
#include "hostapi/lwxpanel.h"

namespace quarn::host {

class GlobalRegistry;
class Scene;

// "Info Messages 2" and "Instance Update".
LWMessageFuncs* messageTable();
LWInstUpdate* instanceUpdateFunction();

// "NodeFuncs", "NodeInputFuncs" (version 1) and "NodeInputFuncs 2" (version 2),
// "NodeOutputFuncs" and "NodeUtilityFuncs".
const LWNodeFuncs* nodeFuncs();
const LWNodeInputFuncs* nodeInputFuncs(int version);
const LWNodeOutputFuncs* nodeOutputFuncs();
const LWNodeUtilityFuncs* nodeUtilityFuncs();

// "LWVParmFuncs 2" and "Animation Envelopes".
LWVParmFuncs* parameterTable();
LWEnvelopeFuncs* envelopeTable();

// "LWXPanel", "LWPanelServices", and the functions every classic control carries.
LWXPanelFuncs* xpanelTable();
LWPanelFuncs* lwpanelTable();
LWControl classicControlFunctions();

// The scene record's render-camera function, "LW Item Info 3" and "Directory Info".
using RenderCameraFunc = LWItemID(LWTime time);
RenderCameraFunc* renderCameraFunction();
LWItemInfo* itemTable();
using DirectoryFunc = const char*(const char* kind);
DirectoryFunc* directoryFunction();

// The illumination function the host puts into every access record: answers from the active
// host's scene, from any render thread while the scene holds still, with the shadows of the
// sample current on the thread (CurrentSample), since the function receives no record.
LWIlluminateFunc* sceneIllumination();

// Offers every table above that is a global, and the records of scene ("LW Scene Info 3",
// "LW Time Info").
void offerModuleTables(GlobalRegistry& globals, const Scene& scene);

} // namespace quarn::host
