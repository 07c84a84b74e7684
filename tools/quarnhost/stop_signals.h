// SIGINT, SIGTERM and SIGHUP, in one place. Installed for the whole run: a signal removes the
// files being written (nothing is left under a temporary name, no claimed frame stays empty)
// and ends the process by that signal. Within a render, the first signal only asks the render
// to stop, so it ends its frame as an abort and says what it wrote; a second ends at once.
#pragma once

#include <atomic>

namespace quarn::tool {

class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;
};

// While one lives, the first signal sets requested() instead of ending the process.
class RenderStopRequest {
public:
    RenderStopRequest();
    ~RenderStopRequest();
    RenderStopRequest(const RenderStopRequest&) = delete;
    RenderStopRequest& operator=(const RenderStopRequest&) = delete;

    const std::atomic<bool>& requested() const;
    // The signal that asked, 0 for none.
    int signal() const;
    // The exit status of a process ended by that signal, as a shell reports it (128 + number).
    int exitStatus() const;
};

} // namespace quarn::tool
