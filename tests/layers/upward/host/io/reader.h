#pragma once
#include "host/parameters/beside.h"
#include "host/core/upward.h"
