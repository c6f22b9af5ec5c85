/*
 * Applies the same random inserts and erases to a document view and to a plain vector of pointers,
 * and demands the same order from both. The view's entries point into a vector of documents held
 * by the test, so addresses alone tell which document stands where.
 */
#include "models/document_view.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

std::vector<const Invoice*> shown(const DocumentView& view) {
  std::vector<const Invoice*> order;
  for (const Invoice& document : view) order.push_back(&document);
  return order;
}

// The view keeps room before its first entry and moves whichever end is nearer: whatever the
// places of the inserts and erases, it must list what a plain list would.
TEST(DocumentView, KeepsTheOrderOfAPlainListThroughInsertsAndErasesAnywhere) {
  // Must not grow after this point: the view and the plain list hold pointers into it.
  std::vector<Invoice> documents(600);
  struct Case {
    const char* name;
    int operations;
    int eraseOneIn;
    int frontOneIn;  // the share of inserts that go first, as new documents mostly do
  };
  const std::vector<Case> cases = {
      {"new documents first", 500, 0, 1},
      {"anywhere", 2000, 3, 0},
      {"mostly first, some erased", 2000, 4, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixed seed, set anew for each case, repeats the same operations on every run, so a
    // failure can be reproduced.
    std::mt19937 random(7);
    DocumentView view;
    std::vector<const Invoice*> plain;
    for (int i = 0; i < 40; ++i) {
      view.entries().push_back(&documents[i]);
      plain.push_back(&documents[i]);
    }
    for (int op = 0; op < c.operations; ++op) {
      // The test for zero comes first because a remainder by zero is undefined; zero here means
      // the case never erases.
      const bool erase = c.eraseOneIn > 0 && random() % c.eraseOneIn == 0 && !plain.empty();
      if (erase) {
        const size_t at = random() % plain.size();
        const auto next = view.entries().erase(view.entries().begin() + at);
        plain.erase(plain.begin() + static_cast<std::ptrdiff_t>(at));
        // The place is measured from a fresh begin(), since erasing may have moved the front.
        ASSERT_EQ(next - view.entries().begin(), static_cast<std::ptrdiff_t>(at));
      } else {
        // The + 1 lets an insert land behind the last entry. A frontOneIn of 1 always gives place
        // 0, because any number modulo 1 is 0.
        const size_t at = c.frontOneIn > 0 && random() % c.frontOneIn == 0 ? 0 : random() % (plain.size() + 1);
        const Invoice* document = &documents[random() % documents.size()];
        const auto placed = view.entries().insert(view.entries().begin() + at, document);
        plain.insert(plain.begin() + static_cast<std::ptrdiff_t>(at), document);
        ASSERT_EQ(*placed, document);
      }
      ASSERT_EQ(view.size(), plain.size());
    }
    EXPECT_EQ(shown(view), plain);
    if (!plain.empty()) {
      EXPECT_EQ(&view.front(), plain.front());
      EXPECT_EQ(&view.back(), plain.back());
      EXPECT_EQ(&view[plain.size() / 2], plain[plain.size() / 2]);
    }
    view.entries().clear();
    EXPECT_TRUE(view.empty());
    // A cleared view must take new entries again, with nothing left over from before.
    view.entries().push_back(&documents[0]);
    EXPECT_EQ(shown(view), std::vector<const Invoice*>{&documents[0]});
  }
}

}  // namespace
