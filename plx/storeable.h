// The interface of everything that saves itself into the host's files and loads itself back.
#pragma once

namespace plx {

class LoadState;
class SaveState;

class Storeable {
public:
    // Called from the interface thread while loading; answers an error text or null.
    // Default: reads nothing.
    virtual const char* Load(const LoadState&) { return nullptr; }
    // Called from the interface thread while saving; answers an error text or null.
    // Default: writes nothing.
    virtual const char* Save(const SaveState&) { return nullptr; }

protected:
    Storeable() = default;
    Storeable(const Storeable&) = default;
    Storeable& operator=(const Storeable&) = default;
    // Owners delete through their own class, never through this interface.
    ~Storeable() = default;
};

} // namespace plx
