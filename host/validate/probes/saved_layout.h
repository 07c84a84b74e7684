// What an instance saves, learnt from the save itself: every block it begins and ends and every
// write with its kind and values, in order. Written again through the host's writer of either
// form with one field changed, it makes hostile data shaped exactly like the module's own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/io/block_io.h"
#include "hostapi/lwhandler.h"

namespace quarn::host::validate {

enum class FieldKind { I2, I4, U1, U4, F8, Str };

// One write call of the save: a field. Integers of every width are kept as 64-bit values.
struct SavedField {
    FieldKind kind = FieldKind::I4;
    std::vector<std::int64_t> integers;
    std::vector<double> numbers;
    std::string text;
};

struct SavedEvent {
    enum class Type { Begin, End, Write };
    Type type = Type::Write;
    LWID id = 0;       // Begin
    std::string token; // Begin
    bool leaf = true;  // Begin
    SavedField field;  // Write
};

// How a field is changed: its values replaced, or the file ended in its middle.
struct FieldChange {
    enum class How { Replace, Cut, Unterminated };
    How how = How::Replace;
    SavedField replacement; // Replace: the field written instead
    std::string what;       // "= 2147483647", "cut in its middle"
    // A length or count saved before the field, changed with it: its index in events() (npos
    // for none) and its new value.
    std::size_t lengthAt = static_cast<std::size_t>(-1);
    std::int64_t length = 0;
};

class SavedLayout {
public:
    // The instance's save in the form, recorded. error receives the save's error text.
    static SavedLayout record(const LWInstanceFuncs& funcs, LWInstance instance, io::Form form,
                              std::string* error = nullptr);

    io::Form form() const { return m_form; }
    // Indices into events() of every field.
    std::vector<std::size_t> fields() const;
    const std::vector<SavedEvent>& events() const { return m_events; }
    // "block FNOD/MODE, field 1 (integer)": where the field at events()[index] stands.
    std::string fieldName(std::size_t index) const;

    // The blocks that hold no block of their own (a setting each, as modules save them): the
    // indices into events() of their beginnings.
    std::vector<std::size_t> leafBlocks() const;
    // "block FNOD/MODE ("Mode")": the block begun at events()[begin].
    std::string blockName(std::size_t begin) const;
    // The file without the block begun at events()[begin]: what an earlier version wrote.
    io::Bytes withoutBlock(std::size_t begin) const;
    // The file with the blocks inside each block in the reverse order: what a hand-edited file,
    // or another writer, may hold.
    io::Bytes withBlocksReversed() const;
    // The fields of the block begun at events()[begin], as text that compares exactly.
    std::string blockText(std::size_t begin) const;
    // The beginning of the leaf block of that name, or npos.
    std::size_t findLeafBlock(const std::string& name) const;
    // The file as saved.
    io::Bytes written() const;

    // Where this save first parts from another, by block and field; empty when they are alike.
    std::string firstDifference(const SavedLayout& other) const;

    // The file with the field at events()[index] changed.
    io::Bytes write(std::size_t index, const FieldChange& change) const;

    // The field's text or bytes grown to just past the sizes a module is likely to hold (31 to
    // 33, 47 to 49, 63 to 65, 255 to 257 bytes, 4 KiB), with real bytes; a length or count saved
    // just before it that matched its size grows with it. None for other kinds.
    std::vector<FieldChange> grown(std::size_t index) const;

    // The extremes a field's bytes are replaced by: lengths and counts past any block or huge,
    // indices past any table (-1, the type's ends, one past the saved value), NaN and the
    // infinities, strings empty, very long, unterminated or odd, and the file cut in its middle.
    static std::vector<FieldChange> extremes(const SavedField& field);

private:
    io::Form m_form = io::Form::Object;
    std::vector<SavedEvent> m_events;
};

const char* fieldKindText(FieldKind kind);

} // namespace quarn::host::validate
