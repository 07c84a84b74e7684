// The counts of Command Statistics and their file: one line per command, the count in decimal,
// a tab and the command's name, highest count first. Reading never fails: lines it cannot read
// are passed over.
#pragma once

#include <istream>
#include <map>
#include <string>
#include <string_view>

// The text without the leading and trailing characters that occur in characters; empty when
// nothing else is left.
std::string trimmed(const std::string& text, const char* characters);

namespace commandcounts {

// Command name to count, names compared byte by byte; found by a view of the name, so that a
// name already counted is found without making a string of it.
using Counts = std::map<std::string, int, std::less<>>;
// Count to name, ascending; equal counts in ascending name order.
using Sorted = std::multimap<int, std::string>;

// The name of the command a command line issues: the text up to its first space. A line
// break ends it too, so that every name stays on its own line of the counts file.
std::string_view commandName(const char* line);

// One more, but never past the largest int.
int incremented(int count);

// Counts the command of a command line once more; allocates only for a name not yet counted.
void countCommand(Counts& counts, const char* line);

// Adds the lines of a counts file to counts: a later line for a name replaces the earlier
// count, a count of 0 or an empty name is ignored, and a line whose count cannot be read as
// an int (no digits, or too large) is skipped; the reading goes on with the next line.
void readCounts(std::istream& in, Counts& counts);

Sorted sorted(const Counts& counts);

// The text of a counts file for the sorted counts: highest count first, among equal counts
// the names in descending byte order; each line ends in a line feed.
std::string fileText(const Sorted& sorted);

// The row of the list for one command: the count right-aligned in five places (wider counts
// in full), " - ", the name and a line feed.
std::string listLine(int count, const std::string& name);

} // namespace commandcounts
