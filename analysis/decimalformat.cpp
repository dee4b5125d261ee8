// FormatSignificant: a double scaled once by an extended power of ten, rounded
// once to whole digits, and written in the form of printf's %g.
#include "decimaltext.h"

#include <cassert>
#include <cstdint>
#include <cstring>

#include "decimalscan.h"
#include "powersoften.h"
#include "softextended.h"

namespace {

namespace soft = quelbor::softextended;
using quelbor::kIntegerPowersOfTen;
using soft::Unpacked;

// Digits after the 18th are always "0": the scaled value's whole part stays
// below 10^18 < 2^60, inside one word. At most 40 digits are written.
constexpr int kComputedDigits = quelbor::kKeptDigits;
constexpr int kMaxDigits = 40;

// s times and divided by 10^k, 0 <= k <= 4932, by the software type's
// finite steps, which round exactly as the x87 does, in integers alone. The
// x87 build takes them too: its 10-byte loads and stores cost more than the
// integer multiplication (BM_Format7_FormatSignificant, 400 to 265 ns for 24 values).
Unpacked Times(Unpacked s, int k) noexcept {
  assert(k >= 0 && k <= quelbor::kLastPowerOfTen);
  return soft::UnpackNormal(soft::MultiplyFinite(s, soft::UnpackNormal(quelbor::kPowersOfTen[k])));
}
Unpacked DividedBy(Unpacked s, int k) noexcept {
  assert(k >= 0 && k <= quelbor::kLastPowerOfTen);
  return soft::UnpackNormal(soft::DivideFinite(s, soft::UnpackNormal(quelbor::kPowersOfTen[k])));
}

// s / 10 as the extended division rounds it, in integers: the significand
// moved 3 or 4 places up, so that the quotient has bit 63 set, divided by
// 10 as (sig / 5) and (sig % 5) moved one place less. The moved significand
// is even, so no remainder is a tie, and the quotient stays below 2^64.
// DividedBy(s, 1) first computes the divisor's reciprocal, where few values
// come (BM_Format7_FormatSignificant, 293 to 278 ns for 24 values).
Unpacked DividedByTen(Unpacked s) noexcept {
  const int up = s.significand >= std::uint64_t{10} << 60 ? 3 : 4;
  const std::uint64_t fifth = s.significand / 5;
  const auto rest = static_cast<std::uint32_t>(s.significand - 5 * fifth) << (up - 1);  // below 40
  const std::uint64_t quotient = (fifth << (up - 1)) + rest / 5 + (rest % 5 >= 3 ? 1 : 0);
  return {quotient, s.exponent - up, false};
}

// s >= 10^k for a normal s: by exponent, then by significand.
bool AtLeastPowerOfTen(Unpacked s, int k) noexcept {
  const quelbor::ExtendedBits power = quelbor::kPowersOfTen[k];
  if (s.exponent != soft::Exponent(power)) return s.exponent > soft::Exponent(power);
  return s.significand >= power.significand;
}

// The fixed-point number `fixed` with `point` bits after the point, rounded
// to a whole number, ties to even; both roundings below take it.
std::uint64_t RoundedAtPoint(std::uint64_t fixed, int point) noexcept {
  assert(point >= 4 && point <= 63);
  return soft::RoundHalfEven(fixed >> point, fixed << (64 - point));
}

// |x| times 10^scale rounded to a whole number once, straight from the upper
// word of the exact product, for 3 to 8 digits and scale >= 0; 0 where that
// may differ from rounding the extended product, or where the estimate of E
// was off. The product's rounding to 64 bits moves it by half a unit of
// that word at most, and the word is the product less under one unit, so the
// two roundings can differ only where the bits below the point are a half
// or one unit short of it; up to 8 digits the point stays inside the word,
// 33 to 60 bits up. Most values take it and skip the full steps, whose
// branches mispredict (BM_Format7_FormatSignificant, 261 to 210 ns for 24
// values; quelbor-calc --csv --jobs 1, 252 to 244 ns a row, 3 %).
std::uint64_t RoundedOnceFromExactProduct(Unpacked magnitude, int scale, int kept) noexcept {
  if (kept < 3 || kept > 8 || scale < 0) return 0;
  const quelbor::ExtendedBits power = quelbor::kPowersOfTen[scale];
  std::uint64_t high, low;
  soft::MultiplyFull(magnitude.significand, power.significand, high, low);
  const int point = 2 * soft::kBias + 62 - magnitude.exponent - soft::Exponent(power);
  const std::uint64_t whole = high >> point;
  const std::uint64_t below = high << (64 - point);
  // below + unit - half is 0 or one unit for the two near the half, and beyond one unit for every other.
  const std::uint64_t unit = std::uint64_t{1} << (64 - point);
  if (whole < kIntegerPowersOfTen[kept - 1] || whole >= kIntegerPowersOfTen[kept]) return 0;
  if (below + unit - soft::kIntegerBit <= unit) return 0;
  return RoundedAtPoint(high, point);
}

constexpr std::uint64_t kEightZeros = 0x3030303030303030u;  // "00000000"

constexpr char kDigitPairs[] =
    "00010203040506070809"
    "10111213141516171819"
    "20212223242526272829"
    "30313233343536373839"
    "40414243444546474849"
    "50515253545556575859"
    "60616263646566676869"
    "70717273747576777879"
    "80818283848586878889"
    "90919293949596979899";

// The 8 digits of n < 10^8, leading zeros included, as one word: the first
// digit in the lowest byte, so that the forms' copies read back one store;
// read across four 2-byte stores, each waited for them to be written.
// Tried n / 10^6 in fixed point, a pair from each multiplication of its
// fraction by 100: no gain without forcing 100 into a register.
std::uint64_t EightDigits(std::uint64_t n) noexcept {
  assert(n < 100000000);
  auto pair = [](std::uint32_t twoDigits) {
    std::uint16_t text;
    std::memcpy(&text, kDigitPairs + 2 * twoDigits, 2);
    return static_cast<std::uint64_t>(text);
  };
  const auto high = static_cast<std::uint32_t>(n) / 10000;
  const auto low = static_cast<std::uint32_t>(n) % 10000;
  return pair(high / 100) | pair(high % 100) << 16 | pair(low / 100) << 32 | pair(low % 100) << 48;
}

// Characters up to the last that is not "0" in 8 digits, 0 when all are "0":
// a digit minus "0" is a zero byte just when the digit is "0".
int ShownOfEight(std::uint64_t digits) noexcept {
  const std::uint64_t values = digits - kEightZeros;  // each byte 0 to 9, no borrow
  return values == 0 ? 0 : (63 - soft::LeadingZeros(values)) / 8 + 1;
}

// The `count` digits of n, 10^(count-1) <= n < 10^count, from `out` on, in
// whole words, "0" after them to the next whole word; returns how many are
// shown once trailing zeros go.
int WriteDigits(std::uint64_t n, int count, char* out) noexcept {
  assert(count >= 1 && count <= kComputedDigits);
  assert(n >= kIntegerPowersOfTen[count - 1] && n < kIntegerPowersOfTen[count]);
  if (count <= 8) {
    const std::uint64_t eight = EightDigits(n * kIntegerPowersOfTen[8 - count]);
    std::memcpy(out, &eight, sizeof eight);
    return ShownOfEight(eight);
  }
  // Beyond 8, n moved up to 16 or 24 places, the last 2 digits of 17 or 18
  // in a word of their own.
  std::uint64_t words[3] = {0, 0, kEightZeros};
  if (count <= 16) {
    const std::uint64_t sixteen = n * kIntegerPowersOfTen[16 - count];
    words[0] = EightDigits(sixteen / 100000000);
    words[1] = EightDigits(sixteen % 100000000);
  } else {
    const std::uint64_t eighteen = n * kIntegerPowersOfTen[18 - count];
    words[0] = EightDigits(eighteen / 10000000000);
    words[1] = EightDigits(eighteen / 100 % 100000000);
    words[2] = EightDigits(eighteen % 100 * 1000000);
  }
  std::memcpy(out, words, sizeof words);
  int last = 2;
  while (words[last] == kEightZeros) --last;
  return 8 * last + ShownOfEight(words[last]);
}

// "e", the sign and at least two digits: 1e+100, 1.5e-07.
char* WriteExponent(int exponent, char* out) noexcept {
  *out++ = 'e';
  *out++ = exponent < 0 ? '-' : '+';
  auto n = static_cast<unsigned>(exponent < 0 ? -exponent : exponent);
  if (n >= 100) {
    *out++ = static_cast<char>('0' + n / 100);
    n %= 100;
  }
  std::memcpy(out, kDigitPairs + 2 * n, 2);
  return out + 2;
}

}  // namespace

