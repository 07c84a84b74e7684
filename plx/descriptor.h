// The module descriptor, the one symbol a module file exports.
#pragma once

#include "hostapi/lwmodule.h"

namespace plx {

ModuleDescriptor& moduleDescriptor() noexcept;

} // namespace plx
