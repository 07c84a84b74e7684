#include "host/validate/probes/saved_layout.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cstdint>
#include <cstring>
#include <limits>

#include "host/io/data_file.h"
#include "host/io/io_states.h"
#include "host/validate/probes/node_probe.h"
#include "host/validate/probes/watched_io.h"

namespace quarn::host::validate {

namespace {

template <class T>
SavedField integerField(FieldKind kind, const T* values, int count) {
    SavedField field;
    field.kind = kind;
    for (int i = 0; values != nullptr && i < count; ++i) {
        field.integers.push_back(static_cast<std::int64_t>(values[i]));
    }
    return field;
}

// Keeps every block and write of a save, and hands them on so that the host's own writer
// answers the depth the module may ask for.
class RecordingWriter final : public io::BlockWriter {
public:
    RecordingWriter(io::BlockWriter& inner, std::vector<SavedEvent>& events)
        : m_inner(inner), m_events(events) {}

    io::Form form() const override { return m_inner.form(); }
    void writeI2(const std::int16_t* values, int count) override {
        keep(integerField(FieldKind::I2, values, count));
        m_inner.writeI2(values, count);
    }
    void writeI4(const std::int32_t* values, int count) override {
        keep(integerField(FieldKind::I4, values, count));
        m_inner.writeI4(values, count);
    }
    void writeU1(const std::uint8_t* values, int count) override {
        keep(integerField(FieldKind::U1, values, count));
        m_inner.writeU1(values, count);
    }
    void writeU4(const std::uint32_t* values, int count) override {
        keep(integerField(FieldKind::U4, values, count));
        m_inner.writeU4(values, count);
    }
    void writeF8(const double* values, int count) override {
        SavedField field;
        field.kind = FieldKind::F8;
        for (int i = 0; values != nullptr && i < count; ++i) {
            field.numbers.push_back(values[i]);
        }
        keep(std::move(field));
        m_inner.writeF8(values, count);
    }
    void writeStr(const char* text) override {
        SavedField field;
        field.kind = FieldKind::Str;
        field.text = text != nullptr ? text : "";
        keep(std::move(field));
        m_inner.writeStr(text);
    }
    void beginBlock(const LWBlockIdent& id, bool leaf) override {
        SavedEvent event;
        event.type = SavedEvent::Type::Begin;
        event.id = id.id;
        event.token = id.token != nullptr ? id.token : "";
        event.leaf = leaf;
        m_events.push_back(std::move(event));
        m_inner.beginBlock(id, leaf);
    }
    void endBlock() override {
        if (m_inner.depth() > 0) {
            m_events.push_back(SavedEvent{SavedEvent::Type::End, 0, {}, true, {}});
        }
        m_inner.endBlock();
    }
    int depth() const override { return m_inner.depth(); }
    io::Bytes finish() override { return m_inner.finish(); }

private:
    void keep(SavedField field) {
        // A write of no values leaves nothing in the file to change.
        if (field.kind != FieldKind::Str && field.integers.empty() && field.numbers.empty()) {
            return;
        }
        SavedEvent event;
        event.field = std::move(field);
        m_events.push_back(std::move(event));
    }

