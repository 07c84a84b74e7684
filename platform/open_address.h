// Opens a web address in the system's web browser, the way each build's platform does it.
#pragma once

namespace platform {

// Windows build: ShellExecuteA "open". Mac build: Internet Config; nothing happens when it
// cannot be started.
void openWebAddress(const char* address);

} // namespace platform
