#pragma once
#include "host/core/upward.h"
#include "host/parameters/beside.h"
