// The render audio notifier of the Windows build: registers six event sounds of the host
// program in the user's Windows sound scheme and plays the one the user assigned when its
// event comes.
#pragma once

#include <map>
#include <string>

#include "plx/master_handler.h"

class PlaySoundMaster : public plx::XPanelMasterHandler {
public:
    // (Re)writes the application key, the six event keys and their labels; a sound the user
    // assigned stays. Registry calls that fail are passed over.
    PlaySoundMaster(void* priv, void* context, LWError* error);
    ~PlaySoundMaster() noexcept(false) override = default;

    // Plays the sound assigned to one of the six notification events, without waiting for it;
    // nothing for other events. Answers 0.
    double Event(const LWMasterAccess* access) override;
    unsigned int Flags() override { return LWMASTER_FLAG_COMMANDS | LWMASTER_FLAG_NOTIFICATIONS; }
    // The options panel: the logo and the maker's address, nothing to set.
    int Interface(int version, LWInterface* local, void* serverData) override;

    // Registers one event of the scheme; answers its name, the sound alias.
    std::string registerEvent(const std::string& name, const std::string& label);

    // Where the host program's sounds live in the user's hive.
    static constexpr const char* applicationKey = "AppEvents\\Schemes\\Apps\\lightwav";
    static constexpr const char* labelsKey = "AppEvents\\EventLabels";

private:
    std::map<int, std::string> m_aliases;
};
