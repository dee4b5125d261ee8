// ParseDecimal and FormatSignificant: edge tables, then strtod and printf as references.
#include "decimaltext.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "decimalreference.h"
#include "powersoften.h"

namespace {

using namespace quelbor::reference;

const double kInfinity = std::numeric_limits<double>::infinity();

bool HasX87Extended() { return std::numeric_limits<long double>::digits == 64; }

// Seeded random cases per differential test; the long sweep is opt-in.
constexpr int kRandomRuns =
#ifdef QUELBOR_EXHAUSTIVE_TESTS
    10000000;
#else
    200000;
#endif

struct ParseCase {
  const char* text;
  double expected;  // compared bit for bit; a NaN only by its sign
  bool rangeError;
};

void ExpectParses(const ParseCase& c) {
  const std::string text = c.text;
  SCOPED_TRACE(text.size() <= 40 ? text : text.substr(0, 20) + "... (" + std::to_string(text.size()) + " characters)");
  const Parsed parsed = Parse(c.text);
  if (std::isnan(c.expected)) {
    EXPECT_TRUE(std::isnan(parsed.value)) << Hex(parsed.value);
    EXPECT_EQ(std::signbit(parsed.value), std::signbit(c.expected));
  } else {
    EXPECT_EQ(Bits(parsed.value), Bits(c.expected))
        << Hex(parsed.value) << " instead of " << Hex(c.expected);
  }
  EXPECT_EQ(parsed.rangeError, c.rangeError);
}

TEST(ParseDecimal, ReadsTheLeadingNumber) {
  const ParseCase cases[] = {
      {"12.5", 0x1.9p+3, false},
      {"  42", 42, false},
      {"\t7", 7, false},
      {"\n\v\f\r 8", 8, false},
      {"-3.25", -0x1.ap+1, false},
      {"+3.25", 0x1.ap+1, false},
      {".5", 0.5, false},
      {"5.", 5, false},
      {"00012", 12, false},
      {"0.1", 0x1.999999999999ap-4, false},
      {"999999999", 999999999, false},
      {"0000000000000000000000000.5", 0.5, false},  // leading zeros are not significant
      {"0.000123", 0x1.01f31f46ed246p-13, false},
      {"1E-3", 0x1.0624dd2f1a9fcp-10, false},
      {"1E+2", 100, false},
      {"1e0005", 100000, false},
      {"1.000000000000000111", 0x1p+0, false},  // the 19th digit is cut, so no round up
  };
  for (const ParseCase& c : cases) ExpectParses(c);
}

TEST(ParseDecimal, StopsWhereTheNumberEnds) {
  const ParseCase cases[] = {
      {"1,000", 1, false},      {"12abc", 12, false},   {"1 2", 1, false},
      {"1.5.3", 1.5, false},    {"2.5e2x", 250, false}, {"12e1.5", 120, false},
      {"1e", 1, false},         {"1e+", 1, false},      {"1E-", 1, false},
      {"0x1A", 0, false},       {"-0x1A", -0.0, false}, {"+INFINITY", kInfinity, false},
  };
  for (const ParseCase& c : cases) ExpectParses(c);
}

TEST(ParseDecimal, GivesSignedZeroWithoutANumber) {
  const ParseCase cases[] = {
      {"", 0.0, false},      {"   ", 0.0, false},   {"$5", 0.0, false},
      {"+-1", 0.0, false},   {".", 0.0, false},    {"-.", -0.0, false},
      {"-", -0.0, false},    {"-0", -0.0, false},  {".e5", 0.0, false},
      {"\x85" "5", 0.0, false},                    // codes from 128 up are never white space
      {"\xa0" "5", 0.0, false},
      {"INF", 0.0, false},   {"inf", 0.0, false},  {"+inf", 0.0, false},
      {"NAN", 0.0, false},   {"+NaN", 0.0, false}, {"-nan", -0.0, false},
      {"-IN", -0.0, false},  {"+INX", 0.0, false}, {"- 5", -0.0, false},
  };
  for (const ParseCase& c : cases) ExpectParses(c);
}

TEST(ParseDecimal, ReadsSpecialWordsAfterASign) {
  const ParseCase cases[] = {
      {"+INF", kInfinity, false},
      {"-INF", -kInfinity, false},
      {"+NAN", std::numeric_limits<double>::quiet_NaN(), false},
      {"-NAN", -std::numeric_limits<double>::quiet_NaN(), false},
  };
  for (const ParseCase& c : cases) ExpectParses(c);
}

TEST(ParseDecimal, ClampsAndFlagsRangeErrors) {
  const ParseCase cases[] = {
      {"0e99999", 0.0, false},  // all digits zero: no range error whatever the exponent
      {"-0e-99999", -0.0, false},
      {"1e308", 0x1.1ccf385ebc89fp+1023, false},  // cut toward zero, strtod rounds up
      {"1.7976931348623158e308", kLargest, false},  // above the largest double, below 2^1024
      {"1.797693134862316e308", kLargest, true},
      {"1e309", kLargest, true},
      {"-1e309", -kLargest, true},
      {"1e4932", kLargest, true},
      {"9e4932", kLargest, true},  // beyond the extended range, exponent within 4932
      {"1e4933", kLargest, true},
      {"1e40000", kLargest, true},
      {"-1e40000", -kLargest, true},
      {"1e-400", 0.0, true},
      {"-1e-400", -0.0, true},
      {"1e-4932", 0.0, true},
      {"1e-4933", 0.0, true},
      {"1e-99999", 0.0, true},
      {"5e-324", kSmallestSubnormal, false},
      {"3e-324", 0.0, true},  // below 2^-1074: zero, where strtod rounds up
      {"4.9406564584124654e-324", 0.0, true},  // 2^-1074 written with 17 digits lies just below it
      {"2.2250738585072009e-308", 0x0.fffffffffffffp-1022, false},  // subnormal, no range error
  };
  for (const ParseCase& c : cases) ExpectParses(c);
}

// Every host scales in the same 64-bit-significand steps, so every host lands there.
TEST(ParseDecimal, LandsOneUnitOffWhereExtendedScalingDoes) {
  ExpectParses({"6.845526", 0x1.b61d19157abb8p+2, false});
}

TEST(ParseDecimal, ScalesLongMantissasByTheirTrueMagnitude) {
  // Thousands of digits push the scale beyond 10^4932 while the written
  // exponent stays small; the value itself decides.
  const std::string ones = "1" + std::string(5000, '0');
  ExpectParses({ones.c_str(), kLargest, true});
  const std::string tiny = "0." + std::string(5000, '0') + "1";
  ExpectParses({tiny.c_str(), 0.0, true});
  const std::string lifted = "0." + std::string(4929, '0') + "1e4932";
  ExpectParses({lifted.c_str(), 100, false});
  const std::string lowered = "1" + std::string(4940, '0') + "e-4932";
  ExpectParses({lowered.c_str(), 1e8, false});
  // An exponent beyond 4932 is out of range even when the mantissa would
  // bring the value back.
  const std::string outOfRange = "0." + std::string(4999, '0') + "1e4990";
  ExpectParses({outOfRange.c_str(), kLargest, true});
}

TEST(ParseDecimal, ExaminesAtMost32767CharactersAfterWhiteSpace) {
  // "1." then zeros then an exponent: with one zero more its digit is the
  // 32768th character, so only "1e" is read; one place earlier, the
  // exponent loses its last digit only.
  const struct {
    std::string text;
    double value;
  } cases[] = {
      {"   1." + std::string(32763, '0') + "e5", 100000},
      {"   1." + std::string(32764, '0') + "e5", 1},
      {"1." + std::string(32760, '0') + "e15", 1e15},
      {"1." + std::string(32763, '0') + "e15", 10},
      {"0." + std::string(32764, '0') + "5", 0},
      {"-" + std::string(40000, '7'), -kLargest},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.size());
    EXPECT_EQ(ParseDecimal(c.text.c_str()), c.value);
  }
}

