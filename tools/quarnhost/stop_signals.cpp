#include "tools/quarnhost/stop_signals.h"

#include <csignal>

#include "host/io/pending_removal.h"

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace quarn::tool {

namespace {

std::atomic<bool> stopArmed{false};
std::atomic<bool> stopRequested{false};
std::atomic<int> stopSignal{0};

#if !defined(_WIN32)
constexpr int stopSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction previousActions[3];

// Only async-signal-safe work: atomics, unlink, sigaction and raise.
void onStopSignal(int number) {
    if (stopArmed.load() && !stopRequested.load()) {
        stopSignal.store(number);
        stopRequested.store(true);
        return;
    }
    host::io::removePendingFiles();
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(number, &fallback, nullptr);
    raise(number);
    // A signal the process ignored before: end with the status a shell would report.
    _exit(128 + number);
}
#endif

} // namespace

StopSignals::StopSignals() {
#if !defined(_WIN32)
    for (int index = 0; index < 3; ++index) {
        struct sigaction action {};
        action.sa_handler = onStopSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(stopSignals[index], &action, &previousActions[index]);
    }
#endif
}

StopSignals::~StopSignals() {
#if !defined(_WIN32)
    for (int index = 0; index < 3; ++index) {
        sigaction(stopSignals[index], &previousActions[index], nullptr);
    }
#endif
}

RenderStopRequest::RenderStopRequest() {
    stopRequested.store(false);
    stopSignal.store(0);
    stopArmed.store(true);
}

RenderStopRequest::~RenderStopRequest() {
    stopArmed.store(false);
}

const std::atomic<bool>& RenderStopRequest::requested() const {
    return stopRequested;
}

int RenderStopRequest::signal() const {
    return stopSignal.load();
}

int RenderStopRequest::exitStatus() const {
    return 128 + stopSignal.load();
}

} // namespace quarn::tool
