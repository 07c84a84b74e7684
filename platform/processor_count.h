// The number of processors as the operating system reports it.
#pragma once

namespace platform {

int processorCount();

} // namespace platform
