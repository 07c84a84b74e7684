// A file chosen in a master's save requester: a module that writes nothing there and says
// nothing would leave a person believing it saved, so the host says that no file appeared.
#pragma once

#include <string>

#include "host/panels/lwpanel_driver.h"

namespace quarn::tool {

// Chooses path in the file button label as the user does; warns on standard error when no
// file was written at path.
void chooseFileToSave(host::LWPanelDriver& user, const std::string& label, const std::string& path);

} // namespace quarn::tool