    io::BlockWriter& m_inner;
    std::vector<SavedEvent>& m_events;
};

std::size_t valueCount(const SavedField& field) {
    switch (field.kind) {
    case FieldKind::F8:
        return field.numbers.size();
    case FieldKind::Str:
        return 1;
    default:
        return field.integers.size();
    }
}

std::size_t widthOf(FieldKind kind) {
    switch (kind) {
    case FieldKind::I2:
        return 2;
    case FieldKind::U1:
        return 1;
    case FieldKind::F8:
        return 8;
    default:
        return 4;
    }
}

template <class T>
std::vector<T> narrowed(const std::vector<std::int64_t>& values) {
    std::vector<T> out;
    out.reserve(values.size());
    for (const std::int64_t value : values) {
        out.push_back(static_cast<T>(value));
    }
    return out;
}

void writeField(io::BlockWriter& writer, const SavedField& field) {
    const int count = static_cast<int>(valueCount(field));
    switch (field.kind) {
    case FieldKind::I2:
        writer.writeI2(narrowed<std::int16_t>(field.integers).data(), count);
        break;
    case FieldKind::I4:
        writer.writeI4(narrowed<std::int32_t>(field.integers).data(), count);
        break;
    case FieldKind::U1:
        writer.writeU1(narrowed<std::uint8_t>(field.integers).data(), count);
        break;
    case FieldKind::U4:
        writer.writeU4(narrowed<std::uint32_t>(field.integers).data(), count);
        break;
    case FieldKind::F8:
        writer.writeF8(field.numbers.data(), count);
        break;
    case FieldKind::Str:
        writer.writeStr(field.text.c_str());
        break;
    }
}

// The raw bytes of a string, without the NUL that ends it.
void writeBytes(io::BlockWriter& writer, const std::string& bytes) {
    writer.writeU1(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                   static_cast<int>(bytes.size()));
}

// The field's first half: the first half of its values; of a single value, the first half of
// its bytes in the object form (nothing in the scene form, whose values are whole words).
void writeFirstHalf(io::BlockWriter& writer, const SavedField& field) {
    const std::size_t count = valueCount(field);
    if (field.kind != FieldKind::Str && count >= 2) {
        SavedField half = field;
        if (field.kind == FieldKind::F8) {
            half.numbers.resize(count / 2);
        } else {
            half.integers.resize(count / 2);
        }
        writeField(writer, half);
        return;
    }
    if (writer.form() != io::Form::Object) {
        return;
    }
    if (field.kind == FieldKind::Str) {
        writeBytes(writer, field.text.substr(0, field.text.size() / 2));
        return;
    }
    const std::size_t width = widthOf(field.kind);
    const std::uint64_t bits = field.kind == FieldKind::F8
                                   ? std::bit_cast<std::uint64_t>(field.numbers[0])
                                   : static_cast<std::uint64_t>(field.integers[0]);
    std::string bytes;
    for (std::size_t i = 0; i < width / 2; ++i) {
        bytes.push_back(static_cast<char>(bits >> (8 * (width - 1 - i))));
    }
    writeBytes(writer, bytes);
}

struct IntegerRange {
    std::int64_t low;
    std::int64_t high;
};

IntegerRange rangeOf(FieldKind kind) {
    switch (kind) {
    case FieldKind::I2:
        return {INT16_MIN, INT16_MAX};
    case FieldKind::U1:
        return {0, UINT8_MAX};
    case FieldKind::U4:
        return {0, UINT32_MAX};
    default:
        return {INT32_MIN, INT32_MAX};
    }
}

FieldChange replaced(const SavedField& field, std::int64_t value) {
    FieldChange change;
    change.replacement = field;
    std::fill(change.replacement.integers.begin(), change.replacement.integers.end(), value);
    change.what = "= " + std::to_string(value);
    return change;
}

FieldChange replaced(const SavedField& field, double number) {
    FieldChange change;
    change.replacement = field;
    std::fill(change.replacement.numbers.begin(), change.replacement.numbers.end(), number);
    change.what = "= " + numberText(number);
    return change;
}

FieldChange replaced(const SavedField& field, std::string text, const std::string& what) {
    FieldChange change;
    change.replacement = field;
    change.replacement.text = std::move(text);
    change.what = what;
    return change;
}

} // namespace

const char* fieldKindText(FieldKind kind) {
    switch (kind) {
    case FieldKind::F8:
        return "float";
    case FieldKind::Str:
        return "string";
    case FieldKind::U1:
        return "bytes";
    default:
        return "integer";
    }
}

SavedLayout SavedLayout::record(const LWInstanceFuncs& funcs, LWInstance instance, io::Form form,
                                std::string* error) {
    SavedLayout layout;
    layout.m_form = form;
    auto writer = io::makeWriter(form);
    RecordingWriter recording(*writer, layout.m_events);
    const LWSaveState state = io::saveStateFor(recording);
    if (funcs.save != nullptr) {
        const LWError failed = funcs.save(instance, &state);
        if (error != nullptr) {
            *error = failed != nullptr ? failed : "";
        }
    }
    return layout;
}

namespace {

// Where the block begun at events[begin] ends: the index of its End (or the last event).
std::size_t blockEnd(const std::vector<SavedEvent>& events, std::size_t begin) {
    int depth = 0;
    for (std::size_t i = begin; i < events.size(); ++i) {
        if (events[i].type == SavedEvent::Type::Begin) {
            ++depth;
        } else if (events[i].type == SavedEvent::Type::End && --depth == 0) {
            return i;
        }
    }
    return events.empty() ? 0 : events.size() - 1;
}

void writeEvent(io::BlockWriter& writer, const SavedEvent& event) {
    if (event.type == SavedEvent::Type::Begin) {
        writer.beginBlock(LWBlockIdent{event.id, event.token.c_str()}, event.leaf);
    } else if (event.type == SavedEvent::Type::End) {
        writer.endBlock();
    } else {
        writeField(writer, event.field);
    }
}

// Writes events[from, to) with the blocks at each level in the reverse order; fields keep
// their places.
void writeReversed(io::BlockWriter& writer, const std::vector<SavedEvent>& events, std::size_t from,
                   std::size_t to) {
    std::vector<std::pair<std::size_t, std::size_t>> blocks; // begin, end (inclusive)
    for (std::size_t i = from; i < to; ++i) {
        if (events[i].type == SavedEvent::Type::Begin) {
            blocks.emplace_back(i, blockEnd(events, i));
            i = blocks.back().second;
        }
    }
    std::size_t next = blocks.size();
    for (std::size_t i = from; i < to; ++i) {
        if (events[i].type != SavedEvent::Type::Begin) {
            writeEvent(writer, events[i]);
            continue;
        }
        const auto [begin, end] = blocks[--next];
        writeEvent(writer, events[begin]);
        writeReversed(writer, events, begin + 1, end);
        if (end < events.size() && events[end].type == SavedEvent::Type::End) {
            writeEvent(writer, events[end]);
        }
        i = blockEnd(events, i);
    }
}

} // namespace

std::vector<std::size_t> SavedLayout::leafBlocks() const {
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < m_events.size(); ++i) {
        if (m_events[i].type != SavedEvent::Type::Begin) {
            continue;
        }
        const std::size_t end = blockEnd(m_events, i);
        bool inner = false;
        for (std::size_t k = i + 1; k < end; ++k) {
            inner = inner || m_events[k].type == SavedEvent::Type::Begin;
        }
        if (!inner) {
            found.push_back(i);
        }
    }
    return found;
}

