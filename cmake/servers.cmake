# The server units of each flavour, in registration order: static initialisers run in link
# order, and that order is the order of the host's server table. Units that register nothing
# (parts of a node) sit beside their node; their place does not matter.
set(_nodes ${PROJECT_SOURCE_DIR}/nodes)
set(_masters ${PROJECT_SOURCE_DIR}/masters)
set(_command_stats
    ${_masters}/CommandStats.cpp ${_masters}/CommandCounts.cpp ${_masters}/WholeFile.cpp)
set(_simple_cc
    ${_nodes}/ColourCorrection.cpp
    ${_nodes}/SimpleColourCorrector.cpp
    ${_nodes}/SimpleCCNode.cpp)
set(QUARN_SERVER_SOURCES_mac
    ${_nodes}/MaterialMixer.cpp ${_nodes}/MaterialComponent.cpp
    ${_simple_cc}
    ${_masters}/GrowlMaster.cpp
    ${_command_stats}
    ${_nodes}/ChannelBlender.cpp
    ${_nodes}/illuminationNode.cpp
    ${_nodes}/MaterialBooster.cpp ${_nodes}/BoosterChannel.cpp ${_nodes}/SingleBooster.cpp
    ${_nodes}/ColourBooster.cpp
    ${_nodes}/ScalarBooster.cpp
    ${_nodes}/CacheNode.cpp
    ${_nodes}/ExSpotInfo.cpp
    ${_nodes}/TimeInfo.cpp)
set(QUARN_SERVER_SOURCES_windows
    ${_nodes}/CacheNode.cpp
    ${_nodes}/ChannelBlender.cpp
    ${_nodes}/ColourBooster.cpp ${_nodes}/BoosterChannel.cpp ${_nodes}/SingleBooster.cpp
    ${_command_stats}
    ${_nodes}/ExSpotInfo.cpp
    ${_nodes}/illuminationNode.cpp
    ${_nodes}/MaterialMixer.cpp ${_nodes}/MaterialComponent.cpp
    ${_nodes}/MaterialBooster.cpp
    ${_masters}/PlaySoundMaster.cpp
    ${_nodes}/ScalarBooster.cpp
    ${_simple_cc}
    ${_nodes}/TimeInfo.cpp)
