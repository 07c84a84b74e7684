// Servers of the test module: small classes on the framework that the tests drive through the
// host's tables, as any server of the module would be driven.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "plx/adaptors.h"
#include "plx/export.h"
#include "plx/handlers.h"
#include "plx/server.h"
#include "tests/support/test_handler.h"

namespace {

struct ForeignFailure {};

// One instance part of every kind, steered by the probe given as the creation context.
class ProbedServer : public plx::InstanceHandler,
                     public plx::ItemHandler,
                     public plx::RenderHandler {
public:
    ProbedServer(void*, void* context, LWError*) : m_probe(static_cast<TestProbe*>(context)) {
        m_hostClassName = TEST_HANDLER_CLASS;
        m_descLine = "probed";
        if (m_probe == nullptr) {
            return;
        }
        ++m_probe->constructed;
        for (int i = 0; i < m_probe->itemCount; ++i) {
            auto item = std::make_unique<plx::LWItem>(1);
            item->setID(m_probe->items[i]);
            m_itemList.push_back(item.get());
            m_items.push_back(std::move(item));
        }
    }
    ProbedServer& operator=(const ProbedServer& other) {
        failIf("copy");
        m_value = other.m_value;
        return *this;
    }
    ~ProbedServer() noexcept(false) override {
        if (m_probe == nullptr) {
            return;
        }
        ++m_probe->destroyed;
        for (int i = 0; i < static_cast<int>(m_items.size()) && i < 4; ++i) {
            m_probe->items[i] = m_items[static_cast<std::size_t>(i)]->id();
        }
        m_probe->value = m_value;
        failIf("destroy");
    }

    const char* Load(const plx::LoadState&) override {
        failIf("load");
        return nullptr;
    }
    const char* Save(const plx::SaveState&) override {
        failIf("save");
        return nullptr;
    }
    const char* DescLn() override {
        failIf("descln");
        return InstanceHandler::DescLn();
    }
    const LWItemID* UseItems() override {
        failIf("useitems");
        return ItemHandler::UseItems();
    }
    void ChangeID(const LWItemID* pairs) override {
        failIf("changeid");
        ItemHandler::ChangeID(pairs);
    }
    const char* Init(int mode) override {
        failIf("init");
        m_probe->lastMode = mode;
        return RenderHandler::Init(mode);
    }
    void Cleanup() override { failIf("cleanup"); }
    const char* NewTime(int frame, double time) override {
        failIf("newtime");
        m_probe->lastFrame = frame;
        m_probe->lastTime = time;
        return RenderHandler::NewTime(frame, time);
    }

    void setValue(int value) { m_value = value; }

private:
    void failIf(const char* operation) const {
        if (m_probe == nullptr || m_probe->throwIn == nullptr ||
            std::string(m_probe->throwIn) != operation) {
            return;
        }
        if (m_probe->throwForeign != 0) {
            throw ForeignFailure{};
        }
        throw std::runtime_error(std::string(operation) + " failed");
    }

    TestProbe* m_probe;
    std::vector<std::unique_ptr<plx::LWItem>> m_items;
    int m_value = 7;
};

// Refuses creation the way the nodes that need a newer host do.
class VersionTestedServer : public ProbedServer {
public:
    VersionTestedServer(void* priv, void* context, LWError* error)
        : ProbedServer(priv, context, error) {
        if (!plx::LightWave::requireMinimumVersion(error)) {
            return;
        }
    }
};

// Its constructor throws a standard exception with the message "x".
class ThrowingServer : public ProbedServer {
public:
    ThrowingServer(void* priv, void* context, LWError* error) : ProbedServer(priv, context, error) {
        throw std::runtime_error("x");
    }
};

template <class T>
int activate(int version, GlobalFunc* global, void* local, void*) {
    if (version != 1) {
        return LW_ACTIVATE_BADVERSION;
    }
    plx::SetSuperGlobal(global);
    return plx::guardReported("An exception occured in TestHandler::Activate():",
                              static_cast<int>(LW_ACTIVATE_FAILED), [&] {
                                  auto* record = static_cast<TestHandlerRecord*>(local);
                                  if (record == nullptr) {
                                      throw std::invalid_argument("no activation record");
                                  }
                                  plx::InstanceAdaptor<T>::fill(record->inst);
                                  plx::ItemAdaptor<T>::fill(record->item);
                                  plx::RenderAdaptor<T>::fill(record->rend);
                                  return static_cast<int>(LW_ACTIVATE_OK);
                              });
}

ServerTagInfo probedTags[] = {{"Probed Server", LW_TAG_USERNAME},
                              {"Quarn Tests", LW_TAG_COMMANDGROUP},
                              {"Quarn/Tests", LW_TAG_NODEGROUP},
                              {"A server the tests steer", LW_TAG_DESCRIPTION},
                              {nullptr, 0}};
ServerTagInfo versionTags[] = {{"Version Tested", LW_TAG_USERNAME}, {nullptr, 0}};
ServerTagInfo throwingTags[] = {{"Throwing", LW_TAG_USERNAME}, {nullptr, 0}};

const bool registered = [] {
    plx::LWServer::AddPlugin(TEST_HANDLER_CLASS, "Probed", &activate<ProbedServer>, probedTags);
    plx::LWServer::AddPlugin(TEST_HANDLER_CLASS, "VersionTested", &activate<VersionTestedServer>,
                             versionTags);
    plx::LWServer::AddPlugin(TEST_HANDLER_CLASS, "Throwing", &activate<ThrowingServer>,
                             throwingTags);
    return true;
}();

int shutdownCalls = 0;
const bool hooked = [] {
    plx::LWServer::shutdownList().push_back([] { ++shutdownCalls; });
    return true;
}();

} // namespace

// Extra exports of the test module only; a real module exports nothing but its descriptor.
extern "C" QUARN_EXPORT int quarn_test_shutdown_calls() {
    return shutdownCalls;
}
