#include "host/io/io_states.h"

#include <cstddef>
#include <exception>

#include "host/io/defined_saves.h"

namespace quarn::host::io {

namespace {

// Nothing thrown in the host may reach the module: a failure reads as nothing read.
template <class Result, class Body>
Result contained(Result onFailure, Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        return onFailure;
    }
}

BlockReader& reader(void* handle) {
    return *static_cast<BlockReader*>(handle);
}
BlockWriter& writer(void* handle) {
    return *static_cast<BlockWriter*>(handle);
}

int readBytes(void* h, char* buffer, int count) {
    return contained(
        0, [&] { return reader(h).readU1(reinterpret_cast<std::uint8_t*>(buffer), count); });
}
int readI2(void* h, std::int16_t* values, int count) {
    return contained(0, [&] { return reader(h).readI2(values, count); });
}
int readI4(void* h, std::int32_t* values, int count) {
    return contained(0, [&] { return reader(h).readI4(values, count); });
}
int readU1(void* h, std::uint8_t* values, int count) {
    return contained(0, [&] { return reader(h).readU1(values, count); });
}
int readU4(void* h, std::uint32_t* values, int count) {
    return contained(0, [&] { return reader(h).readU4(values, count); });
}
int readStr(void* h, char* buffer, int max) {
    return contained(0, [&] { return reader(h).readStr(buffer, max); });
}
int readF8(void* h, double* values, int count) {
    return contained(0, [&] { return reader(h).readF8(values, count); });
}
LWID findBlock(void* h, const LWBlockIdent* ids) {
    return contained(LWID{0}, [&] { return reader(h).findBlock(ids); });
}
void endReadBlock(void* h) {
    contained(0, [&] {
        reader(h).endBlock();
        return 0;
    });
}
int readDepth(void* h) {
    return contained(0, [&] { return reader(h).depth(); });
}

template <class Body>
void writing(Body&& body) noexcept {
    contained(0, [&] {
        body();
        return 0;
    });
}

// Each write is checked for undefined bytes under Valgrind (defined_saves.h) before the
// writer takes it.
std::size_t bytesOf(int count, std::size_t size) {
    return count > 0 ? static_cast<std::size_t>(count) * size : 0;
}

void writeBytes(void* h, const char* buffer, int count) {
    writing([&] {
        savedField(h, "bytes", buffer, bytesOf(count, 1));
        writer(h).writeU1(reinterpret_cast<const std::uint8_t*>(buffer), count);
    });
}
void writeI2(void* h, const std::int16_t* values, int count) {
    writing([&] {
        savedField(h, "integer", values, bytesOf(count, sizeof *values));
        writer(h).writeI2(values, count);
    });
}
void writeI4(void* h, const std::int32_t* values, int count) {
    writing([&] {
        savedField(h, "integer", values, bytesOf(count, sizeof *values));
        writer(h).writeI4(values, count);
    });
}
void writeU1(void* h, const std::uint8_t* values, int count) {
    writing([&] {
        savedField(h, "bytes", values, bytesOf(count, sizeof *values));
        writer(h).writeU1(values, count);
    });
}
void writeU4(void* h, const std::uint32_t* values, int count) {
    writing([&] {
        savedField(h, "integer", values, bytesOf(count, sizeof *values));
        writer(h).writeU4(values, count);
    });
}
void writeStr(void* h, const char* text) {
    writing([&] {
        savedText(h, text);
        writer(h).writeStr(text);
    });
}
void writeF8(void* h, const double* values, int count) {
    writing([&] {
        savedField(h, "float", values, bytesOf(count, sizeof *values));
        writer(h).writeF8(values, count);
    });
}
int writeDepth(void* h) {
    return contained(0, [&] { return writer(h).depth(); });
}
void beginBlock(void* h, const LWBlockIdent* id, int leaf) {
    // A block without its identifier entry is still written, so that its end pairs with it.
    static const LWBlockIdent none{0, nullptr};
    writing([&] {
        savedBlockBegun(h, writer(h).depth(), id);
        writer(h).beginBlock(id != nullptr ? *id : none, leaf != 0);
    });
}
void endWriteBlock(void* h) {
    writing([&] {
        savedBlockEnded(h);
        writer(h).endBlock();
    });
}
} // namespace

LWLoadState loadStateFor(BlockReader& source) {
    return LWLoadState{static_cast<int>(source.form()),
                       &source,
                       &readBytes,
                       &readI2,
                       &readI4,
                       &readU1,
                       &readU4,
                       &readStr,
                       &readF8,
                       &findBlock,
                       &endReadBlock,
                       &readDepth};
}

LWSaveState saveStateFor(BlockWriter& target) {
    return LWSaveState{static_cast<int>(target.form()),
                       &target,
                       &writeBytes,
                       &writeI2,
                       &writeI4,
                       &writeU1,
                       &writeU4,
                       &writeStr,
                       &writeF8,
                       &beginBlock,
                       &endWriteBlock,
                       &writeDepth};
}

} // namespace quarn::host::io
