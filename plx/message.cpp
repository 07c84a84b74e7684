#include "plx/message.h"

namespace plx {

void LWMessage::showError(const char* first, const char* second) noexcept {
    const LWMessageFuncs* table = globPtr;
    if (table != nullptr && table->error != nullptr) {
        table->error(first, second);
    }
}

LWMessage& LWMessage::module() {
    static LWMessage message;
    return message;
}

} // namespace plx