std::string SavedLayout::blockName(std::size_t begin) const {
    std::vector<const SavedEvent*> open;
    for (std::size_t i = 0; i <= begin && i < m_events.size(); ++i) {
        if (m_events[i].type == SavedEvent::Type::Begin) {
            open.push_back(&m_events[i]);
        } else if (m_events[i].type == SavedEvent::Type::End && !open.empty()) {
            open.pop_back();
        }
    }
    std::string path;
    for (const SavedEvent* block : open) {
        path += (path.empty() ? "" : "/") + idText(block->id);
    }
    return "block " + path +
           (open.empty() || open.back()->token.empty() ? "" : " (\"" + open.back()->token + "\")");
}

std::string SavedLayout::blockText(std::size_t begin) const {
    std::string text;
    const std::size_t end = blockEnd(m_events, begin);
    for (std::size_t i = begin + 1; i < end && i < m_events.size(); ++i) {
        const SavedField& field = m_events[i].field;
        if (m_events[i].type != SavedEvent::Type::Write) {
            continue;
        }
        text += text.empty() ? "" : "; ";
        text += fieldKindText(field.kind);
        for (const std::int64_t integer : field.integers) {
            text += " " + std::to_string(integer);
        }
        for (const double number : field.numbers) {
            text += " " + numberText(number);
        }
        if (field.kind == FieldKind::Str) {
            text += " \"" + field.text + "\"";
        }
    }
    return text.empty() ? "(no field)" : text;
}

std::size_t SavedLayout::findLeafBlock(const std::string& name) const {
    for (const std::size_t begin : leafBlocks()) {
        if (blockName(begin) == name) {
            return begin;
        }
    }
    return std::string::npos;
}

io::Bytes SavedLayout::withoutBlock(std::size_t begin) const {
    auto writer = io::makeWriter(m_form);
    const std::size_t end = blockEnd(m_events, begin);
    for (std::size_t i = 0; i < m_events.size(); ++i) {
        if (i < begin || i > end) {
            writeEvent(*writer, m_events[i]);
        }
    }
    return writer->finish();
}

io::Bytes SavedLayout::withBlocksReversed() const {
    auto writer = io::makeWriter(m_form);
    writeReversed(*writer, m_events, 0, m_events.size());
    return writer->finish();
}

