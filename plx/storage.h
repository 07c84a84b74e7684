// Wrappers of the host's load and save states. They live for one callback (or one nested read
// or write) and own nothing.
#pragma once

#include <cstdint>
#include <string>

#include "hostapi/lwio.h"
#include "plx/storeable.h"

namespace plx {

// The host's state is never null: the adaptors make no wrapper without one.
class LoadState {
public:
    explicit LoadState(const LWLoadState* state) : m_state(state) {}

    const LWLoadState* host() const { return m_state; }
    // The count of the most recent read made through this wrapper.
    int readCount() const { return m_count; }

    // Each read answers the values the host delivered; a short count leaves the rest of the
    // destination as it was. A host table without the function reads nothing.
    int readI2(std::int16_t* values, int count) const {
        return keep(m_state->readI2, values, count);
    }
    int readI4(std::int32_t* values, int count) const {
        return keep(m_state->readI4, values, count);
    }
    int readU1(std::uint8_t* values, int count) const {
        return keep(m_state->readU1, values, count);
    }
    int readU4(std::uint32_t* values, int count) const {
        return keep(m_state->readU4, values, count);
    }
    int readF8(double* values, int count) const { return keep(m_state->readF8, values, count); }
    // Reads a NUL-terminated string of at most max bytes, the NUL included.
    int readStr(char* buffer, int max) const { return keep(m_state->readStr, buffer, max); }

    LWID findBlock(const LWBlockIdent* ids) const {
        return m_state->findBlock != nullptr ? m_state->findBlock(m_state->handle, ids) : 0;
    }
    void endBlock() const {
        if (m_state->endBlock != nullptr) {
            m_state->endBlock(m_state->handle);
        }
    }

    // Lets item load itself from the current position.
    const char* read(Storeable& item) const { return item.Load(*this); }

    // The loading loop of every Load: find the next block listed in ids, let handle read it,
    // leave it; until the enclosing block holds no more. Blocks may come in any order, a
    // block read twice wins the second time, and unlisted blocks are passed over by the host.
    // Answers null, so a Load can end with it.
    template <class Handler>
    const char* readBlocks(const LWBlockIdent* ids, Handler&& handle) const {
        for (LWID id = findBlock(ids); id != 0; id = findBlock(ids)) {
            handle(id);
            endBlock();
        }
        return nullptr;
    }

    // One value of a leaf block. The member changes only when the whole value was read; a
    // boolean is true only for the byte 1.
    bool readValue(bool& value) const {
        std::uint8_t byte = 0;
        const int count = readU1(&byte, 1);
        return readInto(value, count, byte == 1);
    }
    bool readValue(std::int16_t& value) const { return readOne(&LoadState::readI2, value); }
    bool readValue(std::int32_t& value) const { return readOne(&LoadState::readI4, value); }
    bool readValue(std::uint8_t& value) const { return readOne(&LoadState::readU1, value); }
    bool readValue(std::uint32_t& value) const { return readOne(&LoadState::readU4, value); }
    bool readValue(double& value) const { return readOne(&LoadState::readF8, value); }
    // A string of at most max - 1 characters; longer ones are cut.
    bool readValue(std::string& value, int max = 256) const {
        std::string buffer(static_cast<std::size_t>(max > 0 ? max : 1), '\0');
        const int taken = readStr(buffer.data(), static_cast<int>(buffer.size()));
        return readInto(value, taken, std::string(buffer.c_str()));
    }

private:
    template <class Function, class T>
    int keep(Function* function, T* values, int count) const {
        m_count = function != nullptr ? function(m_state->handle, values, count) : 0;
        return m_count;
    }
    template <class T>
    bool readOne(int (LoadState::*reader)(T*, int) const, T& value) const {
        T fresh = value;
        const int count = (this->*reader)(&fresh, 1);
        return readInto(value, count, fresh);
    }
    template <class T, class U>
    static bool readInto(T& member, int count, U&& value) {
        if (count < 1) {
            return false;
        }
        member = static_cast<U&&>(value);
        return true;
    }

    const LWLoadState* m_state;
    mutable int m_count = 0;
};

class SaveState {
public:
    explicit SaveState(const LWSaveState* state) : m_state(state) {}

    const LWSaveState* host() const { return m_state; }

    void writeI2(const std::int16_t* values, int count) const {
        pass(m_state->writeI2, values, count);
    }
    void writeI4(const std::int32_t* values, int count) const {
        pass(m_state->writeI4, values, count);
    }
    void writeU1(const std::uint8_t* values, int count) const {
        pass(m_state->writeU1, values, count);
    }
    void writeU4(const std::uint32_t* values, int count) const {
        pass(m_state->writeU4, values, count);
    }
    void writeF8(const double* values, int count) const { pass(m_state->writeF8, values, count); }
    void writeStr(const char* text) const {
        if (usable(m_state->writeStr)) {
            m_state->writeStr(m_state->handle, text);
        }
    }
    void beginBlock(const LWBlockIdent& id, bool leaf) const {
        if (usable(m_state->beginBlock)) {
            m_state->beginBlock(m_state->handle, &id, leaf ? 1 : 0);
        }
    }
    void endBlock() const {
        if (usable(m_state->endBlock)) {
            m_state->endBlock(m_state->handle);
        }
    }

    // Writes item as one block: begin, the item's own Save (its result is not examined), end.
    void WriteItem(const LWBlockIdent& id, Storeable& item, bool leaf) const {
        beginBlock(id, leaf);
        item.Save(*this);
        endBlock();
    }
    void WriteItem(const LWBlockIdent& id, Storeable* item, bool leaf) const {
        beginBlock(id, leaf);
        if (item != nullptr) {
            item->Save(*this);
        }
        endBlock();
    }

    // One value as a leaf block: begin, exactly one write, end. A boolean is one byte, 1 or 0.
    void WriteValue(const LWBlockIdent& id, bool value) const {
        const std::uint8_t byte = value ? 1 : 0;
        leaf(id, [&] { writeU1(&byte, 1); });
    }
    void WriteValue(const LWBlockIdent& id, std::int16_t value) const {
        leaf(id, [&] { writeI2(&value, 1); });
    }
    void WriteValue(const LWBlockIdent& id, std::int32_t value) const {
        leaf(id, [&] { writeI4(&value, 1); });
    }
    void WriteValue(const LWBlockIdent& id, std::uint8_t value) const {
        leaf(id, [&] { writeU1(&value, 1); });
    }
    void WriteValue(const LWBlockIdent& id, std::uint32_t value) const {
        leaf(id, [&] { writeU4(&value, 1); });
    }
    void WriteValue(const LWBlockIdent& id, double value) const {
        leaf(id, [&] { writeF8(&value, 1); });
    }
    void WriteValue(const LWBlockIdent& id, const std::string& value) const {
        leaf(id, [&] { writeStr(value.c_str()); });
    }

private:
    template <class Function>
    bool usable(Function* function) const {
        return function != nullptr;
    }
    template <class Function, class T>
    void pass(Function* function, const T* values, int count) const {
        if (usable(function)) {
            function(m_state->handle, values, count);
        }
    }
    template <class Write>
    void leaf(const LWBlockIdent& id, Write&& write) const {
        beginBlock(id, true);
        write();
        endBlock();
    }

    const LWSaveState* m_state;
};

} // namespace plx
