#include "fuzz/fuzz_storable.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "host/io/binary_form.h"
#include "host/io/data_file.h"
#include "host/io/dump.h"
#include "host/io/io_states.h"
#include "host/io/text_form.h"
#include "host/run/host.h"
#include "plx/lightwave.h"
#include "tests/support/stored_blocks.h"

namespace quarn::fuzz {

namespace {

// The blocks of the test module's "Stored" server, whose saved files are the seeds.
using namespace quarn::stored;
constexpr LWBlockIdent blocks[] = {versionBlock, flagBlock,  itemBlock, colourBlock,
                                   percentBlock, modeBlock,  nameBlock, countBlock,
                                   innerBlock,   depthBlock, byteBlock, {0, nullptr}};

// Servers nest to a fixed depth; so does this object.
constexpr int deepest = 16;

} // namespace

FuzzItem::FuzzItem(plx::ChannelGroup& group, int depth)
    : m_group(group), m_depth(depth),
      m_colour(std::make_unique<plx::VParm>(LW_VPARM_COLOUR, "Colour", "Fuzz", group, 0.5)),
      m_percent(std::make_unique<plx::VParm>(LW_VPARM_PERCENT, "Percent", "Fuzz", group, 1.0)) {}

FuzzItem& FuzzItem::child(std::unique_ptr<FuzzItem>& slot) {
    if (!slot) {
        slot = std::make_unique<FuzzItem>(m_group, m_depth + 1);
    }
    return *slot;
}

const char* FuzzItem::Load(const plx::LoadState& state) {
    return state.readBlocks(blocks, [&](LWID id) {
        if (id == versionBlock.id || id == depthBlock.id) {
            state.readI2(m_version, 1);
            state.readI2(m_version + 1, 3);
        } else if (id == flagBlock.id) {
            state.readValue(m_flag);
        } else if (id == modeBlock.id) {
            state.readValue(m_mode[0]);
            state.readI4(m_mode + 1, 2);
        } else if (id == countBlock.id) {
            state.readU4(m_count, 2);
        } else if (id == byteBlock.id) {
            state.readU1(m_bytes, 3);
        } else if (id == nameBlock.id) {
            state.readValue(m_shortName, 4);
            state.readValue(m_name, 64);
        } else if (id == colourBlock.id) {
            state.read(*m_colour);
        } else if (id == percentBlock.id) {
            state.read(*m_percent);
        } else if (m_depth < deepest) {
            state.read(child(id == itemBlock.id ? m_item : m_inner));
        }
    });
}

const char* FuzzItem::Save(const plx::SaveState& state) {
    state.beginBlock(versionBlock, true);
    state.writeI2(m_version, 4);
    state.endBlock();
    state.WriteValue(flagBlock, m_flag);
    state.beginBlock(modeBlock, true);
    state.writeI4(m_mode, 3);
    state.endBlock();
    state.beginBlock(countBlock, true);
    state.writeU4(m_count, 2);
    state.endBlock();
    state.beginBlock(byteBlock, true);
    state.writeU1(m_bytes, 3);
    state.endBlock();
    state.beginBlock(nameBlock, true);
    state.writeStr(m_shortName.c_str());
    state.writeStr(m_name.c_str());
    state.endBlock();
    state.WriteItem(colourBlock, *m_colour, false);
    state.WriteItem(percentBlock, *m_percent, false);
    if (m_item) {
        state.WriteItem(itemBlock, *m_item, false);
    }
    if (m_inner) {
        state.WriteItem(innerBlock, *m_inner, false);
    }
    return nullptr;
}

namespace {

host::io::Bytes saved(FuzzItem& item, host::io::Form form) {
    auto writer = host::io::makeWriter(form);
    const LWSaveState state = host::io::saveStateFor(*writer);
    item.Save(plx::SaveState(&state));
    return writer->finish();
}

void load(FuzzItem& item, host::io::BlockReader& reader) {
    const LWLoadState state = host::io::loadStateFor(reader);
    item.Load(plx::LoadState(&state));
}

host::Host& fuzzHost() {
    static host::Host host;
    static const bool ready = [] {
        plx::SetSuperGlobal(host::Host::globalFunction());
        return true;
    }();
    (void)ready;
    return host;
}

} // namespace

void exercise(std::span<const std::uint8_t> data, host::io::Form form) {
    fuzzHost();
    std::unique_ptr<host::io::BlockReader> reader;
    try {
        reader = host::io::openReader(data);
    } catch (const host::io::FormatError&) {
        return;
    }
    if (reader->form() != form) {
        return;
    }
    plx::ChannelGroup group(nullptr, "Fuzz");
    FuzzItem first(group);
    load(first, *reader);
    std::ostringstream ignored;
    host::io::dumpBlocks(data, ignored);

    // What was loaded must survive a save and a load unchanged, in either form.
    for (host::io::Form target : {host::io::Form::Object, host::io::Form::Scene}) {
        const host::io::Bytes once = saved(first, target);
        FuzzItem second(group);
        auto again = host::io::openReader(once);
        load(second, *again);
        if (saved(second, target) != once) {
            std::fprintf(stderr, "the %s form did not save what it loaded the same way\n",
                         host::io::formName(target));
            std::ostringstream onceText, againText;
            host::io::dumpBlocks(once, onceText);
            host::io::dumpBlocks(saved(second, target), againText);
            std::fprintf(stderr, "%s\n----\n%s\n", onceText.str().c_str(), againText.str().c_str());
            std::abort();
        }
    }
}

} // namespace quarn::fuzz
