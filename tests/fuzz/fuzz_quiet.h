#pragma once

// The readers log what they refuse; a fuzz run would print that for every input.

#include <QtGlobal>

namespace zelk::fuzz {

inline void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}
inline void silenceLog() { qInstallMessageHandler(quiet); }

}  // namespace zelk::fuzz
