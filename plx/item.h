// A named reference to one scene item.
#pragma once

#include <string>

#include "hostapi/lwtypes.h"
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
    ~LWItem() override = default;

    LWItemID id() const { return id_; }
    void setID(LWItemID id) { id_ = id; }
    int type() const { return type_; }
    void setType(int type) { type_ = type; }

private:
    LWItemID id_ = nullptr;
    int type_;
};

} // namespace plx
