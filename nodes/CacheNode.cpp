#include "nodes/CacheNode.h"

#include <cstdint>
#include <limits>
#include <new>

#include "plx/lightwave.h"
#include "plx/panel_head.h"
#include "plx/registration.h"
#include "plx/scene.h"
#include "plx/storage.h"

namespace {

ServerTagInfo cacheTags[] = {{"Cache", LW_TAG_USERNAME},
                             {"Quarn Tools", LW_TAG_COMMANDGROUP},
                             {"Quarn/Tools", LW_TAG_NODEGROUP},
                             {nullptr, 0}};

const bool registered = plx::RegisterXPanelNode<CacheNode, 2, 1>("QuarnCache", cacheTags);

constexpr unsigned int PassThroughID = 0x9000;

LWXPanelControl controls[] = {plx::logoControl,
                              plx::addressControl,
                              {PassThroughID, "Pass Through", "iBoolean"},
                              {0, nullptr, nullptr}};
LWXPanelDataDesc data[] = {{PassThroughID, "Pass Through", "integer"}, {0, nullptr, nullptr}};
void* hints[] = {plx::hintWord(LWXP_HINT_INCLUDE), plx::hintWord(0),
                 static_cast<void*>(plx::QuarnHint), plx::hintWord(0)};

constexpr LWBlockIdent passThroughBlock{LW_BLOCK_ID('T', 'H', 'R', 'U'), "PassThrough"};
const LWBlockIdent blocks[] = {passThroughBlock, {0, nullptr}};

static_assert(sizeof(CacheNode::Slot) % 64 == 0, "slots fill whole cache lines");

// The check box's value, exchanged with the panel on the interface thread.
int passThroughShown = 0;

void zero(double& value) {
    value = 0.0;
}
void zero(int& value) {
    value = 0;
}
void zero(double (&value)[3]) {
    plx::plInit(&value);
}
void zero(LWNodalMaterial& value) {
    plx::plInit(&value);
}

// Equal in every component. A NaN equals nothing, so a spot holding one is never answered
// from an entry.
bool samePosition(const double (&kept)[3], const double (&asked)[3]) {
    return kept[0] == asked[0] && kept[1] == asked[1] && kept[2] == asked[2];
}

// Whether the entry holds the spot being asked for.
template <class Value>
bool holds(const CacheNode::Entry<Value>& entry, const LWNodalAccess& access) {
    return entry.filled && entry.object == access.objectID && entry.polygon == access.polygon &&
           samePosition(entry.position, access.wPos);
}

// Evaluates the input into the entry for the spot being asked for.
template <class Value>
void refill(CacheNode::Entry<Value>& entry, const plx::LWNodeInput& input, LWNodalAccess* access) {
    entry.object = access->objectID;
    entry.polygon = access->polygon;
    entry.position[0] = access->wPos[0];
    entry.position[1] = access->wPos[1];
    entry.position[2] = access->wPos[2];
    zero(entry.value);
    input.evaluate(access, &entry.value);
    entry.filled = true;
}

// An output the entry cannot answer: evaluating the input into the entry when it holds another
// spot (or none yet), or without an entry (the spot is not cached), straight into the output.
// Kept out of line, so that answering from the entry needs no stack frame of its own.
template <class Value>
[[gnu::noinline]] void
answerFromInput(CacheNode::Entry<Value>* entry, const plx::LWNodeInput& input,
                const plx::LWNodeOutput& output, LWNodalAccess* access, void* value) {
    if (entry != nullptr) {
        refill(*entry, input, access);
        output.setValue(value, entry->value);
        return;
    }
    Value local;
    zero(local);
    input.evaluate(access, &local);
    output.setValue(value, local);
}

// Answers one output, from its entry when that holds the spot.
template <class Value>
void answer(CacheNode::Entry<Value>* entry, const plx::LWNodeInput& input,
            const plx::LWNodeOutput& output, LWNodalAccess* access, void* value) {
    if (entry != nullptr && holds(*entry, *access)) {
        output.setValue(value, entry->value);
    } else {
        answerFromInput(entry, input, output, access, value);
    }
}

template <class Value>
CacheNode::Entry<Value>* entryOf(CacheNode::Slot* slot,
                                 CacheNode::Entry<Value> CacheNode::Slot::*entry) {
    return slot != nullptr ? &(slot->*entry) : nullptr;
}

} // namespace

