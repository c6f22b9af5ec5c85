#pragma once

#include "services/private_share_folder.h"

class QWidget;

namespace zelk {

// Tells in `where` what a share did (`message`): green when all of it happened, amber when the
// clipboard or the folder failed.
void showShareNotice(QWidget* where, const private_share_folder::Shared& shared, const QString& message);

}  // namespace zelk
