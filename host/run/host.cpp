#include "host/run/host.h"

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

#include "host/core/answered_texts.h"
#include "host/platform/platform_record.h"
#include "hostapi/lwhost.h"

namespace quarn::host {

std::atomic<Host*> Host::s_active{nullptr};

namespace {

void* lookup(const char* name, int useMode) {
    Host* host = Host::active();
    return host != nullptr ? host->globals().lookup(name, useMode) : nullptr;
}

void* wordAsPointer(std::uint32_t word) {
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(word));
}

} // namespace

Host::Host(HostIdentity identity) : m_identity(identity) {
    Host* expected = nullptr;
    if (!s_active.compare_exchange_strong(expected, this)) {
        throw std::logic_error("another reference host is already active in this process");
    }
    offerServices();
    connectPanelsToParameters();
}

Host::~Host() {
    unloadAll();
    s_active.store(nullptr);
}

GlobalFunc* Host::globalFunction() {
    return &lookup;
}

void Host::setVersion(unsigned major, unsigned minor) {
    m_identity.major = major;
    m_identity.minor = minor;
}

LoadedModule& Host::load(const std::string& path) {
    m_modules.push_back(std::make_unique<LoadedModule>(path, globalFunction()));
    watchPlatformCalls(*m_modules.back());
    return *m_modules.back();
}

void Host::unloadAll() {
    // Panels call into their instances and instances live in the modules' code, so panels go
    // first, then nodes, then the modules.
    m_xpanels.destroyAll();
    // Masters may still use their classic panels while they go.
    m_masters.endRun();
    m_lwpanels.destroyAll();
    m_nodeGraph.clear();
    // Last loaded, first unloaded, as a host tears down.
    while (!m_modules.empty()) {
        m_modules.pop_back();
    }
}

void Host::offerServices() {
    m_globals.offer(LW_PRODUCT_INFO_GLOBAL,
                    [this] { return wordAsPointer(m_identity.productWord()); });
    m_globals.offer(LW_SYSTEM_ID_GLOBAL, [this] { return wordAsPointer(m_identity.systemWord()); });
    m_scene.setRenderCameraFunction(renderCameraFunction());
    m_scene.setIlluminationFunction(sceneIllumination());
    offerModuleTables(m_globals, m_scene);
}

const char* Host::directoryAnswer(const char* kind) {
    const std::optional<std::string> path = m_directories.path(kind);
    if (!path) {
        return nullptr;
    }
    m_directoryAnswer = *path;
    return answeredText(m_directoryAnswer, "the path of a folder, answered by Directory Info");
}

std::vector<LWItemID> Host::renumberItems() {
    std::vector<LWItemID> pairs = m_scene.renumber();
    for (Node* node : m_nodeGraph.nodes()) {
        if (auto* moduleNode = dynamic_cast<ModuleNode*>(node)) {
            moduleNode->changeID(pairs.data());
        }
    }
    return pairs;
}

void Host::connectPanelsToParameters() {
    ParameterAccess& access = m_xpanels.parameters();
    access.read = [this](void* id) -> std::optional<std::vector<double>> {
        const std::optional<ParameterInfo> info = m_parameters.info(id);
        if (!info) {
            return std::nullopt;
        }
        std::array<double, 3> value{};
        m_parameters.getValue(id, m_parameters.editTime(), value.data());
        return std::vector<double>(value.begin(), value.begin() + info->components);
    };
    access.write = [this](void* id, const std::vector<double>& values) {
        if (!m_parameters.contains(id) || values.empty()) {
            return false;
        }
        // One number given for three components sets all three, as a slider does.
        std::array<double, 3> value{values[0], values[0], values[0]};
        for (std::size_t i = 1; i < values.size() && i < value.size(); ++i) {
            value[i] = values[i];
        }
        return m_parameters.setValue(id, value.data()) > 0;
    };
}

} // namespace quarn::host
