#pragma once

#include <QString>

// A stored date text as screens and printed documents show it, "05/03/2024", whichever form
// it was stored in (decided by the books' flexible date reader); a text that names no day is
// shown as stored. Written beside the other date forms in date_format.cpp.
QString shownDate(const QString& stored);
