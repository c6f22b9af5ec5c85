#pragma once

#include "screens/sync_backup/backup_views.h"
#include "screens/sync_backup/sync_share_view.h"
#include "screens/sync_backup/team_user_editor_view.h"
