#include "utilib/setting_numbers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace utilib {
namespace {

// A number with an exponent is read as written or refused; without one the field reads as the
// C library's atof and atoi always did.
TEST(SettingNumbers, RealsWithExponentsAreReadAsWrittenOrRefused) {
  struct Case {
    const char* text;
    std::optional<double> real;
    std::optional<std::int32_t> whole;
  } const cases[] = {
      {"1e+06", 1e6, 1000000},
      {"1E6", 1e6, 1000000},
      {"2.5e3", 2500, 2500},
      {" -4e2xyz", -400, -400},
      {"1e-3", 0.001, std::nullopt},  // no whole number
      {"1e10", 1e10, std::nullopt},   // beyond 32 bits
      {"1000", 1000, 1000},
      {"1000.7", 1000.7, 1000},  // as atoi reads it
      {"-5", -5, -5},
      {"12um", 12, 12},
      {"", 0, 0},
      {"abc", 0, 0},
      {"0x10", 0, 0},
      {"nan", 0, 0},
      {".5", 0.5, 0},
      {"99999999999", 99999999999.0, 2147483647},  // held to 32 bits as before
      {"1e", std::nullopt, std::nullopt},
      {"1e+", std::nullopt, std::nullopt},
      {"2.5E-x", std::nullopt, std::nullopt},
      {"1e999", std::nullopt, std::nullopt},
      {"-1e999", std::nullopt, std::nullopt},
      {"1e-999", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<double> real = ReadSettingReal(c.text);
    ASSERT_EQ(real.has_value(), c.real.has_value()) << c.text;
    if (real) EXPECT_DOUBLE_EQ(*real, *c.real) << c.text;
    EXPECT_EQ(ReadSettingWhole(c.text), c.whole) << c.text;
  }
}

TEST(SettingNumbers, RefusalsNameTheFieldAndGoWhenItReads) {
  RefusedFields refused;
  EXPECT_FALSE(refused.Any());
  EXPECT_EQ(refused.StopText(), "");
  EXPECT_EQ(refused.Whole("GDS Units per Phys Unit", "1e+06"), 1000000);
  EXPECT_FALSE(refused.Any());
  EXPECT_FALSE(refused.Whole("GDS Units per Phys Unit", "1e"));
  EXPECT_FALSE(refused.Real("Lambda Size in um", "1e999"));
  EXPECT_FALSE(refused.Whole("Other", "0.5e0"));
  EXPECT_TRUE(refused.Holds("Lambda Size in um"));
  EXPECT_EQ(refused.StopText(), "GDS Units per Phys Unit: \"1e\" is not a Number ... Can't Continue");
  // Read again with a number it takes, a field is refused no more; the next refused one is told.
  EXPECT_EQ(refused.Whole("GDS Units per Phys Unit", "2000"), 2000);
  EXPECT_EQ(refused.StopText(), "Lambda Size in um: \"1e999\" is out of Range ... Can't Continue");
  refused.Drop("Lambda Size in um");
  EXPECT_EQ(refused.StopText(), "Other: \"0.5e0\" is not a Whole Number ... Can't Continue");
  refused.Drop("Other");
  EXPECT_FALSE(refused.Any());
}

}  // namespace
}  // namespace utilib
