#pragma once

#include "core/database/db_helper.h"
#include "services/google_drive_service.h"
#include "services/http_client.h"
#include "support/fake_google.h"

#include <memory>

namespace bench_books {

// The Drive service of the shared books against the tests' stand-in of Google on 127.0.0.1,
// signed in by an earlier run; the stand-in only counts the bytes it receives. Only programs
// that link the stand-in's TLS support include it.
struct DriveStandIn {
  zelk::test::FakeGoogle google{false};
  std::unique_ptr<zelk::HttpClient> http;
  std::unique_ptr<GoogleDriveService> drive;

  DriveStandIn() {
    if (!google.ok()) return;
    DBHelper& helper = DBHelper::instance();
    for (const auto& [key, value] : google.settings()) helper.setSetting(QString::fromStdString(key), value);
    helper.setSetting("gdrive_refresh_token", zelk::test::FakeGoogle::kRefreshToken);
    http = std::make_unique<zelk::HttpClient>(google.policy());
    GoogleDriveService::Sources sources;
    sources.http = http.get();
    drive = std::make_unique<GoogleDriveService>(sources);
  }
  bool ok() const { return drive != nullptr; }
};

}  // namespace bench_books
