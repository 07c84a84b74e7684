#include "host/validate/probes/watched_io.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "host/io/data_file.h"
#include "host/io/io_states.h"

namespace quarn::host::validate {

namespace {

class WatchingReader final : public io::BlockReader {
public:
    WatchingReader(io::BlockReader& inner, std::vector<std::string>& faults)
        : m_inner(inner), m_faults(faults) {}

    io::Form form() const override { return m_inner.form(); }
    int readI2(std::int16_t* values, int count) override { return m_inner.readI2(values, count); }
    int readI4(std::int32_t* values, int count) override { return m_inner.readI4(values, count); }
    int readU1(std::uint8_t* values, int count) override { return m_inner.readU1(values, count); }
    int readU4(std::uint32_t* values, int count) override { return m_inner.readU4(values, count); }
    int readF8(double* values, int count) override { return m_inner.readF8(values, count); }
    int readStr(char* buffer, int max) override { return m_inner.readStr(buffer, max); }
    LWID findBlock(const LWBlockIdent* ids) override { return m_inner.findBlock(ids); }
    std::optional<io::BlockInfo> nextBlock() override { return m_inner.nextBlock(); }
    void endBlock() override {
        if (m_inner.depth() == 0) {
            note("load ended a block when none was entered (a block it did not find?)");
        }
        m_inner.endBlock();
    }
    int depth() const override { return m_inner.depth(); }
    std::string describeValues() const override { return m_inner.describeValues(); }

private:
    void note(const std::string& fault) {
        if (std::find(m_faults.begin(), m_faults.end(), fault) == m_faults.end()) {
            m_faults.push_back(fault);
        }
    }

    io::BlockReader& m_inner;
    std::vector<std::string>& m_faults;
};

class WatchingWriter final : public io::BlockWriter {
public:
    WatchingWriter(io::BlockWriter& inner, std::vector<std::string>& faults)
        : m_inner(inner), m_faults(faults) {}

    io::Form form() const override { return m_inner.form(); }
    void writeI2(const std::int16_t* values, int count) override { m_inner.writeI2(values, count); }
    void writeI4(const std::int32_t* values, int count) override { m_inner.writeI4(values, count); }
    void writeU1(const std::uint8_t* values, int count) override { m_inner.writeU1(values, count); }
    void writeU4(const std::uint32_t* values, int count) override {
        m_inner.writeU4(values, count);
    }
    void writeF8(const double* values, int count) override { m_inner.writeF8(values, count); }
    void writeStr(const char* text) override { m_inner.writeStr(text); }
    void beginBlock(const LWBlockIdent& id, bool leaf) override { m_inner.beginBlock(id, leaf); }
    void endBlock() override {
        if (m_inner.depth() == 0) {
            m_faults.push_back("save ended a block it had not begun");
        }
        m_inner.endBlock();
    }
    int depth() const override { return m_inner.depth(); }
    io::Bytes finish() override {
        if (m_inner.depth() > 0) {
            m_faults.push_back("save left " + std::to_string(m_inner.depth()) + " block(s) open");
        }
        return m_inner.finish();
    }

private:
    io::BlockWriter& m_inner;
    std::vector<std::string>& m_faults;
};

} // namespace

Saved saveWatched(const LWInstanceFuncs& funcs, LWInstance instance, io::Form form) {
    Saved saved;
    auto writer = io::makeWriter(form);
    WatchingWriter watching(*writer, saved.faults);
    const LWSaveState state = io::saveStateFor(watching);
    if (funcs.save != nullptr) {
        if (const LWError error = funcs.save(instance, &state)) {
            saved.error = error[0] != '\0' ? error : "(an empty error text)";
        }
    }
    saved.bytes = watching.finish();
    return saved;
}

Loaded loadWatched(const LWInstanceFuncs& funcs, LWInstance instance,
                   std::span<const std::uint8_t> data) {
    Loaded loaded;
    std::unique_ptr<io::BlockReader> reader;
    try {
        reader = io::openReader(data);
    } catch (const io::FormatError&) {
        loaded.refusedByHost = true;
        return loaded;
    }
    WatchingReader watching(*reader, loaded.faults);
    const LWLoadState state = io::loadStateFor(watching);
    if (funcs.load != nullptr) {
        if (const LWError error = funcs.load(instance, &state)) {
            loaded.error = error[0] != '\0' ? error : "(an empty error text)";
        }
    }
    // The host reads on after the load from where it left the data: every block the load
    // entered must be ended again, on its error paths too.
    if (const int depth = watching.depth(); depth > 0) {
        loaded.faults.push_back("load returned with " + std::to_string(depth) +
                                " block(s) still entered");
    }
    return loaded;
}

std::vector<LWID> blockIds(std::span<const std::uint8_t> data) {
    std::vector<LWID> ids;
    std::unique_ptr<io::BlockReader> reader;
    try {
        reader = io::openReader(data);
    } catch (const io::FormatError&) {
        return ids;
    }
    // Depth first through every block; the reader never runs past the data.
    int guard = 0;
    for (;;) {
        if (++guard > 100000) {
            break;
        }
        if (auto block = reader->nextBlock()) {
            if (block->id != 0 && std::find(ids.begin(), ids.end(), block->id) == ids.end()) {
                ids.push_back(block->id);
            }
            if (block->leaf) {
                reader->endBlock();
            }
            continue;
        }
        if (reader->depth() == 0) {
            break;
        }
        reader->endBlock();
    }
    return ids;
}

std::string idText(LWID id) {
    char text[16];
    const char chars[4] = {static_cast<char>(id >> 24), static_cast<char>(id >> 16),
                           static_cast<char>(id >> 8), static_cast<char>(id)};
    if (std::all_of(chars, chars + 4, [](char c) { return c >= 0x20 && c < 0x7f; })) {
        std::snprintf(text, sizeof text, "%.4s", chars);
    } else {
        std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(id));
    }
    return text;
}

} // namespace quarn::host::validate
