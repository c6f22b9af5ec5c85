#pragma once

#include <QString>
#include <functional>

namespace zelk::test {

// Every test runs with HOME and the XDG folders pointing into a fresh temporary folder
// that is removed when the test ends, so nothing ever touches the real Documents folder.
// These give the current test's folders.
QString homeDir();
QString documentsDir();
QString downloadsDir();
// A folder for files a test wants a person to look at (screenshots); kept after the run.
QString outputDir();

// Called after every test, before its home folder is removed (for example to close the
// shared database connection that points into that folder).
void addPerTestReset(std::function<void()> reset);

}  // namespace zelk::test
