// "Info Messages 2": the host's message functions, through which every guard reports.
#pragma once

#include "hostapi/lwmessage.h"
#include "plx/globals.h"

namespace plx {

template <>
struct GlobalName<LWMessageFuncs> {
    static constexpr const char* value = LW_MESSAGE_GLOBAL;
};

class LWMessage : public GlobalBase<LWMessageFuncs> {
public:
    // Shows an error message of two lines; nothing when the host offers no message functions.
    void error(const char* first, const char* second) const { showError(first, second); }

    // The same through the table shared by every accessor, for code that holds none.
    static void showError(const char* first, const char* second) noexcept;

    // The module-wide accessor: created on the first call, released when the module unloads.
    static LWMessage& module();
};

} // namespace plx