io::Bytes SavedLayout::written() const {
    auto writer = io::makeWriter(m_form);
    for (const SavedEvent& event : m_events) {
        writeEvent(*writer, event);
    }
    return writer->finish();
}

std::vector<std::size_t> SavedLayout::fields() const {
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < m_events.size(); ++i) {
        if (m_events[i].type == SavedEvent::Type::Write) {
            found.push_back(i);
        }
    }
    return found;
}

namespace {

// The bytes a field takes in the object form.
std::size_t objectSize(const SavedField& field) {
    switch (field.kind) {
    case FieldKind::I2:
        return 2 * field.integers.size();
    case FieldKind::I4:
    case FieldKind::U4:
        return 4 * field.integers.size();
    case FieldKind::U1:
        return field.integers.size();
    case FieldKind::F8:
        return 8 * field.numbers.size();
    case FieldKind::Str:
        return field.text.size() + 1;
    }
    return 0;
}

} // namespace

std::string SavedLayout::fieldName(std::size_t index) const {
    // The path of blocks open at the field, its place among the fields of its block and its
    // offset there (in the object form), and the innermost block's name as the module gave it.
    struct Open {
        LWID id;
        std::string token;
        int fields;
        std::size_t offset;
    };
    std::vector<Open> open;
    int topFields = 0;
    std::size_t topOffset = 0;
    std::size_t offset = 0;
    for (std::size_t i = 0; i <= index && i < m_events.size(); ++i) {
        switch (m_events[i].type) {
        case SavedEvent::Type::Begin:
            open.push_back({m_events[i].id, m_events[i].token, 0, 0});
            break;
        case SavedEvent::Type::End:
            if (!open.empty()) {
                open.pop_back();
            }
            break;
        case SavedEvent::Type::Write: {
            int& fields = open.empty() ? topFields : open.back().fields;
            std::size_t& at = open.empty() ? topOffset : open.back().offset;
            ++fields;
            offset = at;
            at += objectSize(m_events[i].field);
            break;
        }
        }
    }
    std::string path;
    for (const Open& block : open) {
        path += (path.empty() ? "" : "/") + idText(block.id);
    }
    const int place = open.empty() ? topFields : open.back().fields;
    const FieldKind kind = index < m_events.size() ? m_events[index].field.kind : FieldKind::I4;
    std::string name = path.empty() ? std::string("outside any block") : "block " + path;
    if (!open.empty() && !open.back().token.empty()) {
        name += " (\"" + open.back().token + "\")";
    }
    return name + ", field " + std::to_string(place) + " (" + fieldKindText(kind) + ", at byte " +
           std::to_string(offset) + " of its block)";
}

std::string SavedLayout::firstDifference(const SavedLayout& other) const {
    const std::size_t common = std::min(m_events.size(), other.m_events.size());
    for (std::size_t i = 0; i < common; ++i) {
        const SavedEvent& a = m_events[i];
        const SavedEvent& b = other.m_events[i];
        if (a.type != b.type) {
            return "the saves part at event " + std::to_string(i + 1) + " (" +
                   (a.type == SavedEvent::Type::Write ? fieldName(i) : "a block") + ")";
        }
        if (a.type == SavedEvent::Type::Begin && (a.id != b.id || a.leaf != b.leaf)) {
            return "block " + idText(a.id) + " against block " + idText(b.id);
        }
        if (a.type == SavedEvent::Type::Write &&
            (a.field.kind != b.field.kind || a.field.integers != b.field.integers ||
             a.field.text != b.field.text ||
             !std::equal(a.field.numbers.begin(), a.field.numbers.end(), b.field.numbers.begin(),
                         b.field.numbers.end(),
                         [](double x, double y) { return std::memcmp(&x, &y, sizeof x) == 0; }))) {
            return fieldName(i) + " differs";
        }
    }
    if (m_events.size() != other.m_events.size()) {
        return "one save goes on after the other ends";
    }
    return {};
}

