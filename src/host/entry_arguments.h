#pragma once

#include <string>
#include <vector>

namespace zelk::host {

// The arguments after the program name as UTF-8; one that is not valid UTF-8 becomes an empty
// text at its place.
std::vector<std::string> collectEntryArguments(int argc, const char* const* argv);
bool isValidUtf8(const std::string& text);

}  // namespace zelk::host
