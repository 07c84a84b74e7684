// The one guard of every entry of a table the host hands its modules. Such an entry runs
// inside the module's call and finds its host through the global lookup's one active host, so
// nothing thrown may leave it: serve answers failed without an active host, and when the
// body throws, after giving a fault of the host's own (a std::exception) to onFault.
#pragma once

#include <exception>

#include "host/run/host.h"

namespace quarn::host {

template <class Result, class Body, class OnFault>
Result serve(Result failed, Body&& body, OnFault&& onFault) noexcept {
    Host* host = Host::active();
    if (host == nullptr) {
        return failed;
    }
    try {
        return body(*host);
    } catch (const std::exception& error) {
        try {
            onFault(*host, error.what());
        } catch (...) {
        }
    } catch (...) {
    }
    return failed;
}

template <class Result, class Body>
Result serve(Result failed, Body&& body) noexcept {
    return serve(failed, body, [](Host&, const char*) {});
}

// An entry without a result.
template <class Body, class OnFault>
void serveAction(Body&& body, OnFault&& onFault) noexcept {
    serve(
        0,
        [&](Host& host) {
            body(host);
            return 0;
        },
        onFault);
}

template <class Body>
void serveAction(Body&& body) noexcept {
    serveAction(body, [](Host&, const char*) {});
}

} // namespace quarn::host
