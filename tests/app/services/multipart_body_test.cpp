/*
 * Builds one form from a JSON part and a file part whose bytes hold the boundary in force when the
 * file is added, then checks the headers, delimiters and payloads of the result.
 */
#include "services/multipart_body.h"

#include <gtest/gtest.h>

namespace {

TEST(MultipartBody, PartsTravelWholeAndNoContentEndsAPartEarly) {
  MultipartBody body("related");
  body.addField("metadata", R"({"name":"zelkbooks_backup.db"})", "application/json; charset=UTF-8");
  // A file whose bytes hold the current boundary forces a new one.
  const QByteArray tricky = "--" + body.boundary() + "\r\nnot a part";
  body.addFile("file", QStringLiteral("we\"ird\r\n.db"), "application/x-sqlite3", tricky);
  const QByteArray text = body.body();
  const QByteArray boundary = body.boundary();

  EXPECT_EQ(body.contentType(), "multipart/related; boundary=" + boundary);
  EXPECT_FALSE(tricky.contains(boundary));
  // One opening delimiter per part makes two. The closing one goes on with two dashes instead of a
  // line break, and the delimiter inside tricky uses the old boundary, so neither is counted.
  EXPECT_EQ(text.count("--" + boundary + "\r\n"), 2);
  EXPECT_TRUE(text.endsWith("\r\n--" + boundary + "--\r\n"));
  EXPECT_TRUE(text.contains("Content-Disposition: form-data; name=\"metadata\"\r\nContent-Type: application/json; "
                            "charset=UTF-8\r\n\r\n{\"name\":\"zelkbooks_backup.db\"}\r\n"));
  EXPECT_TRUE(text.contains("filename=\"we_ird__.db\"\r\nContent-Type: application/x-sqlite3\r\n\r\n" + tricky + "\r\n"));
}

}  // namespace
