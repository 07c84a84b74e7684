// Where the build put the module files, found from the test program's own place, so the same
// tests run natively and as Windows programs under Wine.
#pragma once

#include <string>
#include <vector>

namespace quarn::test {

std::string buildDirectory();
// A module file of this build by its base name ("QuarnTestModule").
std::string moduleFile(const std::string& baseName);
// The flavour modules this build makes.
std::vector<std::string> flavourModules();
std::string testModule();
std::string dataFile(const std::string& name);

} // namespace quarn::test
