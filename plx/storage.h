// Wrappers of the host's load and save states. They live for one callback (or one nested read
// or write) and own nothing.
#pragma once

#include <cstdint>

#include "hostapi/lwio.h"
#include "plx/storeable.h"

namespace plx {

class LoadState {
public:
    explicit LoadState(const LWLoadState* state) : m_state(state) {}

    const LWLoadState* host() const { return m_state; }
    // The count of the most recent read made through this wrapper.
    int readCount() const { return m_count; }

    int readI2(std::int16_t* values, int count) const {
        return keep(m_state->readI2(m_state->handle, values, count));
    }
    int readI4(std::int32_t* values, int count) const {
        return keep(m_state->readI4(m_state->handle, values, count));
    }
    int readU1(std::uint8_t* values, int count) const {
        return keep(m_state->readU1(m_state->handle, values, count));
    }
    int readU4(std::uint32_t* values, int count) const {
        return keep(m_state->readU4(m_state->handle, values, count));
    }
    // Reads a NUL-terminated string of at most max bytes, the NUL included.
    int readStr(char* buffer, int max) const {
        return keep(m_state->readStr(m_state->handle, buffer, max));
    }
    LWID findBlock(const LWBlockIdent* ids) const {
        return m_state->findBlock(m_state->handle, ids);
    }
    void endBlock() const { m_state->endBlock(m_state->handle); }

    // Lets item load itself from the current position.
    const char* read(Storeable& item) const { return item.Load(*this); }

private:
    int keep(int count) const {
        m_count = count;
        return count;
    }

    const LWLoadState* m_state;
    mutable int m_count = 0;
};

class SaveState {
public:
    explicit SaveState(const LWSaveState* state) : m_state(state) {}

    const LWSaveState* host() const { return m_state; }

    void writeI2(const std::int16_t* values, int count) const {
        m_state->writeI2(m_state->handle, values, count);
    }
    void writeI4(const std::int32_t* values, int count) const {
        m_state->writeI4(m_state->handle, values, count);
    }
    void writeU1(const std::uint8_t* values, int count) const {
        m_state->writeU1(m_state->handle, values, count);
    }
    void writeU4(const std::uint32_t* values, int count) const {
        m_state->writeU4(m_state->handle, values, count);
    }
    void writeStr(const char* text) const { m_state->writeStr(m_state->handle, text); }
    void beginBlock(const LWBlockIdent& id, bool leaf) const {
        m_state->beginBlock(m_state->handle, &id, leaf ? 1 : 0);
    }
    void endBlock() const { m_state->endBlock(m_state->handle); }

    // Writes item as one block: begin, the item's own Save, end.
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

private:
    const LWSaveState* m_state;
};

} // namespace plx
