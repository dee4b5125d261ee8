// ParseDecimal and FormatSignificant held against strtod and printf, allowing
// exactly the documented differences; shared by the unit test and the fuzzers.
#ifndef QUELBOR_TESTS_DECIMALREFERENCE_H
#define QUELBOR_TESTS_DECIMALREFERENCE_H

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "decimaltext.h"
#include "doublebits.h"

namespace quelbor::reference {

constexpr double kLargest = std::numeric_limits<double>::max();
constexpr double kSmallestSubnormal = 0x1p-1074;

using quelbor_test::Bits;

inline std::string Hex(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%a", value);
  return text;
}

// Distance in units in the last place between two doubles of the same sign.
inline std::uint64_t UlpDistance(double a, double b) {
  const std::uint64_t x = Bits(a) & ~(std::uint64_t{1} << 63);
  const std::uint64_t y = Bits(b) & ~(std::uint64_t{1} << 63);
  return x > y ? x - y : y - x;
}

struct Parsed {
  double value;
  bool rangeError;
};

inline Parsed Parse(const char* text) {
  errno = 0;
  const double value = ParseDecimal(text);
  return {value, errno == ERANGE};
}

inline std::string Format(double value, int digits) {
  char text[64];
  FormatSignificant(value, digits, text);
  return text;
}

// --- ParseDecimal against strtod ---------------------------------------------

// The text with every significant digit after the 18th replaced by "0": what
// ParseDecimal reads of it. `nonzero` tells whether the mantissa has a nonzero digit.
inline std::string CutToEighteenDigits(const std::string& text, bool& nonzero) {
  std::string cut = text;
  std::size_t i = 0;
  while (i < cut.size() && (cut[i] == ' ' || (cut[i] >= '\t' && cut[i] <= '\r'))) ++i;
  if (i < cut.size() && (cut[i] == '+' || cut[i] == '-')) ++i;
  int significant = 0;
  bool sawPoint = false;
  nonzero = false;
  for (; i < cut.size(); ++i) {
    const char c = cut[i];
    if (c == '.' && !sawPoint) {
      sawPoint = true;
    } else if (c >= '0' && c <= '9') {
      if (significant > 0 || c != '0') ++significant;
      nonzero = nonzero || c != '0';
      if (significant > 18) cut[i] = '0';
    } else {
      break;
    }
  }
  return cut;
}

// Empty when ParseDecimal reads `text` (up to its first NUL) as strtod does
// but for the documented differences; otherwise what differs.
inline std::string ParseDifference(std::string text) {
  text.resize(std::strlen(text.c_str()));
  const Parsed ours = Parse(text.c_str());
  const auto differs = [&](const std::string& what) { return Hex(ours.value) + ": " + what; };

  std::size_t start = text.find_first_not_of(" \t\n\v\f\r");
  if (start == std::string::npos) start = text.size();
  // Only 32767 characters after the white space are examined.
  if (text.size() - start > 32767) text.resize(start + 32767);
  const bool minus = text[start] == '-';
  const bool sign = minus || text[start] == '+';
  const std::size_t afterSign = start + (sign ? 1 : 0);
  const char first = text[afterSign];
  const double signedZero = minus ? -0.0 : 0.0;
  // Infinity and NaN: only INF and NAN, in capitals, only after a sign;
  // strtod takes any case, no sign and longer words.
  if (first != '\0' && std::strchr("iInN", first) != nullptr) {
    const std::string word = text.substr(afterSign, 3);
    if (ours.rangeError) return differs("a range error");
    if (sign && word == "INF") {
      if (ours.value != (minus ? -1 : 1) * std::numeric_limits<double>::infinity()) {
        return differs("not the infinity of \"" + word + "\"");
      }
    } else if (sign && word == "NAN") {
      if (!std::isnan(ours.value) || std::signbit(ours.value) != minus) return differs("not the NaN of the sign");
    } else if (Bits(ours.value) != Bits(signedZero)) {
      return differs("a letter without a sign and the word is no number");
    }
    return "";
  }
  // Hexadecimal: reading stops at the x.
  if (first == '0' && (text[afterSign + 1] == 'x' || text[afterSign + 1] == 'X')) {
    if (Bits(ours.value) != Bits(signedZero) || ours.rangeError) return differs("a hexadecimal form reads past the x");
    return "";
  }

  // More than 18 significant digits: the rest are cut.
  bool nonzero = false;
  const std::string cut = CutToEighteenDigits(text, nonzero);
  char* end = nullptr;
  errno = 0;
  const double reference = std::strtod(cut.c_str(), &end);
  if (end == cut.c_str()) {
    // No number: zero with the sign read, where strtod says +0 after a lone "-".
    if (Bits(ours.value) != Bits(signedZero) || ours.rangeError) return differs("no number, yet not the signed zero");
    return "";
  }
  // Beyond the extended range strtold gives 0 or infinity, which still sorts
  // the text into the right class below.
  const long double exact = std::strtold(cut.c_str(), nullptr);
  if (!nonzero) {
    if (Bits(ours.value) != Bits(reference) || ours.rangeError) return differs("zero digits, yet not strtod's zero");
    return "";
  }
  if (std::signbit(ours.value) != std::signbit(reference)) return differs("the sign differs from strtod's");
  const long double magnitude = std::fabs(exact);
  if (magnitude >= 0x1p1023L) {
    // From 2^1023 up: cut toward zero, the largest double at most.
    if (!std::isfinite(ours.value)) return differs("not finite");
    if (std::fabs(ours.value) > std::fabs(reference)) return differs("above strtod's " + Hex(reference));
    if (std::isfinite(reference) ? UlpDistance(ours.value, reference) > 1 : std::fabs(ours.value) != kLargest) {
      return differs("more than one unit below strtod's " + Hex(reference));
    }
    // The extended scaling may round across 2^1024 itself; stay clear of it.
    if (std::fabs(magnitude / 0x1p1024L - 1) > 0x1p-60L && ours.rangeError != (magnitude >= 0x1p1024L)) {
      return differs(ours.rangeError ? "a range error below 2^1024" : "no range error from 2^1024 up");
    }
    return "";
  }
  if (magnitude < 0x1p-1074L) {
    // Below the smallest subnormal: zero and a range error, where strtod may
    // round up to 2^-1074.
    if (ours.value != 0 && std::fabs(ours.value) != kSmallestSubnormal) return differs("below 2^-1074, yet not 0");
    if (std::fabs(magnitude / 0x1p-1074L - 1) > 0x1p-60L && (ours.value != 0 || !ours.rangeError)) {
      return differs("below 2^-1074, yet not zero with a range error");
    }
    return "";
  }
  // Ordinary decimals, subnormal ones included: within one unit in the last
  // place, and no range error.
  if (UlpDistance(ours.value, reference) > 1) return differs("more than one unit from strtod's " + Hex(reference));
  if (std::fabs(magnitude / 0x1p-1074L - 1) > 0x1p-60L && ours.rangeError) return differs("a range error");
  return "";
}

// Empty when the first `length` characters of `text`, handed over with their
// length in a buffer of exactly that size (a read beyond it is a fault the
// sanitizers catch), read as they read with a NUL after them.
inline std::string LengthDifference(const std::string& text, std::size_t length) {
  const std::string prefix = text.substr(0, length);
  const Parsed terminated = Parse(prefix.c_str());
  const std::unique_ptr<char[]> exact(new char[length]);
  std::memcpy(exact.get(), text.data(), length);
  errno = 0;
  const double value = ParseDecimal(exact.get(), length);
  const bool rangeError = errno == ERANGE;
  if (Bits(value) == Bits(terminated.value) && rangeError == terminated.rangeError) return "";
  return "the first " + std::to_string(length) + " characters read as " + Hex(value) + (rangeError ? " (range error)" : "") +
         ", with a NUL as " + Hex(terminated.value) + (terminated.rangeError ? " (range error)" : "");
}

// --- FormatSignificant against printf ---------------------------------------------

// A text of at most 18 significant digits as digits * 10^exponent, padded to
// `digits` digits.
struct DecimalDigits {
  std::uint64_t digits;
  int exponent;
};

inline DecimalDigits ReadDigits(const std::string& text, int count) {
  std::uint64_t value = 0;
  int seen = 0;
  int afterPoint = 0;
  bool point = false;
  std::size_t i = text[0] == '-' ? 1 : 0;
  for (; i < text.size() && text[i] != 'e'; ++i) {
    if (text[i] == '.') {
      point = true;
      continue;
    }
    if (point) ++afterPoint;
    if (seen == 0 && text[i] == '0') continue;
    value = 10 * value + static_cast<std::uint64_t>(text[i] - '0');
    ++seen;
  }
  int exponent = (i < text.size() ? std::atoi(text.c_str() + i + 1) : 0) - afterPoint;
  for (; seen < count; ++seen) {
    value *= 10;
    --exponent;
  }
  return {value, exponent};
}

// True when `ours` and `printf` are neighbouring `count`-digit decimals and
// the exact value of `value` lies within one and a half extended units of the
// scaled value of their midpoint: the most that a rounded power of ten, the
// scaling and the correction by 10 can move it, each by half a unit.
inline bool AtNearMidpoint(double value, int count, const std::string& ours, const std::string& printf) {
  DecimalDigits a = ReadDigits(ours, count);
  DecimalDigits b = ReadDigits(printf, count);
  // A carry to the next power of ten writes one place up: 1e+07 beside 9999999.
  if (a.exponent > b.exponent) a = {a.digits * 10, a.exponent - 1};
  if (b.exponent > a.exponent) b = {b.digits * 10, b.exponent - 1};
  if (a.exponent != b.exponent) return false;
  const std::uint64_t low = a.digits < b.digits ? a.digits : b.digits;
  if ((a.digits > b.digits ? a.digits - b.digits : b.digits - a.digits) != 1) return false;
  // 41 exact digits are far finer than an extended unit of an 18-digit scaled value.
  char exact[64];
  std::snprintf(exact, sizeof exact, "%.40e", std::fabs(value));
  std::string mantissa = std::string(1, exact[0]) + std::string(exact + 2, 40);
  const int exponent10 = std::atoi(std::strchr(exact, 'e') + 1);
  const int wholeDigits = exponent10 - a.exponent + 1;
  if (wholeDigits < 1 || wholeDigits > 19) return false;
  const std::uint64_t whole = std::strtoull(mantissa.substr(0, static_cast<std::size_t>(wholeDigits)).c_str(), nullptr, 10);
  if (whole != low) return false;
  const long double fraction =
      std::strtold(("0." + mantissa.substr(static_cast<std::size_t>(wholeDigits))).c_str(), nullptr);
  const long double scaled = static_cast<long double>(low) + 0.5L;
  return std::fabs(fraction - 0.5L) <= 0x1.8p-63L * scaled;
}

// Empty when FormatSignificant writes `value` with `digits` digits as printf's
// %.*g does but for the documented differences; otherwise what differs.
inline std::string FormatDifference(double value, int digits) {
  const int inEffect = digits < 1 ? 1 : digits > 40 ? 40 : digits;
  const std::string ours = Format(value, digits);
  const auto differs = [&](const std::string& what) {
    return Hex(value) + " with " + std::to_string(digits) + " digits: " + ours + ", " + what;
  };
  if (ours.size() > static_cast<std::size_t>(inEffect) + 7) return differs("longer than digits + 7");
  if (std::isnan(value) || std::isinf(value)) {
    const std::string expected = std::string(std::signbit(value) ? "-" : "+") + (std::isnan(value) ? "NAN" : "INF");
    return ours == expected ? "" : differs("not " + expected);
  }
  if (value == 0) return ours == "0" ? "" : differs("zero of either sign is 0");
  if (inEffect > 18) {
    // Digits after the 18th are 0: the same decimal as with 18 digits.
    const std::string eighteen = Format(value, 18);
    if (std::strtod(ours.c_str(), nullptr) != std::strtod(eighteen.c_str(), nullptr)) {
      return differs("not the value of 18 digits, " + eighteen);
    }
    return "";
  }
  char reference[400];
  std::snprintf(reference, sizeof reference, "%.*g", inEffect, value);
  if (ours == reference || AtNearMidpoint(value, inEffect, ours, reference)) return "";
  return differs(std::string("printf ") + reference);
}

// --- Round trips -----------------------------------------------------------------

// Empty when finite `value` written with 17 or more digits reads back within one
// unit with its sign and no range error. Zero is written "0" whatever its
// sign, and the texts of 2^-1074 itself lie just below it and read back, as
// documented, as zero with a range error.
inline std::string RoundTripDifference(double value, int digits) {
  const std::string text = Format(value, digits);
  const Parsed back = Parse(text.c_str());
  const auto differs = [&](const std::string& what) { return Hex(value) + " -> " + text + " -> " + Hex(back.value) + ": " + what; };
  if (std::fabs(value) == kSmallestSubnormal && back.value == 0 && back.rangeError) return "";
  if (value == 0) return Bits(back.value) == 0 && !back.rangeError ? "" : differs("zero does not read back as +0");
  if (std::signbit(back.value) != std::signbit(value)) return differs("the sign is lost");
  if (UlpDistance(back.value, value) > 1) return differs("more than one unit off");
  if (back.rangeError) return differs("a range error");
  return "";
}

}  // namespace quelbor::reference

#endif
