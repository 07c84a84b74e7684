#include "host/validate/probes/event_pages.h"

#include <algorithm>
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

namespace quarn::host::validate {

namespace {

// What the fault handler reads: set before it is installed, cleared after it is removed.
std::atomic<const EventPages::Span*> watchedSpans{nullptr};
std::atomic<std::size_t> watchedCount{0};
std::atomic<int> recordDescriptor{-1};
char duringText[200] = "";

std::size_t pageSize() {
#ifdef _WIN32
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwPageSize;
#else
    return static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
#endif
}

unsigned char* reserveReadable(std::size_t size) {
#ifdef _WIN32
    void* pages = VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    return static_cast<unsigned char*>(pages);
#else
    void* pages = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return pages == MAP_FAILED ? nullptr : static_cast<unsigned char*>(pages);
#endif
}

// Inaccessible, its memory given back, its addresses still reserved.
void makeInaccessible(unsigned char* base, std::size_t size) {
#ifdef _WIN32
    VirtualFree(base, size, MEM_DECOMMIT);
#else
    madvise(base, size, MADV_DONTNEED);
    mprotect(base, size, PROT_NONE);
#endif
}

// Readable and not writable: the host's data for the length of a call.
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

// ---- The fault handler: only what is safe in a signal handler ----

// The span an address lies in, guard page included, or null.
const EventPages::Span* spanAt(const void* address) {
    const auto* at = static_cast<const unsigned char*>(address);
    const EventPages::Span* spans = watchedSpans.load();
    const std::size_t count = watchedCount.load();
    for (std::size_t i = 0; spans != nullptr && i < count; ++i) {
        if (at >= spans[i].base && at < spans[i].base + spans[i].size) {
            return &spans[i];
        }
    }
    return nullptr;
}

struct Text {
    char bytes[512];
    std::size_t length = 0;

