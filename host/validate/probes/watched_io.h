// Save and load of one instance as the host does them, with the block protocol watched: a
// module that ends a block it never entered, or leaves blocks open, is told of here.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "host/io/block_io.h"
#include "hostapi/lwhandler.h"

namespace quarn::host::validate {

struct Saved {
    io::Bytes bytes;
    std::string error; // the save callback's error text; empty for none
    std::vector<std::string> faults;
};

struct Loaded {
    std::string error; // the load callback's error text; empty for none
    std::vector<std::string> faults;
    bool refusedByHost = false; // data of neither form: the module never saw it
};

Saved saveWatched(const LWInstanceFuncs& funcs, LWInstance instance, io::Form form);
Loaded loadWatched(const LWInstanceFuncs& funcs, LWInstance instance,
                   std::span<const std::uint8_t> data);

// The identifiers of every block in a file of either form, each once, as found.
std::vector<LWID> blockIds(std::span<const std::uint8_t> data);

// "ABCD" for an identifier of four printable characters, else its hexadecimal value.
std::string idText(LWID id);

} // namespace quarn::host::validate
