#pragma once

#include <QString>

namespace zelk {

// The application's data folder: the folder that holds the application library, whatever the
// working directory is.
QString dataFolder();
// A file of the bundled assets ("images/x.png" -> <data>/assets/images/x.png).
QString assetPath(const QString& relative);

}  // namespace zelk
