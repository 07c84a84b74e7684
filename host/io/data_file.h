// Files of either form: which form some data is, a reader or writer for it, and the save and
// load of one plug-in instance through its instance table, as the host does them.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "host/io/block_io.h"
#include "hostapi/lwhandler.h"

namespace quarn::host::io {

// A reader of whichever form the data is; throws FormatError for data of neither form.
std::unique_ptr<BlockReader> openReader(std::span<const std::uint8_t> data);
std::unique_ptr<BlockWriter> makeWriter(Form form);

// The bytes of a regular file; throws std::runtime_error ("'FILE': why") when it cannot be
// read or is no regular file (a folder, a pipe, a device).
Bytes readFile(const std::string& path);

// The instance's save callback into a new file of that form. error receives the callback's
// error text (empty for none).
Bytes saveInstance(const LWInstanceFuncs& funcs, LWInstance instance, Form form,
                   std::string* error = nullptr);
// The instance's load callback over the file; answers its error text. Throws FormatError for
// data of neither form, before the instance sees any of it.
LWError loadInstance(const LWInstanceFuncs& funcs, LWInstance instance,
                     std::span<const std::uint8_t> data);

} // namespace quarn::host::io
