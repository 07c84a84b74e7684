// Cache: hands each output the input of the same kind, and during a render remembers per
// render thread and ray depth the last spot each output was asked for, so that asking again
// for the same spot costs no evaluation of the network upstream.
#pragma once

#include <cstddef>
#include <memory>

#include "plx/node_connectors.h"
#include "plx/xpanel_node_handler.h"

class CacheNode : public plx::XPanelNodeHandler {
public:
    CacheNode(void* priv, void* context, LWError* error);
    CacheNode(const CacheNode&) = delete;
    // Takes the pass-through option only; a node assigned to itself stays.
    CacheNode& operator=(const CacheNode& other);
    ~CacheNode() noexcept(false) override;

    // From the interface thread: block "THRU", the pass-through option.
    const char* Load(const plx::LoadState& state) override;
    const char* Save(const plx::SaveState& state) override;

    // Any render thread, concurrently: each thread reads and writes only the slots of its own
    // thread number, so no lock is taken.
    void Evaluate(LWNodalAccess* access, void* output, void* value) override;
    unsigned int Flags() override { return 1; }

    // From the interface thread: builds the panel on the first call.
    int Interface(int version, LWInterface* local, void* serverData) override;
    // Render start: a fresh cache for the scene's render threads and ray depths (none in the
    // modeller, without scene information, or when it cannot be had). Never fails the render.
    const char* Init(int mode) override;
    // Render end: the cache goes.
    void Cleanup() override;
    void* DataGet(unsigned int id) override;
    int DataSet(unsigned int id, void* value) override;

    // One remembered spot: the key it was asked for and the value it got. An entry answers
    // only once filled, so a fresh one matches no spot, not even one at the origin.
    template <class Value>
    struct Entry {
        bool filled = false;
        LWItemID object = nullptr;
        LWPolID polygon = nullptr;
        double position[3] = {0.0, 0.0, 0.0};
        Value value{};
    };

    // The five entries of one render thread and ray depth. Aligned to a cache line, so that
    // rows of different threads never share one.
    struct alignas(64) Slot {
        Entry<LWNodalMaterial> material;
        Entry<double[3]> colour;
        Entry<double[3]> vector;
        Entry<double> scalar;
        Entry<int> integer;
    };

    // The largest cache a render may have; a scene asking more renders without one.
    static constexpr std::size_t maximumBytes = std::size_t{256} << 20;

    // Slots for threads x depth count (recursion limit + 1), computed without overflow; 0 when
    // there are none to have or they would pass maximumBytes.
    static std::size_t slotCount(int threads, int recursionLimit);

private:
    void dropCache();
    // The slot of a spot, or null when the spot is not cached (outside the rows and columns,
    // not rendering, passing through, in the modeller).
    Slot* slotOf(const LWNodalAccess& access) const;

    plx::LWNodeOutput* m_materialOut = nullptr;
    plx::LWNodeOutput* m_scalarOut = nullptr;
    plx::LWNodeOutput* m_colourOut = nullptr;
    plx::LWNodeOutput* m_vectorOut = nullptr;
    plx::LWNodeOutput* m_integerOut = nullptr;
    plx::LWNodeInput* m_materialIn = nullptr;
    plx::LWNodeInput* m_scalarIn = nullptr;
    plx::LWNodeInput* m_colourIn = nullptr;
    plx::LWNodeInput* m_vectorIn = nullptr;
    plx::LWNodeInput* m_integerIn = nullptr;
    int m_threadCount = 0;
    std::unique_ptr<Slot[]> m_cache;
    int m_renderMode = 0;
    int m_depthCount = 0;
    bool m_passThrough = false;
};
