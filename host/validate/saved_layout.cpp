#include "host/validate/saved_layout.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cstdint>
#include <limits>

#include "host/io/data_file.h"
#include "host/io/io_states.h"
#include "host/validate/node_probe.h"
#include "host/validate/watched_io.h"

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

std::vector<std::size_t> SavedLayout::fields() const {
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < m_events.size(); ++i) {
        if (m_events[i].type == SavedEvent::Type::Write) {
            found.push_back(i);
        }
    }
    return found;
}

std::string SavedLayout::fieldName(std::size_t index) const {
    // The path of blocks open at the field, and its place among the fields of its block.
    std::vector<std::pair<LWID, int>> open;
    int topFields = 0;
    for (std::size_t i = 0; i <= index && i < m_events.size(); ++i) {
        switch (m_events[i].type) {
        case SavedEvent::Type::Begin:
            open.emplace_back(m_events[i].id, 0);
            break;
        case SavedEvent::Type::End:
            if (!open.empty()) {
                open.pop_back();
            }
            break;
        case SavedEvent::Type::Write:
            ++(open.empty() ? topFields : open.back().second);
            break;
        }
    }
    std::string path;
    for (const auto& [id, fieldsSoFar] : open) {
        path += (path.empty() ? "" : "/") + idText(id);
    }
    const int place = open.empty() ? topFields : open.back().second;
    const FieldKind kind = index < m_events.size() ? m_events[index].field.kind : FieldKind::I4;
    return (path.empty() ? std::string("outside any block") : "block " + path) + ", field " +
           std::to_string(place) + " (" + fieldKindText(kind) + ")";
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
