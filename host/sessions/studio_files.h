// The files of a studio beside its scene: the names save-as takes, and the autosave file.
#pragma once

#include <string>

namespace quarn::host {

// A plain file name in the scene's folder: no folder, no "..", not hidden, ending in ".qscn";
// throws RequestError saying what the name may be.
void checkSaveName(const std::string& name);

// ".NAME.qscn.autosave" beside the scene file.
std::string autosaveFileOf(const std::string& scenePath);

} // namespace quarn::host