TEST(ParseDecimal, LeavesErrnoAloneWithoutARangeError) {
  errno = EDOM;
  EXPECT_EQ(ParseDecimal("12.5"), 12.5);
  EXPECT_EQ(ParseDecimal("abc"), 0.0);
  EXPECT_EQ(errno, EDOM);
}

// N * 10^k for |k| <= 27 is one extended operation by an exact power, then
// one rounding to double: the model the shortcuts for short decimals must
// match bit for bit, 6.845526 included.
TEST(ParseDecimal, RoundsLikeOneExtendedScalingThenNarrowing) {
  if (!HasX87Extended()) GTEST_SKIP() << "needs x87 long double";
  std::mt19937_64 random(2718);
  std::uniform_int_distribution<int> digitCount(1, 18);
  std::uniform_int_distribution<int> scale(-27, 27);
  std::uniform_int_distribution<int> shortScale(-3, -1);
  for (int run = 0; run < kRandomRuns; ++run) {
    std::uint64_t n = 0;
    for (int i = digitCount(random); i > 0; --i) n = 10 * n + random() % 10;
    if (n == 0) n = 1;
    const int k = run % 2 == 0 ? shortScale(random) : scale(random);
    // Half the texts carry an exponent, half are written out with a point.
    std::string text = std::to_string(n);
    if (run % 4 >= 2 || k > 0) {
      text += "e" + std::to_string(k);
    } else if (static_cast<int>(text.size()) <= -k) {
      text = "0." + std::string(static_cast<std::size_t>(-k) - text.size(), '0') + text;
    } else if (k < 0) {
      text.insert(text.size() - static_cast<std::size_t>(-k), ".");
    }
    const long double power = std::strtold(("1e" + std::to_string(k < 0 ? -k : k)).c_str(), nullptr);
    const long double exact = static_cast<long double>(n);
    volatile long double scaled = k < 0 ? exact / power : exact * power;
    const double expected = static_cast<double>(scaled);
    ASSERT_EQ(Bits(ParseDecimal(text.c_str())), Bits(expected)) << text << " gave " << Hex(ParseDecimal(text.c_str()))
                                                                << ", not " << Hex(expected);
  }
}

