#pragma once
#include "host/run/host.h"
#include "hostapi/api.h"
