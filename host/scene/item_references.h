// Item names that module nodes keep in their settings, checked against the scene when it is
// read: a name that matches no item of the scene leaves the node without its item, which a
// person should hear of, with the names the scene has.
#pragma once

#include <string>
#include <vector>

namespace quarn::host {

class Scene;

// One warning per item reference in the surfaces' module node settings (a leaf "Item" holding
// a name, beside an optional "ItemID" and "ItemType"; one saved with the ID 0 holds no item)
// that names no item of the scene, each with the file
// and line of the reference and the closest names of the scene's items of that type.
std::vector<std::string> unresolvedItemNames(const Scene& scene, const std::string& source);

} // namespace quarn::host
