/* What the example module's files share: the activation functions its server table names,
 * and the host's global lookup, kept from the first activation. */
#ifndef QUARN_EXAMPLE_H
#define QUARN_EXAMPLE_H

#include "lwtypes.h"

/* The host hands its global lookup to every activation; the module keeps the last one. */
extern GlobalFunc* exampleGlobal;

/* The Gain node: its handler and its panel. */
ActivateFunc exampleGainActivate;
ActivateFunc exampleGainInterface;

/* The Frame Counter master. */
ActivateFunc exampleFrameCounterActivate;

#endif
