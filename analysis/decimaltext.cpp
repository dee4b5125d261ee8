// Decimal text to and from double, rounded in 64-bit-significand steps.
#include "decimaltext.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "decimalscan.h"
#include "extended.h"
#include "powersoften.h"

namespace {

using quelbor::Extended;
using quelbor::ExtendedBits;

// Exponents at the narrowing's edges.
constexpr int kTopBinade = 1023;               // 2^1023 <= |v| < 2^1024
constexpr int kSmallestDoubleBinade = -1074;   // 2^-1074 <= |v| < 2^-1073

// The largest top-binade magnitude keeps the double in range: values from
// 2^1023 up lose their low significand bits instead of rounding up to infinity.
double TruncateTopBinade(ExtendedBits bits) noexcept {
  // Only 2^1023 <= |value| < 2^1024 arrives here, so the double's biased
  // exponent is 2046 and its fraction the 52 bits after the integer bit.
  const std::uint64_t doubleBits = (static_cast<std::uint64_t>(bits.signExponent & 0x8000u) << 48) |
                                   (std::uint64_t{2046} << 52) |
                                   ((bits.significand >> 11) & ((std::uint64_t{1} << 52) - 1));
  double result;
  std::memcpy(&result, &doubleBits, sizeof result);
  return result;
}

// The narrowing to double; sets errno to ERANGE when the magnitude is lost.
// Every value arrives in canonical form, so its exponent orders it.
double NarrowToDouble(Extended value) noexcept {
  const ExtendedBits bits = quelbor::BitsOf(value);
  const int exponent = quelbor::ExponentOf(value);
  const bool negative = (bits.signExponent & 0x8000) != 0;
  if (exponent < kTopBinade) {
    // One rounding, ties to even, subnormal results included.
    if (exponent >= kSmallestDoubleBinade || bits.significand == 0) return static_cast<double>(value);
    errno = ERANGE;
    return negative ? -0.0 : 0.0;
  }
  if (exponent == kTopBinade) return TruncateTopBinade(bits);
  // Infinity and NaN come only from the special words and pass unchanged.
  if (exponent == quelbor::kSpecialExponent) return static_cast<double>(value);
  errno = ERANGE;
  constexpr double kLargest = std::numeric_limits<double>::max();
  return negative ? -kLargest : kLargest;
}

// Scales whose N * 10^k is ordinary for every N from 1 to 10^18 - 1:
// 10^18 * 10^289 < 2^1023 and 10^-323 > 2^-1074.
constexpr int kOrdinaryScaleMin = -323;
constexpr int kOrdinaryScaleMax = 289;

// Up to this many decimals a double division stands in for the extended one.
constexpr int kShortDecimalPlaces = 3;
constexpr std::uint64_t kExactInDouble = std::uint64_t{1} << 53;

// The scan applied: N * 10^k or N / 10^-k, one extended operation, the
// sign applied last. Outcomes beyond the extended range set errno to ERANGE.
Extended ToExtended(quelbor::DecimalScan scan) noexcept {
  const Extended kLargestExtended = quelbor::ExtendedFromBits({~std::uint64_t{0}, 0x7ffe});
  Extended magnitude = 0;
  switch (scan.outcome) {
    case quelbor::ScanOutcome::kNoNumber:
      break;
    case quelbor::ScanOutcome::kInfinity:
      magnitude = quelbor::ExtendedFromBits({std::uint64_t{1} << 63, 0x7fff});
      break;
    case quelbor::ScanOutcome::kNaN:
      magnitude = quelbor::ExtendedFromBits({std::uint64_t{3} << 62, 0x7fff});
      break;
    case quelbor::ScanOutcome::kTooLarge:
      errno = ERANGE;
      magnitude = kLargestExtended;
      break;
    case quelbor::ScanOutcome::kTooSmall:
      errno = ERANGE;
      break;
    case quelbor::ScanOutcome::kDecimal:
      magnitude = static_cast<Extended>(static_cast<std::int64_t>(scan.significand));
      if (scan.scale >= 0) {
        magnitude *= quelbor::PowerOfTen(scan.scale);
      } else {
        magnitude /= quelbor::PowerOfTen(-scan.scale);
      }
      if (magnitude > kLargestExtended) {
        errno = ERANGE;
        magnitude = kLargestExtended;
      }
      break;
  }
  return scan.negative ? -magnitude : magnitude;
}

// Every other outcome, out of line: the common case above keeps its
// registers to itself (BM_Parse_ParseDecimal).
[[gnu::noinline]] double NarrowScan(quelbor::DecimalScan scan) noexcept { return NarrowToDouble(ToExtended(scan)); }

// The scan as a double. The common case is narrowed by one plain rounding;
// each branch converts on its own so the value never leaves the FPU stack.
// [[gnu::always_inline]], so that each entry has its own copy and makes no call
// (BM_Parse_ParseDecimal).
[[gnu::always_inline]] inline double ToDouble(quelbor::DecimalScan scan) noexcept {
  if (scan.outcome == quelbor::ScanOutcome::kDecimal) {
    // The sign goes on N, which is exact and rounds symmetrically.
    const auto significand = static_cast<std::int64_t>(scan.significand);
    const std::int64_t n = scan.negative ? -significand : significand;
    // The plain amount first, 1 <= N <= 2^53 with at most 3 decimals, before
    // the range tests (BM_Parse_ParseDecimal, 140 to 122 ns).
    if (scan.significand - 1 < kExactInDouble) {
      if (scan.scale == 0) return static_cast<double>(n);
      if (scan.scale < 0 && scan.scale >= -kShortDecimalPlaces) {
        // N / 10^m with m <= 3, t the exponent of the double's last place:
        // the quotient either is a midpoint of two doubles (both ways then
        // round to even) or lies at least 2^(t-1) / 10^m > 2^(t-12) from
        // every one, more than half an extended unit. Rounding to 64 bits
        // thus never makes a midpoint, and the two roundings give what one
        // double division gives.
        return static_cast<double>(n) / quelbor::kDoublePowersOfTen[-scan.scale];
      }
    }
    if (scan.significand != 0 && scan.scale >= kOrdinaryScaleMin && scan.scale <= kOrdinaryScaleMax) {
      // N alone, up to 18 digits, rounds once whether it goes through extended or not.
      if (scan.scale == 0) return static_cast<double>(n);
      const auto value = static_cast<Extended>(n);
      if (scan.scale > 0) return static_cast<double>(value * quelbor::PowerOfTen(scan.scale));
      return static_cast<double>(value / quelbor::PowerOfTen(-scan.scale));
    }
  }
  return NarrowScan(scan);
}

// Digits beyond the 18th are always "0"; at most 40 are written.
constexpr int kComputedDigits = quelbor::kKeptDigits;
constexpr int kMaxDigits = 40;

struct PowersOfTenU64 {
  std::uint64_t value[kComputedDigits + 1];
  constexpr PowersOfTenU64() : value() {
    value[0] = 1;
    for (int k = 1; k <= kComputedDigits; ++k) value[k] = 10 * value[k - 1];
  }
};
constexpr PowersOfTenU64 kIntegerPowers;

// Texts held in integers, character i in byte i (the lowest first), so that
// a form is put together in registers and stored in whole words: no store
// is read back in parts, which stalls (BM_Format7_FormatSignificant). Up to
// 8 digits, the digits are one word and the text 16 bytes; up to 40, both
// are a LongText. One writer serves both through the same few operations.
__extension__ using ShortText = unsigned __int128;

struct LongText {
  static constexpr int kWords = 6;  // 40 digits and 8 more bytes
  std::uint64_t word[kWords];
};

template <typename Digits>
Digits DigitsOf(std::uint64_t characters) noexcept;
template <>
std::uint64_t DigitsOf<std::uint64_t>(std::uint64_t characters) noexcept {
  return characters;
}
template <>
LongText DigitsOf<LongText>(std::uint64_t characters) noexcept {
  return {{characters, 0, 0, 0, 0, 0}};
}

// The first `count` characters, 1 <= count <= 8, the rest zero bytes.
// The masks from a table: a shift by a count of places takes the count
// to the one register x86 shifts by, and two more moves (BM_Format7_FormatSignificant).
struct KeepMasks {
  std::uint64_t mask[9];
  constexpr KeepMasks() : mask() {
    for (int count = 1; count <= 8; ++count) mask[count] = ~std::uint64_t{0} >> (64 - 8 * count);
  }
};
constexpr KeepMasks kKeepMasks;
std::uint64_t Keep(std::uint64_t text, int count) noexcept { return text & kKeepMasks.mask[count]; }
// The text from its character `count` on, count < 8.
std::uint64_t From(std::uint64_t text, int count) noexcept { return text >> (8 * count); }
// The text moved `count` places on, zero bytes coming in; it must still fit.
std::uint64_t MoveOn(std::uint64_t text, int count) noexcept { return text << (8 * count); }
ShortText MoveOn(ShortText text, int count) noexcept { return text << (8 * count); }
std::uint64_t Join(std::uint64_t a, std::uint64_t b) noexcept { return a | b; }
ShortText Join(ShortText a, ShortText b) noexcept { return a | b; }
ShortText Widen(std::uint64_t text) noexcept { return text; }
// Widen(MoveOn(text, count)) for 1 <= count <= 7 on a ShortText, any count
// on a LongText: the two words shifted apart, with none of a 128-bit
// shift's tests of the count (BM_Format7_FormatSignificant, 3 %).
ShortText WidenMovedOn(std::uint64_t text, int count) noexcept {
  return (static_cast<ShortText>(text >> (64 - 8 * count)) << 64) | (text << (8 * count));
}

LongText Keep(const LongText& text, int count) noexcept {
  LongText kept;
  for (int i = 0; i < LongText::kWords; ++i) {
    const int left = count - 8 * i;
    kept.word[i] = left >= 8 ? text.word[i] : left <= 0 ? 0 : Keep(text.word[i], left);
  }
  return kept;
}
LongText MoveOn(const LongText& text, int count) noexcept {
  LongText moved;
  const int words = count / 8;
  const int bits = 8 * (count % 8);
  for (int i = 0; i < LongText::kWords; ++i) {
    const std::uint64_t at = i >= words ? text.word[i - words] : 0;
    const std::uint64_t below = i > words && bits != 0 ? text.word[i - words - 1] >> (64 - bits) : 0;
    moved.word[i] = (at << bits) | below;
  }
  return moved;
}
LongText From(const LongText& text, int count) noexcept {
  LongText rest;
  const int words = count / 8;
  const int bits = 8 * (count % 8);
  for (int i = 0; i < LongText::kWords; ++i) {
    const std::uint64_t at = i + words < LongText::kWords ? text.word[i + words] : 0;
    const std::uint64_t above =
        i + words + 1 < LongText::kWords && bits != 0 ? text.word[i + words + 1] << (64 - bits) : 0;
    rest.word[i] = (at >> bits) | above;
  }
  return rest;
}
LongText Join(const LongText& a, const LongText& b) noexcept {
  LongText joined;
  for (int i = 0; i < LongText::kWords; ++i) joined.word[i] = a.word[i] | b.word[i];
  return joined;
}
LongText Widen(const LongText& text) noexcept { return text; }
LongText WidenMovedOn(const LongText& text, int count) noexcept { return MoveOn(text, count); }

// One 8-byte store.
void StoreWord(char* out, std::uint64_t word) noexcept { std::memcpy(out, &word, sizeof word); }

// Writes the first P + 8 bytes of the text, P the count of digits, in words:
// the whole words that fit, then the eight bytes that end there.
void Store(ShortText text, int precision, char* out) noexcept {
  StoreWord(out, static_cast<std::uint64_t>(text));
  StoreWord(out + precision, static_cast<std::uint64_t>(text >> (8 * precision)));
}
void Store(const LongText& text, int precision, char* out) noexcept {
  for (int i = 0; 8 * i + 8 <= precision + 8; ++i) StoreWord(out + 8 * i, text.word[i]);
  if (precision % 8 != 0) StoreWord(out + precision, From(text, precision).word[0]);
}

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

// The 8 decimal digits of n < 10^8, leading zeros included, the first in the
// lowest byte. n / 10^6 in fixed point with 57 bits after the point (the
// multiplier rounded up, an error below 2^-30 that 100^3 keeps below one
// unit of the last pair, and every product below 2^64) gives a pair of
// digits each time its fraction is multiplied by 100, and each pair's text
// comes from the table: fewer instructions than splitting the digits in
// halves, quarters and bytes by multiplications (BM_Format7_FormatSignificant, 7 %).
std::uint64_t EightDigits(std::uint64_t n) noexcept {
  constexpr std::uint64_t kFraction = (std::uint64_t{1} << 57) - 1;
  auto pair = [](std::uint64_t fixed) {
    std::uint16_t text;
    std::memcpy(&text, kDigitPairs + 2 * (fixed >> 57), 2);
    return static_cast<std::uint64_t>(text);
  };
  // 100 held in a register: one multiplication each, where GCC would
  // otherwise add and shift three times, which undid the gain.
  std::uint64_t hundred = 100;
  __asm__("" : "+r"(hundred));
  std::uint64_t fixed = n * 144115188076;  // ceil(2^57 / 10^6)
  std::uint64_t text = pair(fixed);
  for (int i = 1; i < 4; ++i) {
    fixed = (fixed & kFraction) * hundred;
    text |= pair(fixed) << (16 * i);
  }
  return text;
}

constexpr std::uint64_t kEightZeros = 0x3030303030303030u;

// Characters shown of a digits word: up to its last digit that is not "0",
// for a word whose digits are not all "0" (a "0" minus "0" is a zero byte).
int ShownDigits(std::uint64_t digits) noexcept { return (63 - __builtin_clzll(digits - kEightZeros)) / 8 + 1; }

// The `kept` digits of n (10^(kept-1) <= n < 10^kept), then "0" to the
// end, and how many are shown once trailing zeros go.
void DigitText(std::uint64_t n, int kept, std::uint64_t& text, int& shown) noexcept {
  text = EightDigits(n * kIntegerPowers.value[8 - kept]);
  shown = ShownDigits(text);
}
void DigitText(std::uint64_t n, int kept, LongText& text, int& shown) noexcept {
  for (std::uint64_t& word : text.word) word = kEightZeros;
  if (kept <= 8) {
    text.word[0] = EightDigits(n * kIntegerPowers.value[8 - kept]);
  } else if (kept <= 16) {
    const std::uint64_t sixteen = n * kIntegerPowers.value[16 - kept];
    text.word[0] = EightDigits(sixteen / 100000000);
    text.word[1] = EightDigits(sixteen % 100000000);
  } else {
    const std::uint64_t eighteen = n * kIntegerPowers.value[18 - kept];
    const std::uint64_t low = eighteen % 10000000000;
    text.word[0] = EightDigits(eighteen / 10000000000);
    text.word[1] = EightDigits(low / 100);
    text.word[2] = (EightDigits(low % 100) >> 48) | (kEightZeros << 16);
  }
  int last = 2;
  while (text.word[last] == kEightZeros) --last;
  shown = 8 * last + ShownDigits(text.word[last]);
}

// "e", the sign and at least two digits of the exponent the text shows.
std::uint64_t ExponentText(int written, int& length) noexcept {
  std::uint64_t text = 'e' | static_cast<std::uint64_t>(written < 0 ? '-' : '+') << 8;
  auto n = static_cast<std::uint32_t>(written < 0 ? -written : written);
  length = 2;
  if (n >= 100) {
    text |= static_cast<std::uint64_t>('0' + n / 100) << 16;
    n %= 100;
    length = 3;
  }
  text |= static_cast<std::uint64_t>('0' + n / 10) << (8 * length) | static_cast<std::uint64_t>('0' + n % 10) << (8 * length + 8);
  length += 2;
  return text;
}

// The digits up to `shown` with a point after the first `at` when any
// follow it; else the first `at` digits alone.
template <typename Digits>
[[gnu::always_inline]] inline auto WithPoint(const Digits& digits, int shown, int at) noexcept {
  if (shown <= at) return Widen(Keep(digits, at));
  const Digits rest = Join(DigitsOf<Digits>('.'), MoveOn(From(Keep(digits, shown), at), 1));
  return Join(Widen(Keep(digits, at)), WidenMovedOn(rest, at));
}

// Exponent form when the decimal exponent E (10^(E-1) <= |x| < 10^E after
// rounding) is below -3 or above the count of digits; plain form otherwise.
// Writes P + 8 bytes, the bytes after the text zeros, its NUL among them.
template <typename Digits>
[[gnu::always_inline]] inline void WriteText(const Digits& digits, int shown, int precision, int decimalExponent, bool negative, char* out) noexcept {
  auto text = Widen(DigitsOf<Digits>(0));
  if (decimalExponent < -3 || decimalExponent > precision) {
    // 0.00001234 -> 1.234e-05, 12345678 -> 1.234568e+07, 1e100 -> 1e+100.
    int length;
    const std::uint64_t exponent = ExponentText(decimalExponent - 1, length);
    text = Join(WithPoint(digits, shown, 1), MoveOn(Widen(DigitsOf<Digits>(exponent)), shown > 1 ? shown + 1 : 1));
  } else if (decimalExponent <= 0) {
    // 0.0004882812 -> "0." then -E zeros (at most 3), then the digits.
    const int lead = 2 - decimalExponent;
    const Digits zeroPoint = DigitsOf<Digits>(0x3030302e30u);  // "0.000"
    text = Join(Widen(Keep(zeroPoint, lead)), WidenMovedOn(Keep(digits, shown), lead));
  } else {
    // 1234.5 -> 1234.5, 100 -> 100: E digits, then the point and the rest.
    // With more than 18 digits asked for, 1e30 -> 1000000000000000020000000000000.
    text = WithPoint(digits, shown, decimalExponent);
  }
  if (negative) text = Join(MoveOn(text, 1), Widen(DigitsOf<Digits>('-')));
  Store(text, precision, out);
}

char* WriteSpecial(const char* word, char* out) noexcept {
  std::memcpy(out, word, 5);
  return out;
}

namespace soft = quelbor::softextended;
using soft::Unpacked;

// s times a power of ten as soft::MultiplyFinite does it, without packing
// and unpacking a result that is always a normal number.
inline Unpacked Times(Unpacked s, quelbor::ExtendedBits power) noexcept {
  std::uint64_t high, low;
  soft::MultiplyFull(s.significand, power.significand, high, low);
  // The product of two significands in [2^63, 2^64) has bit 127 or bit 126 as its top.
  const std::uint64_t normalise = (high >> 63) ^ 1;
  high = (high << normalise) | ((low >> 63) & normalise);
  low <<= normalise;
  Unpacked product{soft::RoundHalfEven(high, low),
                   s.exponent + soft::Exponent(power) - soft::kBias + 1 - static_cast<int>(normalise), false};
  if (product.significand == 0) {
    // Carried out of the significand: 2^64 is 2^63 one place up.
    product.significand = soft::kIntegerBit;
    ++product.exponent;
  }
  return product;
}

// s / 10 as the extended division rounds it, in integers: the significand
// moved 3 or 4 places up, so that the quotient has bit 63 set, divided by
// 10 as (sig / 5) and (sig % 5) moved one place less. The moved significand
// is even, so no remainder is a tie, and the quotient stays below 2^64.
// soft::DivideFinite's reciprocal made the correction cost as much as the
// rest of the steps (BM_Format7_FormatSignificant).
inline Unpacked DividedByTen(Unpacked s) noexcept {
  const int up = s.significand >= std::uint64_t{10} << 60 ? 3 : 4;
  const std::uint64_t fifth = s.significand / 5;
  const auto rest = static_cast<std::uint32_t>(s.significand - 5 * fifth) << (up - 1);  // below 40
  const std::uint64_t quotient = (fifth << (up - 1)) + rest / 5 + (rest % 5 >= 3 ? 1 : 0);
  return {quotient, s.exponent - up, false};
}

template <typename Digits>
char* WriteRounded(std::uint64_t rounded, int decimalExponent, int precision, bool negative, char* out) noexcept;

// Steps 4 to 6 for the scaled value s: the correction, the digits and the form.
template <typename Digits>
[[gnu::always_inline]] inline char* FinishText(Unpacked scaled, int decimalExponent, int precision, bool negative,
                                               char* out) noexcept {
  // 4. One correction of the estimate, when s is not within
  // [10^(kept-1), 10^kept). It is judged before rounding on the whole part,
  // as the powers are whole: 10^(kept-2) <= s < 10^(kept+1) < 2^64, so s is
  // its significand / 2^shift with the shift from 0 to 67, below 64 from
  // 3 digits on, where s is at least 10.
  const int kept = precision < kComputedDigits ? precision : kComputedDigits;
  const int shift = soft::kBias + 63 - scaled.exponent;
  const std::uint64_t whole = kept <= 2 && shift >= 64 ? 0 : scaled.significand >> shift;
  if (whole >= kIntegerPowers.value[kept]) {
    scaled = DividedByTen(scaled);
    ++decimalExponent;
  } else if (whole < kIntegerPowers.value[kept - 1]) {
    scaled = Times(scaled, quelbor::kPowersOfTen[1]);
    --decimalExponent;
  }

  // 5. The digits: 1 <= s < 10^18 < 2^60, so the shift is from 4 to 63.
  const int point = soft::kBias + 63 - scaled.exponent;
  const std::uint64_t rounded = soft::RoundHalfEven(scaled.significand >> point, scaled.significand << (64 - point));
  return WriteRounded<Digits>(rounded, decimalExponent, precision, negative, out);
}

// Steps 5 and 6 from s rounded to a whole number: a carry to 10^kept
// becomes "1000..." one place up.
template <typename Digits>
[[gnu::always_inline]] inline char* WriteRounded(std::uint64_t rounded, int decimalExponent, int precision, bool negative,
                                                 char* out) noexcept {
  const int kept = precision < kComputedDigits ? precision : kComputedDigits;
  if (rounded == kIntegerPowers.value[kept]) {
    rounded = kIntegerPowers.value[kept - 1];
    ++decimalExponent;
  }

  // 6. The form, put together in registers.
  Digits text;
  int shown;
  DigitText(rounded, kept, text, shown);
  WriteText(text, shown, precision, decimalExponent, negative, out);
  return out;
}

template <typename Digits>
char* FormatDivided(double value, int precision, char* out) noexcept;

// FormatSignificant for `precision` digits, 1 to 40, written through Digits:
// std::uint64_t up to 8 digits, LongText beyond; the values scaled by a
// division when kDivided.
template <typename Digits, bool kDivided = false>
[[gnu::always_inline]] inline char* FormatDigits(double value, int precision, char* out) noexcept {
  const int kept = precision < kComputedDigits ? precision : kComputedDigits;
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const bool negative = (bits >> 63) != 0;
  const int biasedExponent = static_cast<int>((bits >> 52) & 0x7ff);
  std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);

