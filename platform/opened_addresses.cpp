#include "platform/opened_addresses.h"

#include <mutex>

namespace platform {

namespace {

std::mutex& lock() {
    static std::mutex mutex;
    return mutex;
}

std::vector<OpenedAddress>& record() {
    static std::vector<OpenedAddress> opened;
    return opened;
}

} // namespace

void recordOpenedAddress(OpenedAddress opened) {
    std::lock_guard guard(lock());
    record().push_back(std::move(opened));
}

std::vector<OpenedAddress> openedAddresses() {
    std::lock_guard guard(lock());
    return record();
}

} // namespace platform
