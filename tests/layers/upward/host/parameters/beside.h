#pragma once
#include "host/io/reader.h"