  // 1. Special values; negative zero is written "0".
  if (biasedExponent == 0x7ff) {
    if (fraction != 0) return WriteSpecial(negative ? "-NAN" : "+NAN", out);
    return WriteSpecial(negative ? "-INF" : "+INF", out);
  }
  if (biasedExponent == 0 && fraction == 0) {
    out[0] = '0';
    out[1] = '\0';
    return out;
  }

  // 2. Estimate E from the binary exponent and the 7 bits after the
  // leading one; it is at most one off. |x| = significand * 2^(e - 52).
  int binaryExponent = biasedExponent - 1023;
  std::uint64_t significand = fraction | (std::uint64_t{1} << 52);
  if (biasedExponent == 0) {
    // A subnormal, brought up to bit 52 in one shift: one place a step took
    // up to 52 dependent steps (BM_Format7Shaped_FormatSignificant).
    const int up = __builtin_clzll(fraction) - 11;
    significand = fraction << up;
    binaryExponent = -1022 - up;
  }
  const int leadingBits = static_cast<int>((significand >> 45) & 0x7f);
  const std::int32_t sum = 19728 * binaryExponent + 154 * leadingBits;
  // The ceiling of sum / 2^16; GCC and Clang shift negative numbers arithmetically.
  const int decimalExponent = (sum + 65535) >> 16;

