// Hostile data shaped from a server's own saves: its save in either form written again with one
// field at a time replaced by an extreme, each load of it named by the field it changed, and the
// instance used after each load as a host would use it.
#pragma once

#include <string>
#include <vector>

#include "host/io/block_io.h"
#include "host/validate/child/check_run.h"
#include "host/validate/probes/subject.h"

namespace quarn::host::validate {

struct ShapedLoad {
    io::Bytes bytes;
    // "block FNOD/MODE, field 1 (integer) = 2147483647, in the object form"
    std::string label;
    // A text grown past likely sizes: where it stands, in which form, what was loaded and what
    // the instance saved there before, so that what it saves after can be set against them.
    bool grownText = false;
    std::size_t field = 0;
    io::Form form = io::Form::Object;
    std::string loaded{};
    std::string before{};
};

// Saves source with random settings in both forms and answers the changed files the level
// allows: fields grow from fieldsAtLevel1 to fieldsAtLevel10 a form, and the extremes of each
// from three to all of them. Drawn from the check's random numbers, so the seed replays them.
std::vector<ShapedLoad> shapedLoads(CheckRun& check, HostRun& run, Instance& source,
                                    int fieldsAtLevel1, int fieldsAtLevel10);

// Loads the data into a fresh instance of the server, then describes it, saves it in both forms,
// evaluates every output of a node in a render and draws its panel. Steps and findings name the
// load's field. A server that refuses the instance is left alone (creation is another check's).
void loadAndUse(CheckRun& check, HostRun& run, const ShapedLoad& load);

} // namespace quarn::host::validate