inline namespace QUELBOR_EXTENDED_NAMESPACE {

// Exponent form when the decimal exponent E (10^(E-1) <= |x| < 10^E after
// rounding) is below -3 or above the count of digits, plain form otherwise.
char* FormatSignificant(double value, int digits, char* out) noexcept {
  assert(out != nullptr);
  const int precision = digits < 1 ? 1 : digits > kMaxDigits ? kMaxDigits : digits;
  const int kept = precision < kComputedDigits ? precision : kComputedDigits;

  // 1. Decode; special values and zero, negative zero written "0".
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const bool negative = (bits >> 63) != 0;
  const int biasedExponent = static_cast<int>((bits >> 52) & 0x7ff);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (biasedExponent == 0x7ff) {
    std::memcpy(out, fraction != 0 ? (negative ? "-NAN" : "+NAN") : (negative ? "-INF" : "+INF"), 5);
    return out;
  }
  if (biasedExponent == 0 && fraction == 0) {
    std::memcpy(out, "0", 2);
    return out;
  }
  // |x| = significand * 2^(binaryExponent - 52), bit 52 set; a subnormal
  // is brought up to it in one shift.
  int binaryExponent = biasedExponent - 1023;
  std::uint64_t significand = fraction | (std::uint64_t{1} << 52);
  if (biasedExponent == 0) {
    const int up = soft::LeadingZeros(fraction) - 11;
    significand = fraction << up;
    binaryExponent = -1022 - up;
  }

  // 2. Estimate E from the binary exponent and the 7 bits after the leading
  // one, log10(2) ~ 19728 / 2^16; it is at most one too small or too large.
  const int leadingBits = static_cast<int>((significand >> 45) & 0x7f);
  const std::int32_t sum = 19728 * binaryExponent + 154 * leadingBits;
  // The ceiling of sum / 2^16; GCC and Clang shift negative numbers arithmetically.
  int decimalExponent = (sum + 65535) >> 16;

  // 3. Scale to `kept` digits before the point and round once, from the
  // exact product where that is safe; otherwise by the steps in full below.
  // 2^-1074 <= |x| < 2^1024 puts the power within 10^342, and s is a normal number.
  const Unpacked magnitude{significand << 11, binaryExponent + soft::kBias, false};
  const int scale = kept - decimalExponent;
  std::uint64_t rounded = RoundedOnceFromExactProduct(magnitude, scale, kept);
  if (rounded == 0) {
    Unpacked scaled = scale >= 0 ? Times(magnitude, scale) : DividedBy(magnitude, -scale);
    // 4. One correction when the estimate was off, judged before rounding,
    // on the extended value: 10^(kept-1) <= s < 10^kept afterwards.
    if (AtLeastPowerOfTen(scaled, kept)) {
      scaled = DividedByTen(scaled);
      ++decimalExponent;
    } else if (!AtLeastPowerOfTen(scaled, kept - 1)) {
      scaled = Times(scaled, 1);
      --decimalExponent;
    }
    assert(AtLeastPowerOfTen(scaled, kept - 1) && !AtLeastPowerOfTen(scaled, kept));
    // 1 <= s < 10^18 < 2^60: the point lies 4 to 63 bits up.
    rounded = RoundedAtPoint(scaled.significand, soft::kBias + 63 - scaled.exponent);
  }

  // 5. A carry to 10^kept becomes "1000..." one place up: 9999999.5 -> 1e+07.
  if (rounded == kIntegerPowersOfTen[kept]) {
    rounded = kIntegerPowersOfTen[kept - 1];
    ++decimalExponent;
  }

  // 6. The digits into a local text, "0" after the 18th, and how many are
  // shown once trailing zeros go; then each form copies what it shows.
  // Joining the form in 128-bit registers and storing it in whole words
  // bought 1.5 ns a value: dropped for clarity. Copies of a fixed size into
  // a second local text, then P + 8 bytes to `out` in words, cost more than
  // these copies of the shown lengths, which GCC writes inline: the words
  // read back wait for the smaller stores beneath them (210 to 273 ns).
  char digitText[kMaxDigits + 8];
  const int shown = WriteDigits(rounded, kept, digitText);
  if (precision > kept) std::memset(digitText + kept, '0', static_cast<std::size_t>(precision - kept));
  char* p = out;
  if (negative) *p++ = '-';
  if (decimalExponent < -3 || decimalExponent > precision) {
    // 0.00001234 -> 1.234e-05, 12345678 -> 1.234568e+07, 1e100 -> 1e+100.
    *p++ = digitText[0];
    if (shown > 1) {
      *p++ = '.';
      std::memcpy(p, digitText + 1, static_cast<std::size_t>(shown - 1));
      p += shown - 1;
    }
    p = WriteExponent(decimalExponent - 1, p);
  } else if (decimalExponent <= 0) {
    // 0.0004882812 -> "0." and -E zeros, at most 3, then the digits.
    const int lead = 2 - decimalExponent;
    std::memcpy(p, "0.000", static_cast<std::size_t>(lead));
    std::memcpy(p + lead, digitText, static_cast<std::size_t>(shown));
    p += lead + shown;
  } else {
    // 1234.5 -> 1234.5, 100 -> 100: E digits, then the point and the rest.
    // With 40 digits, 1e30 -> 1000000000000000020000000000000.
    const int whole = decimalExponent;
    std::memcpy(p, digitText, static_cast<std::size_t>(whole));
    p += whole;
    if (shown > whole) {
      *p++ = '.';
      std::memcpy(p, digitText + whole, static_cast<std::size_t>(shown - whole));
      p += shown - whole;
    }
  }
  *p = '\0';
  assert(p + 1 - out <= precision + 8);
  return out;
}

}  // namespace QUELBOR_EXTENDED_NAMESPACE