#ifdef QUELBOR_EXHAUSTIVE_TESTS
TEST(ParseDecimal, ShortDecimalsMatchTheExtendedModelForEverySevenDigitN) {
  if (!HasX87Extended()) GTEST_SKIP() << "needs x87 long double";
  for (int places = 1; places <= 3; ++places) {
    const long double power = places == 1 ? 10.0L : places == 2 ? 100.0L : 1000.0L;
    for (std::uint32_t n = 1; n < 10000000; ++n) {
      char text[16];
      std::snprintf(text, sizeof text, "%ue-%d", n, places);
      volatile long double scaled = static_cast<long double>(n) / power;
      ASSERT_EQ(Bits(ParseDecimal(text)), Bits(static_cast<double>(scaled))) << text;
    }
  }
}
#endif

TEST(PowersOfTen, AreCorrectlyRoundedExtendedValues) {
  if (!HasX87Extended()) GTEST_SKIP() << "needs x87 long double";
  for (int k = 0; k <= quelbor::kLastPowerOfTen; ++k) {
    const std::string text = "1e" + std::to_string(k);
    const long double expected = std::strtold(text.c_str(), nullptr);
    quelbor::ExtendedBits bits;
    std::memcpy(&bits.significand, &expected, sizeof bits.significand);
    std::memcpy(&bits.signExponent, reinterpret_cast<const unsigned char*>(&expected) + 8,
                sizeof bits.signExponent);
    ASSERT_EQ(quelbor::kPowersOfTen[k].significand, bits.significand) << text;
    ASSERT_EQ(quelbor::kPowersOfTen[k].signExponent, bits.signExponent) << text;
  }
}

