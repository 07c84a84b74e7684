#pragma once
// The ground reaching for the composition root.
#include "host/run/host.h"
