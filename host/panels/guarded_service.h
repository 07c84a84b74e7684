// The entries of a panel service's table run inside the module's calls: nothing may be thrown
// back into it. A fault is recorded with the active host's service, and the entry answers its
// failure value; without an active host it answers that value at once.
#pragma once

#include <exception>
#include <utility>

#include "host/core/host.h"

namespace quarn::host {

template <class Service, class Result, class Body>
Result guardedService(Service& (Host::*serviceOf)(), Result failed, Body&& body) noexcept {
    Host* host = Host::active();
    if (host == nullptr) {
        return failed;
    }
    try {
        return body((host->*serviceOf)());
    } catch (const std::exception& error) {
        try {
            ((host->*serviceOf)()).recordFault(error.what());
        } catch (...) {
        }
    } catch (...) {
    }
    return failed;
}

// An entry without a result.
template <class Service, class Body>
void guardedService(Service& (Host::*serviceOf)(), Body&& body) noexcept {
    guardedService(serviceOf, 0, [&](Service& service) {
        body(service);
        return 0;
    });
}

} // namespace quarn::host
