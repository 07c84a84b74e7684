// What a child printed, kept within bounds: the start and the end, which say the most.
#pragma once

#include <cstddef>
#include <string>

namespace quarn::host::validate {

class BoundedOutput {
public:
    void append(const char* data, std::size_t size);
    std::string take();

private:
    static constexpr std::size_t headLimit = 2u << 20;
    static constexpr std::size_t tailLimit = 1u << 20;
    std::string m_head;
    std::string m_tail;
    bool m_cut = false;
};

} // namespace quarn::host::validate
