#pragma once

// Compares a computed JSON view with a reviewed file under golden/. Setting
// ZELK_UPDATE_GOLDEN=1 rewrites the file instead, for review in the diff.

#include "models/row_map.h"
#include "support/test_env.h"

#include <QDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

inline void expectMatchesGolden(const RowMap& actual, const std::string& name) {
  const std::string path = std::string(ZELK_TEST_SOURCE_DIR) + "/golden/" + name;
  if (const char* update = std::getenv("ZELK_UPDATE_GOLDEN"); update && std::string(update) == "1") {
    std::ofstream(path) << actual.dump(2) << "\n";
    return;
  }
  std::ifstream in(path);
  ASSERT_TRUE(in.good()) << "missing golden file " << path;
  std::stringstream buffer;
  buffer << in.rdbuf();
  const RowMap expected = RowMap::parse(buffer.str());
  if (expected != actual) {
    const std::string out = zelk::test::outputDir().toStdString() + "/" + name;
    std::ofstream(out) << actual.dump(2) << "\n";
    ADD_FAILURE() << name << " differs from the golden file; actual written to " << out << "\n"
                  << "JSON patch from golden to actual:\n"
                  << RowMap::diff(expected, actual).dump(2);
  }
}
