/*
 * Checks how a phone number is masked, running one parameterized test per input text. The length
 * left after trimming decides how much stays readable: nothing up to four characters, two at each
 * end for five to eight, and four in front with two behind from nine on. Each case supplies both
 * the data and the name of its test.
 */
#include "core/utils/security_helper.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct MaskCase {
  const char* input;
  const char* expected;
};
// The listing of the cases names each by its value, the same on every run.
void PrintTo(const MaskCase& c, std::ostream* os) { *os << '"' << c.input << '"'; }

class MaskPhoneTest : public ::testing::TestWithParam<MaskCase> {};

TEST_P(MaskPhoneTest, MasksByLength) {
  const MaskCase& c = GetParam();
  EXPECT_EQ(SecurityHelper::maskPhone(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Lengths, MaskPhoneTest,
                         ::testing::Values(MaskCase{"", "****"},            //
                                           MaskCase{"1234", "****"},        //
                                           MaskCase{"12345", "12****45"},   //
                                           MaskCase{"12345678", "12****78"},  //
                                           MaskCase{"123456789", "1234****89"},  //
                                           MaskCase{"9876543210", "9876****10"},  //
                                           MaskCase{"  9876543210 ", "9876****10"},  //
                                           MaskCase{"+91 98765 43210", "+91 ****10"},  //
                                           MaskCase{"   ", "****"}),
                         // Named by the input: a space is "_", a plus "Plus".
                         [](const ::testing::TestParamInfo<MaskCase>& info) {
                           // Test names may hold only letters, digits and underscores and must not
                           // repeat. Outer spaces therefore stay visible: "  9876543210 " becomes
                           // Input__9876543210_, distinct from the same number without them.
                           std::string name = "Input";
                           for (const char* c = info.param.input; *c; ++c)
                             name += *c == ' ' ? std::string("_") : *c == '+' ? std::string("Plus") : std::string(1, *c);
                           // The bare prefix is left only when the loop added nothing, which is
                           // the empty input.
                           return name == "Input" ? std::string("Empty") : name;
                         });

}  // namespace
