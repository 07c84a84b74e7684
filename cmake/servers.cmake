# The server units of each flavour, in registration order: static initialisers run in link
# order, and that order is the order of the host's server table.
set(QUARN_SERVER_SOURCES_mac)
set(QUARN_SERVER_SOURCES_windows)