// The exact powers come from doubles, the rest from the table's bits: the
// extended type must read back every entry unchanged either way.
TEST(PowersOfTen, ReadBackUnchangedAsExtendedValues) {
  for (int k = 0; k <= quelbor::kLastPowerOfTen; ++k) {
    const quelbor::ExtendedBits bits = quelbor::BitsOf(quelbor::PowerOfTen(k));
    ASSERT_EQ(bits.significand, quelbor::kPowersOfTen[k].significand) << k;
    ASSERT_EQ(bits.signExponent, quelbor::kPowersOfTen[k].signExponent) << k;
  }
}

// --- ParseDecimal against strtod ---------------------------------------------

// Checks one text against strtod, allowing only the documented differences.
void ExpectParseMatchesStrtod(const std::string& text) {
  EXPECT_EQ(ParseDifference(text), "") << "text \"" << text << "\"";
}

// Field-like texts: what a user types into a 9-character field, mistakes included.
std::string RandomFieldText(std::mt19937_64& random) {
  static const char kAlphabet[] = "0123456789012345678901234567890123456789....--++eeE  \t,$x";
  std::uniform_int_distribution<int> length(1, 9);
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 2);
  std::string text;
  for (int n = length(random); n > 0; --n) text += kAlphabet[pick(random)];
  return text;
}

// Wide-range texts: up to 25 digits, a point anywhere, exponents to +-5000.
std::string RandomWideText(std::mt19937_64& random) {
  std::uniform_int_distribution<int> digitCount(1, 25);
  std::uniform_int_distribution<int> digit(0, 9);
  std::uniform_int_distribution<int> coin(0, 3);
  std::string text = coin(random) == 0 ? "-" : "";
  const int count = digitCount(random);
  std::uniform_int_distribution<int> pointAt(0, count);
  const int point = coin(random) == 0 ? -1 : pointAt(random);
  for (int i = 0; i < count; ++i) {
    if (i == point) text += '.';
    text += static_cast<char>('0' + digit(random));
  }
  const int range = coin(random) == 0 ? 5000 : 340;
  std::uniform_int_distribution<int> exponent(-range, range);
  text += 'e' + std::to_string(exponent(random));
  return text;
}

// Any double, uniform over the bit patterns: NaNs and infinities included.
double RandomBits(std::mt19937_64& random) {
  return quelbor_test::FromBits(random());
}

double RandomFinite(std::mt19937_64& random) {
  double value;
  do value = RandomBits(random);
  while (!std::isfinite(value));
  return value;
}

// 17 digits of a random double, any exponent.
std::string RandomDoubleText(std::mt19937_64& random) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", RandomFinite(random));
  return text;
}

TEST(ParseDecimal, MatchesStrtodOnRandomFieldTexts) {
  std::mt19937_64 random(20240601);
  for (int run = 0; run < kRandomRuns; ++run) {
    ExpectParseMatchesStrtod(RandomFieldText(random));
    if (HasFailure()) return;
  }
}

TEST(ParseDecimal, MatchesStrtodOnRandomWideRangeTexts) {
  std::mt19937_64 random(7319);
  for (int run = 0; run < kRandomRuns; ++run) {
    ExpectParseMatchesStrtod(RandomWideText(random));
    ExpectParseMatchesStrtod(RandomDoubleText(random));
    if (HasFailure()) return;
  }
}

// Every cut of a text, from none of it to all, as the batch hands its cells over.
void ExpectEveryCutReadsAsTerminated(const std::string& text) {
  for (std::size_t length = 0; length <= text.size(); ++length) {
    ASSERT_EQ(LengthDifference(text, length), "") << "text \"" << text.substr(0, 60) << "\"";
  }
}

