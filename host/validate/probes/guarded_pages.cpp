#include "host/validate/probes/guarded_pages.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "host/validate/child/child_record.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <csignal>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace quarn::host::validate::guarded_pages {

namespace {

// What the fault handler reads: the claims are set before the handler is installed.
std::array<std::atomic<Claim>, 4> claims{};
std::atomic<int> watchers{0};
std::atomic<int> recordDescriptor{-1};

void writeAll(int descriptor, const char* bytes, std::size_t length) {
#ifdef _WIN32
    _write(descriptor, bytes, static_cast<unsigned>(length));
#else
    while (length > 0) {
        const ssize_t written = write(descriptor, bytes, length);
        if (written <= 0) {
            return;
        }
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
#endif
}

// Each kind's claim returns only when the address is not theirs.
void offerToClaims(const void* address) {
    for (const auto& claim : claims) {
        if (const Claim owner = claim.load()) {
            owner(address);
        }
    }
}

#ifdef _WIN32
PVOID handlerHandle = nullptr;

LONG CALLBACK onException(EXCEPTION_POINTERS* info) {
    const EXCEPTION_RECORD* record = info->ExceptionRecord;
    if (record->ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record->NumberParameters >= 2) {
        offerToClaims(reinterpret_cast<const void*>(record->ExceptionInformation[1]));
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

void installHandler() {
    handlerHandle = AddVectoredExceptionHandler(1, onException);
}

void removeHandler() {
    if (handlerHandle != nullptr) {
        RemoveVectoredExceptionHandler(handlerHandle);
        handlerHandle = nullptr;
    }
}
#else
struct sigaction previousSegv;
struct sigaction previousBus;

void onFault(int signal, siginfo_t* info, void* context) {
    (void)context;
    offerToClaims(info->si_addr);
    // Not ours: the handler before ours takes the fault when the instruction runs again.
    sigaction(signal, signal == SIGBUS ? &previousBus : &previousSegv, nullptr);
}

void installHandler() {
    struct sigaction action {};
    action.sa_sigaction = onFault;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    sigaction(SIGSEGV, &action, &previousSegv);
    sigaction(SIGBUS, &action, &previousBus);
}

void removeHandler() {
    sigaction(SIGSEGV, &previousSegv, nullptr);
    sigaction(SIGBUS, &previousBus, nullptr);
}
#endif

} // namespace

std::size_t pageSize() {
#ifdef _WIN32
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwPageSize;
#else
    return static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
#endif
}

unsigned char* reserve(std::size_t size) {
#ifdef _WIN32
    void* pages = VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    return static_cast<unsigned char*>(pages);
#else
    void* pages = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return pages == MAP_FAILED ? nullptr : static_cast<unsigned char*>(pages);
#endif
}

void makeInaccessible(unsigned char* base, std::size_t size) {
#ifdef _WIN32
    VirtualFree(base, size, MEM_DECOMMIT);
#else
    madvise(base, size, MADV_DONTNEED);
    mprotect(base, size, PROT_NONE);
#endif
}

void makeReadOnly(unsigned char* base, std::size_t size) {
#ifdef _WIN32
    DWORD previous = 0;
    VirtualProtect(base, size, PAGE_READONLY, &previous);
#else
    mprotect(base, size, PROT_READ);
#endif
}

void release(unsigned char* base, std::size_t size) {
#ifdef _WIN32
    (void)size;
    VirtualFree(base, 0, MEM_RELEASE);
#else
    munmap(base, size);
#endif
}

Placed placeReadOnly(const void* data, std::size_t bytes, std::size_t alignment) {
    const std::size_t page = pageSize();
    const std::size_t room = (bytes + alignment - 1) / alignment * alignment;
    const std::size_t dataPages = (room + page - 1) / page;
    const std::size_t size = (dataPages + 1) * page;
    unsigned char* base = reserve(size);
    if (base == nullptr) {
        return {};
    }
    // The page after the data is never readable: a read past its end faults too.
    makeInaccessible(base + dataPages * page, page);
    unsigned char* copy = base + dataPages * page - room;
    std::memcpy(copy, data, bytes);
    makeReadOnly(base, dataPages * page);
    return {base, size, page, copy};
}

void copyBounded(char* to, std::size_t room, std::string_view from) {
    const std::size_t length = std::min(from.size(), room - 1);
    std::memcpy(to, from.data(), length);
    to[length] = '\0';
}

void FindingText::add(const char* text) {
    while (*text != '\0' && length + 1 < sizeof bytes) {
        bytes[length++] = *text++;
    }
}

void FindingText::add(unsigned long long number) {
    char digits[24];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number != 0);
    while (count > 0 && length + 1 < sizeof bytes) {
        bytes[length++] = digits[--count];
    }
}

void reportAndEnd(const FindingText& finding) {
    writeAll(recordDescriptor.load(), finding.bytes, finding.length);
    _exit(0);
}

void watch(Claim claim) {
    for (auto& slot : claims) {
        Claim empty = nullptr;
        if (slot.compare_exchange_strong(empty, claim)) {
            recordDescriptor = ChildRecord::current().descriptor();
            if (watchers.fetch_add(1) == 0) {
                installHandler();
            }
            return;
        }
    }
    throw std::logic_error("too many kinds of guarded pages at once");
}

void unwatch(Claim claim) {
    for (auto& slot : claims) {
        Claim mine = claim;
        if (slot.compare_exchange_strong(mine, nullptr)) {
            if (watchers.fetch_sub(1) == 1) {
                removeHandler();
            }
            return;
        }
    }
}

} // namespace quarn::host::validate::guarded_pages
