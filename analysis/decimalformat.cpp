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
// to a whole number, ties to even; both roundings below take it. Without a
// branch: whether the digits round up is as likely as not, and the branch
// of soft::RoundHalfEven mispredicted on half the values (quelbor-calc
// --csv --jobs 1 on one core, 4.5 % to 1.5 % above the formatter before
// the split; 255,000 to 80,000 mispredictions in 400,000 calls).
std::uint64_t RoundedAtPoint(std::uint64_t fixed, int point) noexcept {
  assert(point >= 4 && point <= 63);
  const std::uint64_t whole = fixed >> point;
  const std::uint64_t below = fixed << (64 - point);
  // Up from the half on (the top bit below the point), but back down at
  // the half itself with an even whole number.
  const std::uint64_t tieOnEven = below == soft::kIntegerBit ? ~whole & 1 : 0;
  return whole + (below >> 63) - tieOnEven;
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
  const std::uint64_t unit = std::uint64_t{1} << (64 - point);
  if (whole < kIntegerPowersOfTen[kept - 1] || whole >= kIntegerPowersOfTen[kept]) return 0;
  // The two named one by one: with the half ruled out, the rounding below
  // comes down to the top bit below the point (BM_Format7_FormatSignificant,
  // 230 to 214 ns for 24 values, against one test of below + unit - half).
  if (below == soft::kIntegerBit || below == soft::kIntegerBit - unit) return 0;
  return RoundedAtPoint(high, point);
}

// The scaled value rounded to whole digits by the steps in full, and how
// far the estimate of E moved.
struct Rounded {
  std::uint64_t digits;
  int exponentStep;
};
Rounded RoundedBySteps(Unpacked magnitude, int scale, int kept) noexcept {
  Unpacked scaled = scale >= 0 ? Times(magnitude, scale) : DividedBy(magnitude, -scale);
  // 4. One correction when the estimate was off, judged before rounding,
  // on the extended value: 10^(kept-1) <= s < 10^kept afterwards.
  int step = 0;
  if (AtLeastPowerOfTen(scaled, kept)) {
    scaled = DividedByTen(scaled);
    step = 1;
  } else if (!AtLeastPowerOfTen(scaled, kept - 1)) {
    scaled = Times(scaled, 1);
    step = -1;
  }
  assert(AtLeastPowerOfTen(scaled, kept - 1) && !AtLeastPowerOfTen(scaled, kept));
  // 1 <= s < 10^18 < 2^60: the point lies 4 to 63 bits up.
  return {RoundedAtPoint(scaled.significand, soft::kBias + 63 - scaled.exponent), step};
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
// shown once trailing zeros go. The words are judged in registers: no local
// text, so no stack guard and fewer values held across the function.
int WriteDigits(std::uint64_t n, int count, char* out) noexcept {
  assert(count >= 1 && count <= kComputedDigits);
  assert(n >= kIntegerPowersOfTen[count - 1] && n < kIntegerPowersOfTen[count]);
  auto store = [](char* at, std::uint64_t word) { std::memcpy(at, &word, sizeof word); };
  if (count <= 8) {
    const std::uint64_t eight = EightDigits(n * kIntegerPowersOfTen[8 - count]);
    store(out, eight);
    return ShownOfEight(eight);
  }
  // Beyond 8, n moved up to 16 or 24 places, the last 2 digits of 17 or 18
  // in a word of their own.
  std::uint64_t first, second, third = kEightZeros;
  if (count <= 16) {
    const std::uint64_t sixteen = n * kIntegerPowersOfTen[16 - count];
    first = EightDigits(sixteen / 100000000);
    second = EightDigits(sixteen % 100000000);
  } else {
    const std::uint64_t eighteen = n * kIntegerPowersOfTen[18 - count];
    first = EightDigits(eighteen / 10000000000);
    second = EightDigits(eighteen / 100 % 100000000);
    third = EightDigits(eighteen % 100 * 1000000);
    store(out + 16, third);
  }
  store(out, first);
  store(out + 8, second);
  if (third != kEightZeros) return 16 + ShownOfEight(third);
  if (second != kEightZeros) return 8 + ShownOfEight(second);
  return ShownOfEight(first);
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

// The `shown` digits at `text` with a point after the first `at` when
// any follow it, else the first `at` digits alone; returns the text's end.
// Up to 8 shown, the point and the digits after it are one store of the
// first word read back as it was stored, shifted: `at` + 8 bytes at most,
// within P + 8; memmove is a call, which costs saved registers on entry.
char* WithPoint(char* text, int shown, int at) noexcept {
  if (shown <= at) return text + at;
  if (shown <= 8) {
    std::uint64_t word;
    std::memcpy(&word, text, sizeof word);
    word = (word >> (8 * at) << 8) | '.';
    std::memcpy(text + at, &word, sizeof word);
  } else {
    std::memmove(text + at + 1, text + at, static_cast<std::size_t>(shown - at));
    text[at] = '.';
  }
  return text + shown + 1;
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
    const Rounded steps = RoundedBySteps(magnitude, scale, kept);
    rounded = steps.digits;
    decimalExponent += steps.exponentStep;
  }

  // 5. A carry to 10^kept becomes "1000..." one place up: 9999999.5 -> 1e+07.
  if (rounded == kIntegerPowersOfTen[kept]) {
    rounded = kIntegerPowersOfTen[kept - 1];
    ++decimalExponent;
  }

  // 6. The digits straight into `out` after the sign, "0" after the 18th,
  // and how many are shown once trailing zeros go; then each form moves the
  // digits after its point, or all of them after its leading zeros, on.
  // A local text to copy from cost the stack guard and the copies: 197 to
  // 174 instructions a call (quelbor-calc --csv --jobs 1, 200,000 rows).
  // Joining the form in 128-bit registers and storing it in whole words
  // bought 1.5 ns a value: dropped for clarity.
  char* p = out;
  if (negative) *p++ = '-';
  const int shown = WriteDigits(rounded, kept, p);
  if (precision > kept) std::memset(p + kept, '0', static_cast<std::size_t>(precision - kept));
  if (decimalExponent < -3 || decimalExponent > precision) {
    // 0.00001234 -> 1.234e-05, 12345678 -> 1.234568e+07, 1e100 -> 1e+100.
    p = WithPoint(p, shown, 1);
    p = WriteExponent(decimalExponent - 1, p);
  } else if (decimalExponent <= 0) {
    // 0.0004882812 -> "0." and -E zeros, at most 3, then the digits.
    const int lead = 2 - decimalExponent;
    std::memmove(p + lead, p, static_cast<std::size_t>(shown));
    std::memcpy(p, "0.000", static_cast<std::size_t>(lead));
    p += lead + shown;
  } else {
    // 1234.5 -> 1234.5, 100 -> 100: E digits, then the point and the rest.
    // With 40 digits, 1e30 -> 1000000000000000020000000000000.
    p = WithPoint(p, shown, decimalExponent);
  }
  *p = '\0';
  assert(p + 1 - out <= precision + 8);
  return out;
}

}  // namespace QUELBOR_EXTENDED_NAMESPACE
