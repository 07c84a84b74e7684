// The texts the host answers a module (an item's name, a folder's path, the scene's name), kept
// for a check in read-only pages of their own with an inaccessible page after each: a module
// that writes into one (upper-casing a name in place, cutting a path at its last slash) ends the
// check's child with a finding that names the text, instead of changing what the host and every
// other module read. Copies are kept, one for each text, until this object goes, so an answer
// stays readable as long as the host's own would.
#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <string>

#include "host/core/answered_texts.h"
#include "host/validate/probes/guarded_pages.h"

namespace quarn::host::validate {

class AnswerPages final : public AnswerKeeper {
public:
    // At most this many different texts; later ones are answered from the host's own memory.
    // check names what runs, in findings. Only one may be alive in a process.
    AnswerPages(std::size_t capacity, const std::string& check);

    const char* keep(std::string_view text, std::string_view what) override;

    struct Span {
        unsigned char* base = nullptr; // the whole reservation, guard page included
        std::size_t size = 0;
        std::size_t guard = 0;
        std::size_t length = 0; // the text's bytes, its terminator included
        char what[200] = "";    // what it is, and the text's start
    };

private:
    std::mutex m_mutex; // answers are asked from every render thread
    guarded_pages::SpanTable<Span> m_spans;
    std::map<std::string, const char*, std::less<>> m_kept;
};

} // namespace quarn::host::validate