TEST(ParseDecimal, ReadsAGivenLengthAsTheTextEndingThere) {
  const std::string cases[] = {
      "1398.43", "  -12.5e-3x", "+INF", "-NAN", "+IN", "1e", "1e+", "00012", ".5", "5.", "1.5.3",
      std::string("12\0" "34", 5), "123456789012345678901234", "0.000000000000000000000123",
      "1e4933", "1e-4933", "1" + std::string(5000, '0'),
      // The 32767 characters after white space, the exponent's last digit at the edge.
      "   1." + std::string(32763, '0') + "e5", "-" + std::string(40000, '7'),
  };
  for (const std::string& text : cases) {
    if (text.size() > 100) {
      // A few cuts around the end and the limit, not every one.
      for (std::size_t length : {text.size(), text.size() - 1, std::size_t{32766}, std::size_t{32768}, std::size_t{32769}}) {
        if (length <= text.size()) {
          ASSERT_EQ(LengthDifference(text, length), "") << length;
        }
      }
    } else {
      ExpectEveryCutReadsAsTerminated(text);
    }
  }
}

// Every character before a digit, so that exactly strtod's six count as white space.
TEST(ParseDecimal, SkipsWhatStrtodSkipsBeforeANumber) {
  for (int code = 1; code < 256; ++code) {
    const std::string text = {static_cast<char>(code), '5'};
    ExpectParseMatchesStrtod(text);
    ExpectEveryCutReadsAsTerminated(text);
  }
}

TEST(ParseDecimal, ReadsAGivenLengthAsTheTextEndingThereOnRandomTexts) {
  std::mt19937_64 random(4711);
  for (int run = 0; run < kRandomRuns / 10; ++run) {
    ExpectEveryCutReadsAsTerminated(RandomFieldText(random));
    ExpectEveryCutReadsAsTerminated(RandomWideText(random));
    if (HasFailure()) return;
  }
}

// --- FormatSignificant ----------------------------------------------------------

struct FormatCase {
  double value;
  const char* expected;
};

TEST(FormatSignificant, WritesSevenDigitsLikePercentG) {
  volatile double hundredPointOne = 100.1;
  const FormatCase cases[] = {
      {0.0, "0"},
      {-0.0, "0"},  // no sign on zero
      {0.5, "0.5"},
      {1, "1"},
      {10, "10"},
      {100, "100"},
      {0.01, "0.01"},
      {1234.5, "1234.5"},
      {536.82, "536.82"},
      {99999.99, "99999.99"},
      {123456.78, "123456.8"},
      {1234567, "1234567"},
      {1234567.89, "1234568"},
      {12345678, "1.234568e+07"},
      {0.0001, "0.0001"},
      {0.00001, "1e-05"},
      {0.00001234, "1.234e-05"},
      {1e100, "1e+100"},
      {-3.25, "-3.25"},
      {2.675, "2.675"},
      {1.0 / 3, "0.3333333"},
      {hundredPointOne + 200.2, "300.3"},  // a double just below 300.3
      {0.1 + 0.2, "0.3"},
      {kSmallestSubnormal, "4.940656e-324"},
      {kLargest, "1.797693e+308"},
      {-1.234567e-308, "-1.234567e-308"},  // 14 characters, the longest kind
      {-kLargest, "-1.797693e+308"},
      {1e-300, "1e-300"},
      {123456.7, "123456.7"},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(Hex(c.value));
    EXPECT_EQ(Format(c.value, 7), c.expected);
  }
}

TEST(FormatSignificant, RoundsTiesToEven) {
  const FormatCase cases[] = {
      {1234567.5, "1234568"},
      {1234568.5, "1234568"},
      {0x1p-11, "0.0004882812"},  // 0.00048828125 exactly
      {9999999.5, "1e+07"},       // the carry moves the exponent up
      {99999995, "1e+08"},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(Hex(c.value));
    EXPECT_EQ(Format(c.value, 7), c.expected);
  }
}

