#pragma once

namespace zelk {

// Closes the program's own windows as a click on their close buttons would: each asks its open
// editors first, and the first one that refuses keeps the program running. How the program ends
// for an installer that replaces it.
void closeTheProgramsWindows();

}  // namespace zelk
