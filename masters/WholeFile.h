// Files the user keeps (the counts file, an export), written whole or not at all.
#pragma once

#include <string>

namespace wholefile {

// Writes text into a scratch file beside the file and puts it in the file's place only once it
// is complete, so a failure on the way leaves the old file as it was. Where path is a symbolic
// link, the file it leads to takes the new content and the link stays; a file that exists
// keeps its permissions. The scratch file is named after the file and this process
// ("CommandStats.txt.quarn-new-1234"); one that a process left behind when it ended on the way is
// removed by the next write. Text mode: line ends are the platform's. Answers false when
// nothing was replaced.
bool replace(const std::string& path, const std::string& text);

} // namespace wholefile