TEST(FormatSignificant, WritesSpecialValuesInCapitals) {
  volatile double zero = 0.0;
  const FormatCase cases[] = {
      {kInfinity, "+INF"},
      {-kInfinity, "-INF"},
      {std::numeric_limits<double>::quiet_NaN(), "+NAN"},
      {-std::numeric_limits<double>::quiet_NaN(), "-NAN"},
  };
  for (const FormatCase& c : cases) EXPECT_EQ(Format(c.value, 7), c.expected);
  // x86 arithmetic makes its default NaN with the sign bit set.
  const double defaultNaN = zero / zero;
  EXPECT_EQ(Format(defaultNaN, 7), std::signbit(defaultNaN) ? "-NAN" : "+NAN");
}

TEST(FormatSignificant, RoundsNearMidpointsOnTheExtendedValue) {
  EXPECT_EQ(Format(1.1374155e-09, 7), "1.137416e-09");  // printf: 1.137415e-09
}

TEST(FormatSignificant, TakesOtherCountsOfDigits) {
  const struct {
    double value;
    int digits;
    const char* expected;
  } cases[] = {
      {12345678, 1, "1e+07"},
      {123, 0, "1e+02"},  // 0 acts as 1
      {123, -5, "1e+02"},
      {0.5, 1, "0.5"},
      {9.5, 1, "1e+01"},
      {1.0 / 3, 20, "0.333333333333333315"},  // digits after the 18th are 0
      {1.0 / 3, 18, "0.333333333333333315"},
      {1.0 / 3, 17, "0.33333333333333331"},
      {1e30, 40, "1000000000000000020000000000000"},
      {1.0 / 3, 41, "0.333333333333333315"},  // above 40 acts as 40
      {-1.234567e-308, 40, "-1.23456699999999976e-308"},
      {123456789012345678.0, 18, "123456789012345680"},
      {123456789012345678.0, 17, "1.2345678901234568e+17"},
      {0.0001, 40, "0.000100000000000000005"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.digits) + " digits of " + Hex(c.value));
    EXPECT_EQ(Format(c.value, c.digits), c.expected);
  }
}

TEST(FormatSignificant, NeverWritesMoreThanDigitsPlusEightBytes) {
  auto check = [](double value, int digits) {
    const int inEffect = digits < 1 ? 1 : digits > 40 ? 40 : digits;
    char text[64];
    std::memset(text, '#', sizeof text);
    FormatSignificant(value, digits, text);
    const std::size_t limit = static_cast<std::size_t>(inEffect) + 8;
    ASSERT_LE(std::strlen(text), limit - 1) << text;
    for (std::size_t i = limit; i < sizeof text; ++i) ASSERT_EQ(text[i], '#') << text;
  };
  // The longest texts of each count: a sign, every digit shown with one
  // after the point (-1234567.9 with 8), and the exponent form's 3 digits.
  for (int digits = 1; digits <= 40; ++digits) {
    SCOPED_TRACE(digits);
    check(-1.2345678901234567 * std::pow(10.0, digits - 2), digits);
    check(-1.2345678901234567e-300, digits);
  }
  std::mt19937_64 random(99);
  for (int run = 0; run < 20000; ++run) check(RandomBits(random), run % 43 - 1);  // 1 to 40 in effect
}

// --- FormatSignificant against printf ---------------------------------------------

void ExpectFormatMatchesPrintf(double value, int digits) { EXPECT_EQ(FormatDifference(value, digits), ""); }

TEST(FormatSignificant, DifferenceCheckAllowsOnlyNearMidpoints) {
  EXPECT_TRUE(AtNearMidpoint(1.1374155e-09, 7, "1.137416e-09", "1.137415e-09"));
  EXPECT_TRUE(AtNearMidpoint(9999999.5, 7, "1e+07", "9999999"));
  EXPECT_FALSE(AtNearMidpoint(1.1374156e-09, 7, "1.137416e-09", "1.137415e-09"));
  EXPECT_FALSE(AtNearMidpoint(1.1374155e-09, 7, "1.137417e-09", "1.137415e-09"));
}

