#pragma once
#include "host/io/reader.h"
#include "hostapi/api.h"
