// A named reference to one scene item, saved with the scene and found again by name when the
// scene is loaded into a later run of the host, whose item IDs differ.
#pragma once

#include <string>

#include "hostapi/lwio.h"
#include "hostapi/lwtypes.h"
#include "plx/scene.h"
#include "plx/storeable.h"

namespace plx {

class Nameable {
public:
    Nameable() = default;
    Nameable(const Nameable&) = default;
    virtual ~Nameable() = default;

    virtual Nameable& operator=(const Nameable& other) {
        if (this != &other) {
            name_ = other.name_;
        }
        return *this;
    }
    virtual void SetName(const std::string& name) { name_ = name; }
    // A null text empties the name.
    virtual void SetName(const char* name) {
        if (name == nullptr) {
            name_.clear();
        } else {
            SetName(std::string(name));
        }
    }
    virtual const std::string& GetName() const { return name_; }

private:
    std::string name_;
};

class LWItem : public Storeable, public Nameable {
public:
    explicit LWItem(int type = 0) : type_(type) {}
    LWItem(const LWItem&) = default;
    LWItem& operator=(const LWItem&) = default;
    using Nameable::operator=;
    virtual ~LWItem() = default;

    // From the interface thread. Save refreshes the name from the host first (not in the
    // modeller); Load looks the item up by its saved name and takes its current ID.
    const char* Load(const LoadState& state) override;
    const char* Save(const SaveState& state) override;

    LWItemID id() const { return id_; }
    void setID(LWItemID id) { id_ = id; }
    int type() const { return type_; }
    void setType(int type) { type_ = type; }

    // The text a null item shows and saves.
    static constexpr const char* noneName = "(none)";

    static constexpr LWBlockIdent nameBlock{LW_BLOCK_ID('I', 'T', 'E', 'M'), "Item"};
    static constexpr LWBlockIdent idBlock{LW_BLOCK_ID('I', 'T', 'I', 'D'), "ItemID"};
    static constexpr LWBlockIdent typeBlock{LW_BLOCK_ID('I', 'T', 'T', 'Y'), "ItemType"};
    static const LWBlockIdent blocks[];

protected:
    ItemInfo itemInfo_;

private:
    LWItemID id_ = nullptr;
    int type_;
};

} // namespace plx
