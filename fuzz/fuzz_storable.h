// A storable object that reads what the servers of the module read, in every kind, nested,
// with strings and animated parameters, so that a fuzz target drives a reader as a module would.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "host/io/block_io.h"
#include "plx/channel_group.h"
#include "plx/storage.h"
#include "plx/vparm.h"

namespace quarn::fuzz {

class FuzzItem : public plx::Storeable {
public:
    explicit FuzzItem(plx::ChannelGroup& group, int depth = 0);
    virtual ~FuzzItem() = default;

    const char* Load(const plx::LoadState& state) override;
    const char* Save(const plx::SaveState& state) override;

private:
    FuzzItem& child(std::unique_ptr<FuzzItem>& slot);

    plx::ChannelGroup& m_group;
    int m_depth;
    std::int16_t m_version[4] = {};
    std::int32_t m_mode[3] = {};
    std::uint32_t m_count[2] = {};
    std::uint8_t m_bytes[3] = {};
    bool m_flag = false;
    std::string m_name;
    std::string m_shortName;
    std::unique_ptr<FuzzItem> m_item;
    std::unique_ptr<FuzzItem> m_inner;
    std::unique_ptr<plx::VParm> m_colour;
    std::unique_ptr<plx::VParm> m_percent;
};

// Every read goes to a place of its own and Save writes all of them, so that a second load of
// what was saved restores the same object.
// Loads the data through a reader of the form, dumps it, and checks that what was loaded
// saves the same way after a second load, in both forms. Aborts on any mismatch.
void exercise(std::span<const std::uint8_t> data, host::io::Form form);

} // namespace quarn::fuzz