// Digit counts the differential covers: all compute every digit (up to 18).
constexpr int kCheckedCounts[] = {1, 2, 3, 6, 7, 10, 15, 17, 18};

TEST(FormatSignificant, MatchesPrintfOnRandomDoubles) {
  std::mt19937_64 random(424242);
  for (int run = 0; run < kRandomRuns; ++run) {
    const double value = RandomFinite(random);
    if (value == 0) continue;
    for (int digits : kCheckedCounts) ExpectFormatMatchesPrintf(value, digits);
    if (HasFailure()) return;
  }
}

TEST(FormatSignificant, MatchesPrintfOnAmounts) {
  std::mt19937_64 random(1234);
  std::uniform_int_distribution<std::int64_t> cents(-100000000000, 100000000000);
  for (int run = 0; run < kRandomRuns; ++run) {
    const double value = static_cast<double>(cents(random)) / 100;
    ExpectFormatMatchesPrintf(value, 7);
    ExpectFormatMatchesPrintf(value, 6);
    if (HasFailure()) return;
  }
}

// Doubles nearest the midpoint between two neighbouring decimals: where the
// extended rounding can differ from printf's exact one.
TEST(FormatSignificant, MatchesPrintfNearMidpoints) {
  std::mt19937_64 random(55);
  std::uniform_int_distribution<int> exponent(-320, 300);
  int differences = 0;
  for (int run = 0; run < kRandomRuns; ++run) {
    for (int digits : kCheckedCounts) {
      if (digits > 16) continue;  // a double cannot hold such a midpoint closely
      std::uniform_int_distribution<std::uint64_t> leading(
          std::uint64_t{1} << 0, 9);
      std::string text = std::to_string(leading(random));
      for (int i = 1; i < digits; ++i) text += static_cast<char>('0' + random() % 10);
      text += "5e" + std::to_string(exponent(random));
      const double value = std::strtod(text.c_str(), nullptr);
      if (!std::isnormal(value)) continue;
      const std::string ours = Format(value, digits);
      char reference[64];
      std::snprintf(reference, sizeof reference, "%.*g", digits, value);
      if (ours != reference) ++differences;
      ExpectFormatMatchesPrintf(value, digits);
    }
    if (HasFailure()) return;
  }
  RecordProperty("differences", differences);
}

// The digits and decimal exponent that the steps give when each is one x87
// operation: the estimate, one scaling by the correctly rounded power, at
// most one correction by 10, one rounding to an integer. FormatSignificant
// takes the same steps in integers, and must agree bit for bit, near
// midpoints too, where printf leaves either side open.
DecimalDigits ExtendedSteps(double value, int digits) {
  const int kept = digits < 18 ? digits : 18;
  int binaryExponent;
  const double fraction = std::frexp(std::fabs(value), &binaryExponent);  // [0.5, 1)
  const int leadingBits = static_cast<int>(std::ldexp(fraction, 8)) & 0x7f;
  const std::int32_t sum = 19728 * (binaryExponent - 1) + 154 * leadingBits;
  int exponent = static_cast<int>(std::ceil(sum / 65536.0));
  auto power = [](int k) { return std::strtold(("1e" + std::to_string(k)).c_str(), nullptr); };
  volatile long double scaled = kept >= exponent ? std::fabs(value) * power(kept - exponent)
                                                 : std::fabs(value) / power(exponent - kept);
  if (scaled >= power(kept)) {
    ++exponent;
    scaled = scaled / 10;
  } else if (scaled < power(kept - 1)) {
    --exponent;
    scaled = scaled * 10;
  }
  auto rounded = static_cast<std::uint64_t>(std::nearbyint(static_cast<long double>(scaled)));
  if (rounded == static_cast<std::uint64_t>(power(kept))) {
    rounded /= 10;
    ++exponent;
  }
  return {rounded, exponent - kept};
}

