#include "host/parameters/parameters.h"

#include <cmath>
#include <vector>

#include "host/parameters/parameter_blocks.h"

namespace quarn::host {

namespace {

constexpr const char* unknownParameter = "unknown parameter";

bool knownType(int type) {
    const int kind = type >> 4;
    return kind >= 1 && kind <= 5 && (type & 0xF) <= 1 && (type & ~0xFF) == 0;
}

// Envelopes on: each component starts with one key at time 0 holding its value.
void envelopesOn(ParameterInfo& parameter) {
    for (int c = 0; c < parameter.components; ++c) {
        auto i = static_cast<std::size_t>(c);
        parameter.envelopes[i].clear();
        parameter.envelopes[i].setKey(0.0, parameter.value[i]);
    }
    parameter.enveloped = true;
}

// Envelopes off: each component keeps the value it has at the edit time.
void envelopesOff(ParameterInfo& parameter, double time) {
    for (std::size_t i = 0; i < 3; ++i) {
        parameter.value[i] = parameter.envelopes[i].valueAt(time, parameter.value[i]);
        parameter.envelopes[i].clear();
    }
    parameter.enveloped = false;
}

bool canRead(const LWLoadState* s) {
    return s != nullptr && s->findBlock != nullptr && s->endBlock != nullptr &&
           s->readI4 != nullptr && s->readF8 != nullptr;
}

bool canWrite(const LWSaveState* s) {
    return s != nullptr && s->beginBlock != nullptr && s->endBlock != nullptr &&
           s->writeI4 != nullptr && s->writeF8 != nullptr;
}

// What a load found, applied at once at the end so that a damaged file changes nothing else.
struct Loaded {
    std::array<double, 3> value{};
    int valueCount = 0;
    std::vector<std::pair<int, Envelope>> envelopes;
};

Envelope loadEnvelope(const LWLoadState* s, int& component) {
    static constexpr LWBlockIdent ids[] = {componentBlock, keyBlock, {0, nullptr}};
    Envelope envelope;
    for (LWID id = s->findBlock(s->handle, ids); id != 0; id = s->findBlock(s->handle, ids)) {
        if (id == componentBlock.id) {
            std::int32_t index = -1;
            if (s->readI4(s->handle, &index, 1) == 1) {
                component = index;
            }
        } else {
            double key[2];
            if (s->readF8(s->handle, key, 2) == 2) {
                envelope.setKey(key[0], key[1]);
            }
        }
        s->endBlock(s->handle);
    }
    return envelope;
}

} // namespace

Parameters::Parameters(ChannelGroups& groups) : m_groups(groups) {
    std::weak_ptr<bool> alive = m_alive;
    m_groups.onDestroy([this, alive](ChannelGroups::GroupID group) {
        if (!alive.expired()) {
            destroyGroup(group);
        }
    });
}

Parameters::~Parameters() {
    m_alive.reset();
}

ParameterInfo* Parameters::find(ID id) const {
    auto found = m_parameters.find(id);
    return found == m_parameters.end() ? nullptr : found->second.get();
}

Parameters::ID Parameters::create(int type, int) {
    if (!knownType(type)) {
        return nullptr;
    }
    auto parameter = std::make_unique<ParameterInfo>();
    parameter->type = type;
    parameter->components = componentsOf(type);
    std::lock_guard lock(m_mutex);
    ID id = parameter.get();
    m_parameters.emplace(id, std::move(parameter));
    return id;
}

void Parameters::destroy(ID id) {
    std::lock_guard lock(m_mutex);
    m_parameters.erase(id);
}

void Parameters::setup(ID id, const char* channelName, ChannelGroups::GroupID group,
                       const char* pluginName) {
    const bool knownGroup = m_groups.contains(group);
    std::lock_guard lock(m_mutex);
    if (ParameterInfo* parameter = find(id)) {
        parameter->channelName = channelName != nullptr ? channelName : "";
        parameter->pluginName = pluginName != nullptr ? pluginName : "";
        parameter->group = knownGroup ? group : nullptr;
    }
}

LWError Parameters::copy(ID to, ID from) {
    std::lock_guard lock(m_mutex);
    ParameterInfo* target = find(to);
    const ParameterInfo* source = find(from);
    if (target == nullptr || source == nullptr) {
        return unknownParameter;
    }
    if (target != source) {
        // The target keeps its own names, group and component count.
        target->value = source->value;
        target->envelopes = source->envelopes;
        target->enveloped = source->enveloped;
        if (target->enveloped && source->components < target->components) {
            for (int c = source->components; c < target->components; ++c) {
                auto i = static_cast<std::size_t>(c);
                target->envelopes[i].clear();
                target->envelopes[i].setKey(0.0, target->value[i]);
            }
        }
    }
    return nullptr;
}

LWError Parameters::save(ID id, const LWSaveState* s) {
    std::optional<ParameterInfo> parameter = info(id);
    if (!parameter) {
        return unknownParameter;
    }
    if (!canWrite(s)) {
        return "the save state cannot write a parameter";
    }
    const auto leaf = [s](const LWBlockIdent& block, auto&& write) {
        s->beginBlock(s->handle, &block, 1);
        write();
        s->endBlock(s->handle);
    };
    const std::int32_t type = parameter->type;
    leaf(typeBlock, [&] { s->writeI4(s->handle, &type, 1); });
    leaf(valueBlock,
         [&] { s->writeF8(s->handle, parameter->value.data(), parameter->components); });
    for (int c = 0; parameter->enveloped && c < parameter->components; ++c) {
        s->beginBlock(s->handle, &envelopeBlock, 0);
        const std::int32_t component = c;
        leaf(componentBlock, [&] { s->writeI4(s->handle, &component, 1); });
        for (const EnvelopeKey& key : parameter->envelopes[static_cast<std::size_t>(c)].keys()) {
            const double pair[2] = {key.time, key.value};
            leaf(keyBlock, [&] { s->writeF8(s->handle, pair, 2); });
        }
        s->endBlock(s->handle);
    }
    return nullptr;
}

LWError Parameters::load(ID id, const LWLoadState* s) {
    std::optional<ParameterInfo> before = info(id);
    if (!before) {
        return unknownParameter;
    }
    if (!canRead(s)) {
        return "the load state cannot read a parameter";
    }
    // Read without the lock: the state's functions are the caller's.
    static constexpr LWBlockIdent ids[] = {typeBlock, valueBlock, envelopeBlock, {0, nullptr}};
    Loaded loaded;
    for (LWID block = s->findBlock(s->handle, ids); block != 0;
         block = s->findBlock(s->handle, ids)) {
        if (block == valueBlock.id) {
            std::array<double, 3> value = before->value;
            const int count = s->readF8(s->handle, value.data(), before->components);
            if (count > 0) {
                loaded.value = value;
                loaded.valueCount = count;
            }
        } else if (block == envelopeBlock.id) {
            int component = -1;
            Envelope envelope = loadEnvelope(s, component);
            if (component >= 0 && component < before->components && !envelope.empty()) {
                loaded.envelopes.emplace_back(component, std::move(envelope));
            }
        }
        // The saved type is informative: the parameter keeps the type it was created with.
        s->endBlock(s->handle);
    }

    std::lock_guard lock(m_mutex);
    ParameterInfo* parameter = find(id);
    if (parameter == nullptr) {
        return unknownParameter;
    }
    for (int c = 0; c < loaded.valueCount; ++c) {
        parameter->value[static_cast<std::size_t>(c)] = loaded.value[static_cast<std::size_t>(c)];
    }
    for (Envelope& envelope : parameter->envelopes) {
        envelope.clear();
    }
    parameter->enveloped = !loaded.envelopes.empty();
    if (parameter->enveloped) {
        envelopesOn(*parameter);
        for (auto& [component, envelope] : loaded.envelopes) {
            parameter->envelopes[static_cast<std::size_t>(component)] = std::move(envelope);
        }
    }
    return nullptr;
}

double Parameters::getValue(ID id, double time, double* result) const {
    std::lock_guard lock(m_mutex);
    const ParameterInfo* parameter = find(id);
    if (parameter == nullptr) {
        return 0.0;
    }
    std::array<double, 3> value = parameter->value;
    for (std::size_t i = 0; parameter->enveloped && i < 3; ++i) {
        value[i] = parameter->envelopes[i].valueAt(time, value[i]);
    }
    for (int c = 0; result != nullptr && c < parameter->components; ++c) {
        result[c] = value[static_cast<std::size_t>(c)];
    }
    return value[0];
}

int Parameters::setValue(ID id, const double* value) {
    std::lock_guard lock(m_mutex);
    ParameterInfo* parameter = find(id);
    if (parameter == nullptr || value == nullptr) {
        return 0;
    }
    int taken = 0;
    for (int c = 0; c < parameter->components; ++c) {
        if (!std::isfinite(value[c])) {
            continue;
        }
        const auto i = static_cast<std::size_t>(c);
        parameter->value[i] = value[c];
        if (parameter->enveloped) {
            parameter->envelopes[i].setKey(m_editTime, value[c]);
        }
        ++taken;
    }
    return taken;
}

int Parameters::state(ID id) const {
    std::lock_guard lock(m_mutex);
    const ParameterInfo* parameter = find(id);
    return parameter != nullptr && parameter->enveloped ? LW_VPARM_STATE_ENVELOPE : 0;
}

void Parameters::setState(ID id, int state) {
    std::lock_guard lock(m_mutex);
    ParameterInfo* parameter = find(id);
    if (parameter == nullptr) {
        return;
    }
    const bool on = (state & LW_VPARM_STATE_ENVELOPE) != 0;
    if (on && !parameter->enveloped) {
        envelopesOn(*parameter);
    } else if (!on && parameter->enveloped) {
        envelopesOff(*parameter, m_editTime);
    }
}

bool Parameters::setKey(ID id, int component, double time, double value) {
    std::lock_guard lock(m_mutex);
    ParameterInfo* parameter = find(id);
    if (parameter == nullptr || component < 0 || component >= parameter->components) {
        return false;
    }
    if (!parameter->enveloped) {
        envelopesOn(*parameter);
    }
    return parameter->envelopes[static_cast<std::size_t>(component)].setKey(time, value);
}

void Parameters::setEditTime(double time) {
    std::lock_guard lock(m_mutex);
    if (std::isfinite(time)) {
        m_editTime = time;
    }
}

bool Parameters::contains(ID id) const {
    std::lock_guard lock(m_mutex);
    return find(id) != nullptr;
}

std::size_t Parameters::size() const {
    std::lock_guard lock(m_mutex);
    return m_parameters.size();
}

std::optional<ParameterInfo> Parameters::info(ID id) const {
    std::lock_guard lock(m_mutex);
    const ParameterInfo* parameter = find(id);
    return parameter != nullptr ? std::optional<ParameterInfo>(*parameter) : std::nullopt;
}

void Parameters::destroyGroup(ChannelGroups::GroupID group) {
    std::lock_guard lock(m_mutex);
    std::erase_if(m_parameters,
                  [group](const auto& entry) { return entry.second->group == group; });
}

} // namespace quarn::host
