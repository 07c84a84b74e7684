#include "host/io/data_file.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "host/io/binary_form.h"
#include "host/io/io_states.h"
#include "host/io/text_form.h"

namespace quarn::host::io {

const char* formName(Form form) {
    return form == Form::Object ? "object" : "scene";
}

std::unique_ptr<BlockReader> openReader(std::span<const std::uint8_t> data) {
    if (isObjectForm(data)) {
        return std::make_unique<BinaryReader>(data);
    }
    if (isSceneForm(data)) {
        return std::make_unique<TextReader>(data);
    }
    throw FormatError("neither the object form (\"QOBJ\") nor the scene form (\"QSCN\")");
}

std::unique_ptr<BlockWriter> makeWriter(Form form) {
    if (form == Form::Object) {
        return std::make_unique<BinaryWriter>();
    }
    return std::make_unique<TextWriter>();
}

Bytes readFile(const std::string& path) {
    // Only a regular file: opening a pipe waits for a writer, and a device may never end.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (error) {
        throw std::runtime_error("'" + path + "': " + error.message());
    }
    if (std::filesystem::is_directory(status)) {
        throw std::runtime_error("'" + path + "': it is a folder");
    }
    if (!std::filesystem::is_regular_file(status)) {
        throw std::runtime_error("'" + path + "': it is not a regular file");
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw std::runtime_error("'" + path + "': it cannot be opened");
    }
    Bytes bytes;
    char chunk[4096];
    while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
        bytes.insert(bytes.end(), chunk, chunk + file.gcount());
    }
    return bytes;
}

Bytes saveInstance(const LWInstanceFuncs& funcs, LWInstance instance, Form form,
                   std::string* error) {
    auto writer = makeWriter(form);
    const LWSaveState state = saveStateFor(*writer);
    const LWError result = funcs.save != nullptr ? funcs.save(instance, &state) : nullptr;
    if (error != nullptr) {
        *error = result != nullptr ? result : "";
    }
    return writer->finish();
}

LWError loadInstance(const LWInstanceFuncs& funcs, LWInstance instance,
                     std::span<const std::uint8_t> data) {
    auto reader = openReader(data);
    const LWLoadState state = loadStateFor(*reader);
    return funcs.load != nullptr ? funcs.load(instance, &state) : nullptr;
}

} // namespace quarn::host::io