void ExpectExtendedSteps(double value, int digits) {
  const DecimalDigits expected = ExtendedSteps(value, digits);
  const std::string text = Format(value, digits);
  const DecimalDigits ours = ReadDigits(text, digits < 18 ? digits : 18);
  ASSERT_TRUE(ours.digits == expected.digits && ours.exponent == expected.exponent)
      << Hex(value) << " with " << digits << " digits: " << text << ", not " << expected.digits << "e" << expected.exponent;
}

TEST(FormatSignificant, ChoosesTheDigitsOfTheExtendedSteps) {
  if (!HasX87Extended()) GTEST_SKIP() << "needs x87 long double";
  std::mt19937_64 random(1618);
  std::uniform_int_distribution<int> exponent(-320, 300);
  std::uniform_int_distribution<std::int64_t> cents(1, 100000000000);
  for (int run = 0; run < kRandomRuns / 4; ++run) {
    const int digits = 1 + run % 18;
    // Any double; an amount; the double closest to a decimal midpoint and
    // one next to it, where the roundings decide; and one next to a power of
    // ten, where the estimate is off and the correction by 10 rounds again.
    ExpectExtendedSteps(RandomFinite(random), digits);
    ExpectExtendedSteps(static_cast<double>(cents(random)) / 100, digits);
    std::string midpoint = std::to_string(1 + random() % 9);
    for (int i = 1; i < digits; ++i) midpoint += static_cast<char>('0' + random() % 10);
    midpoint += "5e" + std::to_string(exponent(random));
    const double closestToMidpoint = std::strtod(midpoint.c_str(), nullptr);
    const double nearMidpoint = std::nextafter(closestToMidpoint, run % 3 == 0 ? 0.0 : kInfinity);
    if (std::isnormal(closestToMidpoint)) ExpectExtendedSteps(closestToMidpoint, digits);
    if (std::isnormal(nearMidpoint)) ExpectExtendedSteps(nearMidpoint, digits);
    const double nearPower = std::strtod(("1e" + std::to_string(exponent(random))).c_str(), nullptr);
    if (std::isnormal(nearPower)) {
      ExpectExtendedSteps(nearPower, digits);
      ExpectExtendedSteps(std::nextafter(nearPower, 0.0), digits);
      ExpectExtendedSteps(std::nextafter(nearPower, kInfinity), digits);
    }
    if (HasFailure()) return;
  }
}

// --- Round trips -----------------------------------------------------------------

TEST(DecimalText, SeventeenDigitsReadBackWithinOneUnit) {
  std::mt19937_64 random(8080);
  for (int run = 0; run < kRandomRuns; ++run) {
    const double value = RandomFinite(random);
    for (int digits : {17, 18}) ASSERT_EQ(RoundTripDifference(value, digits), "");
  }
}

TEST(DecimalText, FieldAmountsComeBackAsTyped) {
  std::mt19937_64 random(31337);
  std::uniform_int_distribution<int> cents(0, 999999);
  std::uniform_int_distribution<int> shape(0, 2);
  for (int run = 0; run < kRandomRuns; ++run) {
    char typed[16];
    const int amount = cents(random);
    switch (shape(random)) {
      case 0: std::snprintf(typed, sizeof typed, "%d", amount); break;
      case 1: std::snprintf(typed, sizeof typed, "%d.%02d", amount / 100, amount % 100); break;
      default: std::snprintf(typed, sizeof typed, "%d.%03d", amount / 1000, amount % 1000); break;
    }
    char expected[32];
    std::snprintf(expected, sizeof expected, "%.7g", std::strtod(typed, nullptr));
    ASSERT_EQ(Format(ParseDecimal(typed), 7), expected) << typed;
  }
}

}  // namespace