    void add(const char* text) {
        while (*text != '\0' && length + 1 < sizeof bytes) {
            bytes[length++] = *text++;
        }
    }
    void add(unsigned long long number) {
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
};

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

// The finding for data of a call other than an event's, named by what it is.
void describeCallData(Text& finding, const EventPages::Span& span, bool pastEnd,
                      unsigned long long offset) {
    if (span.retired) {
        finding.add("finding\tread the host's data after its call: ");
        finding.add(span.what);
        finding.add(" was read after the call had returned, while ");
        finding.add(duringText);
        finding.add(" (the host frees it once the call returns: copy what is kept)");
    } else if (pastEnd) {
        finding.add("finding\tread past the end of the host's data: ");
        finding.add(span.what);
        finding.add(", of ");
        finding.add(static_cast<unsigned long long>(span.length));
        finding.add(" bytes, while ");
        finding.add(duringText);
    } else {
        finding.add("finding\twrote into the host's data: byte ");
        finding.add(offset);
        finding.add(" of ");
        finding.add(span.what);
        finding.add(", while ");
        finding.add(duringText);
        finding.add(" (what the host hands in is the host's, to be read for the call: copy it to "
                    "change it)");
    }
    finding.add("\nverdict\tfail\n");
}

[[noreturn]] void reportAndEnd(const EventPages::Span& span, const void* address) {
    Text finding;
    const auto* at = static_cast<const unsigned char*>(address);
    const bool pastEnd = at >= span.base + span.size - span.guard;
    const unsigned long long offset =
        static_cast<unsigned long long>(at - (span.base + span.size - span.guard - span.length));
    if (span.what[0] != '\0') {
        describeCallData(finding, span, pastEnd, offset);
        writeAll(recordDescriptor.load(), finding.bytes, finding.length);
        _exit(0);
    }
    if (span.retired) {
        finding.add("finding\tread an event's data after its event: the data of event ");
    } else if (pastEnd) {
        finding.add("finding\tread past the end of an event's data: the data of event ");
    } else {
        finding.add("finding\twrote into an event's data: byte ");
        finding.add(offset);
        finding.add(" of the data of event ");
    }
    finding.add(static_cast<unsigned long long>(span.event));
    finding.add(" (code ");
    finding.add(static_cast<unsigned long long>(static_cast<unsigned>(span.eventCode)));
    if (span.retired) {
        finding.add(") was read after that event had returned, while ");
        finding.add(duringText);
        finding.add(" (the host frees or overwrites an event's data once it is delivered: copy "
                    "what is kept)\nverdict\tfail\n");
    } else if (pastEnd) {
        finding.add("), of ");
        finding.add(static_cast<unsigned long long>(span.length));
        finding.add(" bytes, while ");
        finding.add(duringText);
        finding.add("\nverdict\tfail\n");
    } else {
        finding.add(") was written while ");
        finding.add(duringText);
        finding.add(" (what the host hands in is the host's, to be read for the call: copy it to "
                    "change it)\nverdict\tfail\n");
    }
    writeAll(recordDescriptor.load(), finding.bytes, finding.length);
    _exit(0);
}

#ifdef _WIN32
PVOID handlerHandle = nullptr;

LONG CALLBACK onException(EXCEPTION_POINTERS* info) {
    const EXCEPTION_RECORD* record = info->ExceptionRecord;
    if (record->ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record->NumberParameters >= 2) {
        const auto* address = reinterpret_cast<const void*>(record->ExceptionInformation[1]);
        if (const EventPages::Span* span = spanAt(address)) {
            reportAndEnd(*span, address);
        }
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
    if (const EventPages::Span* span = spanAt(info->si_addr)) {
        reportAndEnd(*span, info->si_addr);
    }
    // Not ours: the handler before ours (a sanitizer's, or the default) takes the fault when
    // the instruction runs again.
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

EventPages::EventPages(std::size_t capacity) {
    if (watchedSpans.load() != nullptr) {
        throw std::logic_error("only one set of event pages may be alive at once");
    }
    m_spans.reserve(capacity);
    recordDescriptor = ChildRecord::current().descriptor();
    watchedSpans = m_spans.data();
    watchedCount = 0;
    installHandler();
}

EventPages::~EventPages() {
    removeHandler();
    watchedSpans = nullptr;
    watchedCount = 0;
    for (const Span& span : m_spans) {
        release(span.base, span.size);
    }
}

void* EventPages::copy(const void* data, std::size_t bytes, std::size_t alignment, int eventCode) {
    if (m_spans.size() == m_spans.capacity()) {
        return nullptr;
    }
    const std::size_t page = pageSize();
    const std::size_t room = (bytes + alignment - 1) / alignment * alignment;
    const std::size_t dataPages = (room + page - 1) / page;
    const std::size_t size = (dataPages + 1) * page;
    unsigned char* base = reserveReadable(size);
    if (base == nullptr) {
        return nullptr;
    }
    // The page after the data is never readable: a read past its end faults too.
    makeInaccessible(base + dataPages * page, page);
    unsigned char* copy = base + dataPages * page - room;
    std::memcpy(copy, data, bytes);
    // The module reads it for the call; a write to it is caught too.
    makeReadOnly(base, dataPages * page);
    m_spans.push_back({base, size, eventCode, m_events + 1, false, page, bytes, {}});
    watchedCount = m_spans.size();
    return copy;
}

void EventPages::name(const std::string& what) {
    Span& span = m_spans.back();
    const std::size_t length = std::min(what.size(), sizeof span.what - 1);
    std::memcpy(span.what, what.data(), length);
    span.what[length] = '\0';
}

char* EventPages::text(const std::string& text, int eventCode) {
    return static_cast<char*>(copy(text.c_str(), text.size() + 1, 1, eventCode));
}

char* EventPages::text(const std::string& text, const std::string& what) {
    char* copied = this->text(text, 0);
    if (copied != nullptr) {
        name(what);
    }
    return copied;
}

void* EventPages::bytes(const void* data, std::size_t size, std::size_t alignment,
                        const std::string& what) {
    void* copied = copy(data, size, alignment, 0);
    if (copied != nullptr) {
        name(what);
    }
    return copied;
}

void EventPages::retire() {
    for (; m_live < m_spans.size(); ++m_live) {
        makeInaccessible(m_spans[m_live].base, m_spans[m_live].size);
        m_spans[m_live].retired = true;
    }
    ++m_events;
}

void EventPages::during(const std::string& what) {
    const std::size_t length = std::min(what.size(), sizeof duringText - 1);
    std::memcpy(duringText, what.data(), length);
    duringText[length] = '\0';
}

} // namespace quarn::host::validate