  // 3. Scale to kept digits before the point: one extended multiplication
  // or division by the power of ten. |x| is at least 2^-1074 and below
  // 2^1024, so both powers stay within 10^342 and s is a normal number.
  // Both types take the software type's finite steps here, which round
  // exactly as the x87 does, in integers alone (BM_Format7_FormatSignificant).
  const Unpacked magnitude{significand << 11, binaryExponent + soft::kBias, false};
  const int scale = kept - decimalExponent;
  if constexpr (kDivided) {
    const Unpacked scaled =
        soft::UnpackNormal(soft::DivideFinite(magnitude, soft::UnpackNormal(quelbor::kPowersOfTen[-scale])));
    return FinishText<Digits>(scaled, decimalExponent, precision, negative, out);
  }
  // Few values take the division: they start again in a copy of the steps
  // of their own, called last with the arguments as they came, so that the
  // common path passes nothing on the stack (BM_Format7_FormatSignificant, 1 %).
  if (scale < 0) return FormatDivided<Digits>(value, precision, out);
  const quelbor::ExtendedBits power = quelbor::kPowersOfTen[scale];
  if (kept >= 3 && kept <= 8) {
    // Most values round once, straight from the product's upper word: the
    // rounding to 64 bits moves the product by half a unit of its last place
    // at most, half a unit of the upper word or less, so the two roundings
    // can differ from one only where the bits below the point in that word
    // are a half or one unit short of it. Those, and estimates one off, take
    // the steps in full; up to 8 digits the point stays inside the word
    // (BM_Format7_FormatSignificant, 287 to 257-262 ns).
    std::uint64_t high, low;
    soft::MultiplyFull(magnitude.significand, power.significand, high, low);
    const int point = 2 * soft::kBias + 62 - magnitude.exponent - soft::Exponent(power);  // 33 to 60
    const std::uint64_t whole = high >> point;
    const std::uint64_t below = high << (64 - point);
    // below + unit - half is 0 or one unit for those two, and beyond one unit for every other.
    const std::uint64_t unit = std::uint64_t{1} << (64 - point);
    if (whole >= kIntegerPowers.value[kept - 1] && whole < kIntegerPowers.value[kept] &&
        below + unit - soft::kIntegerBit > unit) {
      return WriteRounded<Digits>(whole + (below >> 63), decimalExponent, precision, negative, out);
    }
  }
  return FinishText<Digits>(Times(magnitude, power), decimalExponent, precision, negative, out);
}

