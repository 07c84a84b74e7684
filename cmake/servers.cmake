# The server units of each flavour, in registration order: static initialisers run in link
# order, and that order is the order of the host's server table.
set(_nodes ${PROJECT_SOURCE_DIR}/nodes)
set(QUARN_SERVER_SOURCES_mac
    ${_nodes}/MaterialMixer.cpp ${_nodes}/MaterialComponent.cpp
    ${_nodes}/ChannelBlender.cpp)
set(QUARN_SERVER_SOURCES_windows
    ${_nodes}/ChannelBlender.cpp
    ${_nodes}/MaterialMixer.cpp ${_nodes}/MaterialComponent.cpp)
