// The host's readers and writers of nested blocks, one pair per file form. Load and save states
// (io_states.h) hand them to a module as the host's C tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "hostapi/lwio.h"

namespace quarn::host::io {

using Bytes = std::vector<std::uint8_t>;

enum class Form { Object = LW_IO_OBJECT, Scene = LW_IO_SCENE };

const char* formName(Form form);

// Data that is not a file of the form asked for; the message says what is wrong.
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A block as a reader entered it.
struct BlockInfo {
    LWID id = 0;      // 0 when the form does not carry it (a text token the host does not know)
    std::string name; // the token in text; empty in the object form
    bool leaf = true;
    std::size_t size = 0; // payload bytes (object form) or values (text form)
    // The block claims more than its enclosing block or the data holds (object form), or its
    // closing brace never comes (scene form).
    bool truncated = false;
    int line = 0; // where the block begins in a text file; 0 in the object form
};

// Reads never pass the end of the current block or of the data: a short count leaves the rest
// of the destination as it was. No input makes a reader throw or fault.
class BlockReader {
public:
    virtual ~BlockReader() = default;

    virtual Form form() const = 0;
    virtual int readI2(std::int16_t* values, int count) = 0;
    virtual int readI4(std::int32_t* values, int count) = 0;
    virtual int readU1(std::uint8_t* values, int count) = 0;
    virtual int readU4(std::uint32_t* values, int count) = 0;
    // Never delivers a value that is not finite: the read stops short before it.
    virtual int readF8(double* values, int count) = 0;
    // One string into at most max bytes, NUL-terminated; answers the bytes taken from the data.
    virtual int readStr(char* buffer, int max) = 0;
    // Enters the next block whose identifier is listed, passing over any other; 0 at the end.
    virtual LWID findBlock(const LWBlockIdent* ids) = 0;
    // Enters the next block whatever its identifier; none at the end of the enclosing block.
    virtual std::optional<BlockInfo> nextBlock() = 0;
    // Leaves the current block; at the top it does nothing.
    virtual void endBlock() = 0;
    virtual int depth() const = 0;
    // What the current block holds from the current position, as dump shows it.
    virtual std::string describeValues() const = 0;
    // After nextBlock found no more blocks: the bytes it passed over at the end of the
    // enclosing block, too few for a block header (a file cut inside a header).
    virtual std::size_t strayBytes() const { return 0; }
    // Damage the reader passed over where it stands rather than in a block (a string never
    // closed, a closing brace with no block open), one line each with where it stands.
    virtual std::vector<std::string> looseDamage() const { return {}; }
};

// Writers keep whatever they are given; misuse (an end without a begin) is ignored.
class BlockWriter {
public:
    virtual ~BlockWriter() = default;

    virtual Form form() const = 0;
    virtual void writeI2(const std::int16_t* values, int count) = 0;
    virtual void writeI4(const std::int32_t* values, int count) = 0;
    virtual void writeU1(const std::uint8_t* values, int count) = 0;
    virtual void writeU4(const std::uint32_t* values, int count) = 0;
    virtual void writeF8(const double* values, int count) = 0;
    // The text and its NUL; a null text writes an empty string.
    virtual void writeStr(const char* text) = 0;
    virtual void beginBlock(const LWBlockIdent& id, bool leaf) = 0;
    virtual void endBlock() = 0;
    virtual int depth() const = 0;
    // Closes the blocks still open and hands over the file.
    virtual Bytes finish() = 0;
};

} // namespace quarn::host::io
