// Accessors of host globals. Constructing one acquires its global and destroying it releases
// what it acquired, so the host's use count follows object lifetimes and balances.
#pragma once

#include "plx/lightwave.h"

namespace plx {

// The name under which the host publishes the global of table type T. Each header that wraps
// a host table specialises it, so that searching for the host's name finds the accessor.
template <class T>
struct GlobalName;

namespace detail {

// Shared by both accessor kinds. An accessor remembers whether its own acquisition was
// counted, so a null answer is never released and the count never drops below the number of
// successful acquisitions.
template <class T>
bool acquireGlobal(const char* name, T*& shared, int& count) {
    // Some globals are functions rather than tables, hence the reinterpretation.
    shared =
        SuperGlobal != nullptr ? reinterpret_cast<T*>(SuperGlobal(name, LW_USE_ACQUIRE)) : nullptr;
    if (shared == nullptr) {
        return false;
    }
    ++count;
    return true;
}

// Each counted acquisition is released by its own holder: a host that counts uses sees them
// balance once every holder is gone, not a use left over for every holder but the last.
inline void releaseGlobal(const char* name, int& count, bool counted) {
    if (!counted) {
        return;
    }
    --count;
    if (SuperGlobal != nullptr) {
        SuperGlobal(name, LW_USE_RELEASE);
    }
}

} // namespace detail

// Accessor of the global whose table type is T; all accessors of one T share one pointer.
template <class T>
class GlobalBase {
public:
    GlobalBase() : counted_(detail::acquireGlobal(m_globalName, globPtr, usage_count)) {}
    // A copy is one more holder and acquires on its own.
    GlobalBase(const GlobalBase&) : GlobalBase() {}
    GlobalBase& operator=(const GlobalBase&) { return *this; }
    virtual ~GlobalBase() { detail::releaseGlobal(m_globalName, usage_count, counted_); }

    virtual bool available() const { return globPtr != nullptr; }
    virtual T* getGlobal() const { return globPtr; }

    static constexpr const char* m_globalName = GlobalName<T>::value;
    static inline int usage_count = 0;
    static inline T* globPtr = nullptr;

private:
    bool counted_ = false;
};

// Lets one owner keep accessors of different names behind one pointer type.
class genericGlobal {
public:
    genericGlobal() = default;
    genericGlobal(const genericGlobal&) = delete;
    genericGlobal& operator=(const genericGlobal&) = delete;
    virtual ~genericGlobal() = default;
};

// Like GlobalBase, with the global's name as a template argument, for one table type that the
// host publishes under two names.
template <class T, const char* Name>
class nGlobalBase : public genericGlobal {
public:
    nGlobalBase() : counted_(detail::acquireGlobal(Name, globPtr, usage_count)) {}
    ~nGlobalBase() override { detail::releaseGlobal(Name, usage_count, counted_); }

    virtual bool available() const { return globPtr != nullptr; }
    virtual T* getGlobal() const { return globPtr; }

    static inline int usage_count = 0;
    static inline T* globPtr = nullptr;

private:
    bool counted_ = false;
};

// The two names of the node-input table.
inline constexpr char inFuncs[] = "NodeInputFuncs";
inline constexpr char inFuncs2[] = "NodeInputFuncs 2";

template <>
struct GlobalName<LWInstUpdate> {
    static constexpr const char* value = LW_INSTANCE_UPDATE_GLOBAL;
};

// "Instance Update", held by every instance: tells the host that an instance changed.
class InstanceUpdate : public GlobalBase<LWInstUpdate> {
public:
    // Does nothing when the host does not offer the function or the class name is unset.
    void update(const char* className, void* instance) const {
        if (globPtr != nullptr && className != nullptr) {
            globPtr(className, instance);
        }
    }
};

} // namespace plx