CacheNode::CacheNode(void* priv, void* context, LWError* error)
    : XPanelNodeHandler(priv, context, error) {
    if (!plx::LightWave::requireMinimumVersion(error)) {
        return;
    }
    m_materialIn = addInput(LW_CONNECTION_MATERIAL, "Material", &CB_NodeInputEvent);
    m_scalarIn = addInput(LW_CONNECTION_SCALAR, "Scalar", &CB_NodeInputEvent);
    m_colourIn = addInput(LW_CONNECTION_COLOUR, "Colour", &CB_NodeInputEvent);
    m_vectorIn = addInput(LW_CONNECTION_VECTOR, "Vector", &CB_NodeInputEvent);
    m_integerIn = addInput(LW_CONNECTION_INTEGER, "Integer", &CB_NodeInputEvent);
    m_materialOut = addOutput(LW_CONNECTION_MATERIAL, "Material");
    m_scalarOut = addOutput(LW_CONNECTION_SCALAR, "Scalar");
    m_colourOut = addOutput(LW_CONNECTION_COLOUR, "Colour");
    m_vectorOut = addOutput(LW_CONNECTION_VECTOR, "Vector");
    m_integerOut = addOutput(LW_CONNECTION_INTEGER, "Integer");
    setPreviewType(2);
    setNodeColour(11, 8, 51);
}

CacheNode::~CacheNode() noexcept(false) = default;

CacheNode& CacheNode::operator=(const CacheNode& other) {
    if (this != &other) {
        XPanelNodeHandler::operator=(other);
        m_passThrough = other.m_passThrough;
    }
    return *this;
}

const char* CacheNode::Load(const plx::LoadState& state) {
    return state.readBlocks(blocks, [&](LWID id) {
        if (id == passThroughBlock.id) {
            state.readValue(m_passThrough);
        }
    });
}

const char* CacheNode::Save(const plx::SaveState& state) {
    state.WriteValue(passThroughBlock, m_passThrough);
    return nullptr;
}

std::size_t CacheNode::slotCount(int threads, int recursionLimit) {
    if (threads <= 0 || recursionLimit < 0) {
        return 0;
    }
    // In 64 bits both factors stay below 2^31, so their product cannot overflow.
    const std::uint64_t depths = static_cast<std::uint64_t>(recursionLimit) + 1;
    const std::uint64_t slots = static_cast<std::uint64_t>(threads) * depths;
    if (slots > maximumBytes / sizeof(Slot)) {
        return 0;
    }
    return static_cast<std::size_t>(slots);
}

void CacheNode::dropCache() {
    m_cache.reset();
    m_threadCount = 0;
    m_depthCount = 0;
}

const char* CacheNode::Init(int mode) {
    if (!plx::LightWave::isModeller()) {
        dropCache();
        const plx::SceneInfo scene;
        if (const LWSceneInfo* info = scene.getGlobal()) {
            const std::size_t slots = slotCount(info->numThreads, info->recursionDepth);
            // Without the memory the render goes on with every spot passed through.
            m_cache.reset(slots > 0 ? new (std::nothrow) Slot[slots]() : nullptr);
            if (m_cache != nullptr) {
                m_threadCount = info->numThreads;
                m_depthCount = info->recursionDepth + 1;
            }
        }
    }
    m_renderMode = mode;
    return nullptr;
}

void CacheNode::Cleanup() {
    dropCache();
}

CacheNode::Slot* CacheNode::slotOf(const LWNodalAccess& access) const {
    const int thread = access.sampleThread;
    const int depth = access.bounces;
    // Negative numbers fail these tests too: they would index before the array. In the
    // modeller Init makes no cache, so a cache here is a render's.
    if (m_cache == nullptr || m_renderMode != LWINIT_RENDER || m_passThrough || thread < 0 ||
        thread >= m_threadCount || depth < 0 || depth >= m_depthCount) {
        return nullptr;
    }
    const std::size_t index =
        static_cast<std::size_t>(thread) * static_cast<std::size_t>(m_depthCount) +
        static_cast<std::size_t>(depth);
    return &m_cache[index];
}

void CacheNode::Evaluate(LWNodalAccess* access, void* output, void* value) {
    if (access == nullptr) {
        return;
    }
    Slot* slot = slotOf(*access);
    if (m_materialOut->is(output)) {
        answer(entryOf(slot, &Slot::material), *m_materialIn, *m_materialOut, access, value);
    } else if (m_scalarOut->is(output)) {
        answer(entryOf(slot, &Slot::scalar), *m_scalarIn, *m_scalarOut, access, value);
    } else if (m_colourOut->is(output)) {
        answer(entryOf(slot, &Slot::colour), *m_colourIn, *m_colourOut, access, value);
    } else if (m_vectorOut->is(output)) {
        answer(entryOf(slot, &Slot::vector), *m_vectorIn, *m_vectorOut, access, value);
    } else if (m_integerOut->is(output)) {
        answer(entryOf(slot, &Slot::integer), *m_integerIn, *m_integerOut, access, value);
    }
}

int CacheNode::Interface(int, LWInterface* local, void*) {
    provideViewXPanel(local, controls, data, hints);
    return 0;
}

void* CacheNode::DataGet(unsigned int id) {
    if (id != PassThroughID) {
        return nullptr;
    }
    passThroughShown = m_passThrough ? 1 : 0;
    return &passThroughShown;
}

int CacheNode::DataSet(unsigned int id, void* value) {
    if (id == PassThroughID && value != nullptr) {
        m_passThrough = *static_cast<const int*>(value) != 0;
    }
    return 1;
}
