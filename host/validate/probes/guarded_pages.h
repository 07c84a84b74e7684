// Pages the validator puts within a module's reach, read-only or inaccessible, and the one fault
// handler that turns a module's touch of them into a finding in the check's record. Each kind of
// guarded data watches its own spans: the handler asks each in turn whether a faulting address
// is theirs; one that is writes its finding and ends the child, and a fault no one claims goes
// on to the handler that was there before (a sanitizer's, or the default).
#pragma once

#include <cstddef>

namespace quarn::host::validate::guarded_pages {

std::size_t pageSize();
// Fresh readable and writable pages, or null.
unsigned char* reserve(std::size_t size);
// Inaccessible, their memory given back, their addresses still reserved.
void makeInaccessible(unsigned char* base, std::size_t size);
// Readable and not writable.
void makeReadOnly(unsigned char* base, std::size_t size);
void release(unsigned char* base, std::size_t size);

// Where a copy of bytes lies at the end of read-only pages of its own, with an inaccessible page
// after them, so that a write and a read past its end both fault.
struct Placed {
    unsigned char* base = nullptr; // the whole reservation, guard page included
    std::size_t size = 0;
    std::size_t guard = 0; // the inaccessible page's size at the end
    void* copy = nullptr;  // null when no pages could be had
};
Placed placeReadOnly(const void* data, std::size_t bytes, std::size_t alignment);

// A finding built in a fixed buffer: all a fault handler may do.
struct FindingText {
    char bytes[512];
    std::size_t length = 0;

    void add(const char* text);
    void add(unsigned long long number);
};
// Writes the finding to the check's record and ends the child.
[[noreturn]] void reportAndEnd(const FindingText& finding);

// Answers whether the address is in its spans; if it is, reports and ends the child.
using Claim = void (*)(const void* address);
// At most a few kinds at once; the handler is installed with the first and removed with the
// last. The record must be open before the first.
void watch(Claim claim);
void unwatch(Claim claim);

} // namespace quarn::host::validate::guarded_pages
