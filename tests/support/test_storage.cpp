// The "Stored" server of the test module: settings of every kind, nested two deep, and two
// animated parameters in a channel group of its own, saved and loaded the way every server of
// the module does it.
#include <cstring>
#include <stdexcept>
#include <string>

#include "plx/adaptors.h"
#include "plx/channel_group.h"
#include "plx/export.h"
#include "plx/handlers.h"
#include "plx/server.h"
#include "plx/vparm.h"
#include "tests/support/stored_blocks.h"
#include "tests/support/test_handler.h"
#include "tests/support/test_storage.h"

namespace {

using namespace quarn::stored;

constexpr LWBlockIdent serverBlocks[] = {versionBlock, flagBlock,    itemBlock,
                                         colourBlock,  percentBlock, {0, nullptr}};
constexpr LWBlockIdent itemBlocks[] = {modeBlock, nameBlock, countBlock, innerBlock, {0, nullptr}};
constexpr LWBlockIdent innerBlocks[] = {depthBlock, byteBlock, {0, nullptr}};

class Inner : public plx::Storeable {
public:
    virtual ~Inner() = default;
    const char* Load(const plx::LoadState& state) override {
        return state.readBlocks(innerBlocks, [&](LWID id) {
            if (id == depthBlock.id) {
                state.readValue(depth);
            } else {
                state.readValue(byte);
            }
        });
    }
    const char* Save(const plx::SaveState& state) override {
        state.WriteValue(depthBlock, depth);
        state.WriteValue(byteBlock, byte);
        return nullptr;
    }

    std::int16_t depth = 0;
    std::uint8_t byte = 0;
};

class Item : public plx::Storeable {
public:
    virtual ~Item() = default;
    const char* Load(const plx::LoadState& state) override {
        return state.readBlocks(itemBlocks, [&](LWID id) {
            if (id == modeBlock.id) {
                state.readValue(mode);
            } else if (id == nameBlock.id) {
                state.readValue(name, STORED_NAME_MAX);
            } else if (id == countBlock.id) {
                state.readValue(count);
            } else {
                state.read(inner);
            }
        });
    }
    const char* Save(const plx::SaveState& state) override {
        state.WriteValue(modeBlock, mode);
        state.WriteValue(nameBlock, name);
        state.WriteValue(countBlock, count);
        state.WriteItem(innerBlock, inner, false);
        return nullptr;
    }

    std::int32_t mode = 0;
    std::string name;
    std::uint32_t count = 0;
    Inner inner;
};

class StoredServer : public plx::InstanceHandler,
                     public plx::ItemHandler,
                     public plx::RenderHandler {
public:
    StoredServer(void*, void*, LWError*)
        : m_group(nullptr, "Stored"),
          m_colour(std::make_unique<plx::VParm>(LW_VPARM_COLOUR, "Colour", "Stored", m_group,
                                                plx::Vector3<double>(0.25, 0.5, 0.75))),
          m_percent(
              std::make_unique<plx::VParm>(LW_VPARM_PERCENT, "Percent", "Stored", m_group, 1.0)) {
        m_hostClassName = TEST_HANDLER_CLASS;
    }
    StoredServer& operator=(const StoredServer& other) {
        m_flag = other.m_flag;
        m_item = other.m_item;
        *m_colour = *other.m_colour;
        *m_percent = *other.m_percent;
        return *this;
    }

    const char* Load(const plx::LoadState& state) override {
        return state.readBlocks(serverBlocks, [&](LWID id) {
            std::int16_t version = 0;
            if (id == versionBlock.id) {
                state.readValue(version);
            } else if (id == flagBlock.id) {
                state.readValue(m_flag);
            } else if (id == itemBlock.id) {
                state.read(m_item);
            } else if (id == colourBlock.id) {
                state.read(*m_colour);
            } else {
                state.read(*m_percent);
            }
        });
    }
    const char* Save(const plx::SaveState& state) override {
        state.WriteValue(versionBlock, std::int16_t{1});
        state.WriteValue(flagBlock, m_flag);
        state.WriteItem(itemBlock, m_item, false);
        state.WriteItem(colourBlock, m_colour.get(), false);
        state.WriteItem(percentBlock, *m_percent, false);
        return nullptr;
    }
    const char* NewTime(int frame, double time) override {
        m_colour->GetValue(time);
        m_percent->GetValue(time);
        return RenderHandler::NewTime(frame, time);
    }

    void get(StoredSettings& out) const {
        out = StoredSettings{};
        out.flag = m_flag ? 1 : 0;
        out.mode = m_item.mode;
        std::strncpy(out.name, m_item.name.c_str(), STORED_NAME_MAX - 1);
        out.count = m_item.count;
        out.depth = m_item.inner.depth;
        out.byte = m_item.inner.byte;
        out.colour[0] = m_colour->x;
        out.colour[1] = m_colour->y;
        out.colour[2] = m_colour->z;
        out.percent = m_percent->x;
        out.colourID = m_colour->getID();
        out.percentID = m_percent->getID();
        out.group = m_group.getID();
    }
    void set(const StoredSettings& in) {
        m_flag = in.flag != 0;
        m_item.mode = in.mode;
        m_item.name.assign(in.name, strnlen(in.name, STORED_NAME_MAX));
        m_item.count = in.count;
        m_item.inner.depth = in.depth;
        m_item.inner.byte = in.byte;
        m_percent->SetValue(in.percent);
    }

private:
    // The group goes last, after the parameters it holds.
    plx::ChannelGroup m_group;
    std::unique_ptr<plx::VParm> m_colour;
    std::unique_ptr<plx::VParm> m_percent;
    bool m_flag = false;
    Item m_item;
};

int activateStored(int version, GlobalFunc* global, void* local, void*) {
    if (version != 1) {
        return LW_ACTIVATE_BADVERSION;
    }
    plx::SetSuperGlobal(global);
    auto* record = static_cast<TestHandlerRecord*>(local);
    if (record == nullptr) {
        return LW_ACTIVATE_FAILED;
    }
    plx::InstanceAdaptor<StoredServer>::fill(record->inst);
    plx::ItemAdaptor<StoredServer>::fill(record->item);
    plx::RenderAdaptor<StoredServer>::fill(record->rend);
    return LW_ACTIVATE_OK;
}

ServerTagInfo storedTags[] = {{"Stored", LW_TAG_USERNAME}, {nullptr, 0}};

// Registered at start-up, after every static registration, so that the test module's table
// begins with the servers of its first unit whatever order the platform runs initialisers in.
const bool registered = [] {
    plx::LWServer::startupList().push_back([] {
        static bool added = false;
        if (!added) {
            plx::LWServer::AddPlugin(TEST_HANDLER_CLASS, "Stored", &activateStored, storedTags);
            added = true;
        }
    });
    return true;
}();

} // namespace

extern "C" QUARN_EXPORT void quarn_test_stored_get(void* instance, StoredSettings* out) {
    if (instance != nullptr && out != nullptr) {
        plx::instanceObject<StoredServer>(instance)->get(*out);
    }
}

extern "C" QUARN_EXPORT void quarn_test_stored_set(void* instance, const StoredSettings* in) {
    if (instance != nullptr && in != nullptr) {
        plx::instanceObject<StoredServer>(instance)->set(*in);
    }
}
