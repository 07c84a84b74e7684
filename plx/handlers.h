// The base classes of every server: the instance, item and render parts that the host's
// callback tables reach through the adaptors.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "hostapi/lwhandler.h"
#include "plx/globals.h"
#include "plx/item.h"
#include "plx/storeable.h"

namespace plx {

class InstanceHandler : public virtual Storeable {
public:
    InstanceHandler() = default;
    // The settings a copy takes are the server class's; the description line and the host
    // class travel too, while the accessor stays with its own instance.
    InstanceHandler(const InstanceHandler&) = default;
    InstanceHandler& operator=(const InstanceHandler&) = default;
    // May throw: the host's destroy callback reports what escapes a server's destructor.
    virtual ~InstanceHandler() noexcept(false) = default;

    // The host's description line, from the interface thread. Default: the description line.
    virtual const char* DescLn() { return m_descLine.c_str(); }

    // Tells the host that this instance changed (after input or panel changes).
    void notifyInstanceUpdate() {
        m_instanceUpdate.update(m_hostClassName, dynamic_cast<void*>(this));
    }

protected:
    std::string m_descLine;
    void* m_context = nullptr;
    // The host class the instance was created under; set by the node and master bases.
    const char* m_hostClassName = nullptr;
    InstanceUpdate m_instanceUpdate;
};

class ItemHandler {
public:
    ItemHandler() = default;
    // The ID array belongs to its own instance; a copy starts without one.
    ItemHandler(const ItemHandler& other) : m_itemList(other.m_itemList) {}
    ItemHandler& operator=(const ItemHandler& other) {
        m_itemList = other.m_itemList;
        return *this;
    }

    // The scene items this instance uses, from the interface thread: a null-terminated array
    // that stays valid until the next call or the object's destruction.
    virtual const LWItemID* UseItems();
    // The host renumbered items: (old, new) pairs closed by a null old ID. Every listed item
    // whose ID is an old ID takes the new one.
    virtual void ChangeID(const LWItemID* idPairs);

protected:
    ~ItemHandler() = default;

    // Not owned: the server class adds the items it references.
    std::vector<LWItem*> m_itemList;

private:
    std::unique_ptr<LWItemID[]> m_idArray;
};

class RenderHandler {
public:
    // Render start, from the interface thread. Default: keeps the mode.
    virtual const char* Init(int mode) {
        m_mode = mode;
        return nullptr;
    }
    // Render end, from the interface thread. Default: nothing.
    virtual void Cleanup() {}
    // A new frame and time before evaluation, from the interface thread. Default: keeps both.
    virtual const char* NewTime(int frame, double time) {
        m_frame = frame;
        m_time = time;
        return nullptr;
    }

protected:
    ~RenderHandler() = default;

    int m_frame = 0;
    double m_time = 0.0;
    int m_mode = 0;
};

} // namespace plx
