// What quarnhost says when a command fails: the line on standard error as ever, kept too, so
// that with --json a failing command still prints one JSON object on standard output (what
// went wrong, the file and line where there is one, the exit status) for a script to read.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace quarn::tool {

// Writes the line (printf's format, its line end optional) on standard error and keeps it for
// the JSON answer.
void sayError(const char* format, ...);

// Prints a command's JSON answer on standard output; a failure then prints no other.
void printJson(const nlohmann::ordered_json& document);

// Notes that a command printed its JSON answer itself.
void noteJsonPrinted();

// The JSON answer of a command that ends with status and printed none: the lines said, the
// first as "error" without the program's name, and "file" and "line" where it names them.
nlohmann::ordered_json failureJson(const std::string& verb, int status);

// With --json, the answer of a failing command that printed none, on standard output.
void finishJson(const std::string& verb, int status);

} // namespace quarn::tool