template <typename Digits>
[[gnu::noinline]] char* FormatDivided(double value, int precision, char* out) noexcept {
  return FormatDigits<Digits, true>(value, precision, out);
}

// Each count of digits takes a copy of the same steps: 7, the count every
// figure is written with, has FormatSignificant's own, with the count known,
// which folds its tables and shifts to constants (4 %, and 1 % more for no
// call between); up to 8 the text fits in a ShortText and beyond in a
// LongText. Each copy keeps to the registers a call may change and saves
// none on entry (BM_Format7_FormatSignificant).
[[gnu::noinline]] char* FormatLong(double value, int precision, char* out) noexcept {
  return FormatDigits<LongText>(value, precision, out);
}
[[gnu::noinline]] char* FormatOtherCounts(double value, int digits, char* out) noexcept {
  const int precision = digits < 1 ? 1 : digits > kMaxDigits ? kMaxDigits : digits;
  if (precision <= 8) return FormatDigits<std::uint64_t>(value, precision, out);
  return FormatLong(value, precision, out);
}
}  // namespace

inline namespace QUELBOR_EXTENDED_NAMESPACE {


// The scan is assigned rather than initialised: GCC then keeps its fields
// in registers instead of storing them and reading them back in one wider
// load, which stalls (BM_Parse_ParseDecimal, 3x slower).
double ParseDecimal(const char* text) noexcept {
  quelbor::DecimalScan scan;
  scan = quelbor::ScanDecimal(text);
  return ToDouble(scan);
}

// One copy of the bounded scan for both forms: the page's module carries
// each copy, and the batch calls the form that tells the length read.
[[gnu::noinline]] double ParseDecimal(const char* text, std::size_t length, std::size_t& readLength) noexcept {
  quelbor::DecimalScan scan;
  scan = quelbor::ScanDecimal(text, length);
  readLength = static_cast<std::size_t>(scan.end - text);
  return ToDouble(scan);
}

double ParseDecimal(const char* text, std::size_t length) noexcept {
  std::size_t readLength;
  return ParseDecimal(text, length, readLength);
}

char* FormatSignificant(double value, int digits, char* out) noexcept {
  if (digits != 7) return FormatOtherCounts(value, digits, out);
  return FormatDigits<std::uint64_t>(value, 7, out);
}

}  // namespace QUELBOR_EXTENDED_NAMESPACE