io::Bytes SavedLayout::write(std::size_t index, const FieldChange& change) const {
    auto writer = io::makeWriter(m_form);
    for (std::size_t i = 0; i < m_events.size(); ++i) {
        const SavedEvent& event = m_events[i];
        if (event.type == SavedEvent::Type::Begin) {
            const LWBlockIdent ident{event.id, event.token.c_str()};
            writer->beginBlock(ident, event.leaf);
        } else if (event.type == SavedEvent::Type::End) {
            writer->endBlock();
        } else if (i == change.lengthAt) {
            SavedField length = event.field;
            length.integers.assign(1, change.length);
            writeField(*writer, length);
        } else if (i != index) {
            writeField(*writer, event.field);
        } else if (change.how == FieldChange::How::Cut) {
            writeFirstHalf(*writer, event.field);
            break;
        } else if (change.how == FieldChange::How::Unterminated) {
            writeBytes(*writer, event.field.text.empty() ? std::string(64, 'q') : event.field.text);
        } else {
            writeField(*writer, change.replacement);
        }
    }
    return writer->finish();
}

std::vector<FieldChange> SavedLayout::grown(std::size_t index) const {
    std::vector<FieldChange> changes;
    if (index >= m_events.size()) {
        return changes;
    }
    const SavedField& field = m_events[index].field;
    const bool text = field.kind == FieldKind::Str;
    if (!text && !(field.kind == FieldKind::U1 && field.integers.size() > 1)) {
        return changes;
    }
    // A single integer just before the bytes that holds their count is their length.
    std::size_t lengthAt = static_cast<std::size_t>(-1);
    if (!text && index > 0 && m_events[index - 1].type == SavedEvent::Type::Write) {
        const SavedField& before = m_events[index - 1].field;
        if (before.kind != FieldKind::F8 && before.kind != FieldKind::Str &&
            before.integers.size() == 1 &&
            before.integers[0] == static_cast<std::int64_t>(field.integers.size())) {
            lengthAt = index - 1;
        }
    }
    for (const std::size_t size :
         {31u, 32u, 33u, 47u, 48u, 49u, 63u, 64u, 65u, 255u, 256u, 257u, 4096u}) {
        FieldChange change;
        change.replacement = field;
        std::string bytes;
        for (std::size_t i = 0; i < size; ++i) {
            bytes += static_cast<char>('a' + i % 26);
        }
        if (text) {
            change.replacement.text = bytes;
        } else {
            change.replacement.integers.assign(bytes.begin(), bytes.end());
            change.lengthAt = lengthAt;
            change.length = static_cast<std::int64_t>(size);
        }
        change.what = "grown to " + std::to_string(size) + (text ? " characters" : " bytes") +
                      (lengthAt != static_cast<std::size_t>(-1) ? " with its length" : "");
        changes.push_back(std::move(change));
    }
    return changes;
}

std::vector<FieldChange> SavedLayout::extremes(const SavedField& field) {
    std::vector<FieldChange> changes;
    switch (field.kind) {
    case FieldKind::F8: {
        const double saved = field.numbers.empty() ? 0.0 : field.numbers[0];
        for (const double number :
             {DBL_MAX, std::numeric_limits<double>::quiet_NaN(), -DBL_MAX,
              std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
              1e300, -saved, std::numeric_limits<double>::denorm_min(), 0.0}) {
            changes.push_back(replaced(field, number));
        }
        break;
    }
    case FieldKind::Str: {
        changes.push_back(replaced(field, std::string(), "empty"));
        changes.push_back(replaced(field, std::string(65536, 'x'), "65536 characters long"));
        FieldChange unterminated;
        unterminated.how = FieldChange::How::Unterminated;
        unterminated.what = "unterminated";
        changes.push_back(unterminated);
        changes.push_back(
            replaced(field, "%s%n\t\x01\xff\xfe\"\\{}", "with format codes and odd bytes"));
        break;
    }
    default: {
        const IntegerRange range = rangeOf(field.kind);
        const std::int64_t saved = field.integers.empty() ? 0 : field.integers[0];
        std::vector<std::int64_t> values = {
            range.high, range.low, -1, saved + 1, std::int64_t{1} << 24, 0, saved - 1};
        std::vector<std::int64_t> kept;
        for (const std::int64_t value : values) {
            if (value >= range.low && value <= range.high && value != saved &&
                std::find(kept.begin(), kept.end(), value) == kept.end()) {
                kept.push_back(value);
            }
        }
        // Unsigned kinds: -1 is their highest value, already there.
        for (const std::int64_t value : kept) {
            changes.push_back(replaced(field, value));
        }
        break;
    }
    }
    FieldChange cut;
    cut.how = FieldChange::How::Cut;
    cut.what = "cut in its middle";
    changes.push_back(cut);
    return changes;
}

} // namespace quarn::host::validate
