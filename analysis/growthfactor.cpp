// CorrectlyRoundedPow in three steps: a double-double evaluation with an error
// bound and a rounding test; exact powers found and rounded exactly; a
// fixed-point evaluation of growing precision for what is left.
#include "growthfactor.h"

#include <algorithm>
#include <cassert>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "growthfactortables.h"

// The double-double steps need every double operation rounded on its own:
// no wider evaluation and no fused multiply-add. The build turns
// contraction off for every compiler; clang is told here as well.
static_assert(FLT_EVAL_METHOD == 0, "double arithmetic must round to double");
#ifdef __clang__
#pragma STDC FP_CONTRACT OFF
#endif

// Inlining is forced with [[gnu::always_inline]] and kept out with
// [[gnu::noinline]], the spellings softextended.h uses too: the fast phase's
// two steps go into it whole, and the slow phases stay out of its code,
// where they would cost it registers and a longer prologue on every call.

namespace quelbor {
namespace {

constexpr std::uint64_t kSignBit = std::uint64_t{1} << 63;
constexpr std::uint64_t kExponentMask = std::uint64_t{0x7FF} << 52;
constexpr std::uint64_t kFractionMask = (std::uint64_t{1} << 52) - 1;

std::uint64_t Bits(double value) noexcept {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

double FromBits(std::uint64_t bits) noexcept {
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// 2^n for -1074 <= n <= 1023, from its bits.
double PowerOfTwo(int n) noexcept {
  assert(n >= -1074 && n <= 1023);
  if (n >= -1022) return FromBits(static_cast<std::uint64_t>(n + 1023) << 52);
  return FromBits(std::uint64_t{1} << (n + 1074));
}

// ---------------------------------------------------------------------------
// Double-double steps.

// a + b = s.hi + s.lo exactly, whatever the magnitudes (Knuth).
DoubleDouble TwoSum(double a, double b) noexcept {
  const double s = a + b;
  const double bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}

// a + b = s.hi + s.lo exactly when |a| >= |b| or a is 0 (Dekker).
DoubleDouble FastTwoSum(double a, double b) noexcept {
  assert(std::fabs(a) >= std::fabs(b) || a == 0);
  const double s = a + b;
  return {s, b - (s - a)};
}

// a with its bits below the top 26 significant ones cleared: a - Trimmed(a)
// is exact, below 2^-25 |a|, and products of two such parts are exact.
double Trimmed(double a) noexcept { return FromBits(Bits(a) & ~((std::uint64_t{1} << 27) - 1)); }

// a^2 - aa for aa = a * a rounded, within 2^-76 a^2, without a split:
// h^2 (h = Trimmed(a)) is exact and within a factor 2 of aa, so h^2 - aa
// is exact (Sterbenz), and a^2 - h^2 = (a - h)(a + h), below 2^-24 a^2, is
// within 2^-52 of itself. The square's own rounding need not wait for this.
double SquareError(double a, double aa) noexcept {
  const double h = Trimmed(a);
  return (h * h - aa) + (a - h) * (a + h);
}

// ---------------------------------------------------------------------------
// Fast phase.

// x = m * 2^e with m in [kLogOffset, 2 kLogOffset), about [0.707, 1.414).
struct Reduced {
  double m;
  double mHigh;  // m with 27 significant bits; m - mHigh has 26 at most
  int e;
  int index;  // the kLogTable interval of m
};

// x positive and normal.
Reduced Reduce(std::uint64_t xBits) noexcept {
  assert(xBits >> 52 != 0 && xBits >> 52 < 0x7FF);
  const std::uint64_t fraction = xBits & kFractionMask;
  // A significand at or above 2 kLogOffset is halved, so m stays below it.
  const bool halve = fraction >= (kLogOffset & kFractionMask);
  const std::uint64_t mBits = fraction | (halve ? std::uint64_t{1022} << 52 : std::uint64_t{1023} << 52);
  const int e = static_cast<int>(xBits >> 52) - (halve ? 1022 : 1023);
  return {FromBits(mBits), FromBits(mBits & ~((std::uint64_t{1} << 26) - 1)), e,
          static_cast<int>((mBits - kLogOffset) >> (52 - kLogTableBits))};
}

// log(x) = e ln 2 + log(1 / factor) + log1p(z), z = m factor - 1, and a
// bound on its error (see below); with e = 0 and the factor 1, log1p(z) alone.
// The value comes as hi + lo with |lo| < 2^-17 |hi|, not normalised, so that
// the product with y can start on hi before lo is known.
struct Logarithm {
  DoubleDouble value;
  double error;
};

// log1p(z) for z = zh + zl exactly, |z| < 2^-8, as head.hi + (head.lo +
// tail - square + cubic), in the order the parts are known: the cubic
// term, which rules the error, last.
struct Log1p {
  DoubleDouble head;
  double tail;
  double square;
  double cubic;
};

// The Taylor coefficients, each 1/n rounded to nearest (the division is
// made once, by the compiler): q(z) = 1/3 - z/4 + z^2/5 - ... + z^6/9 for
// log1p, and 1/n! for expm1.
constexpr double kThird = 1.0 / 3, kQuarter = 1.0 / 4, kFifth = 1.0 / 5, kSixth = 1.0 / 6,
                 kSeventh = 1.0 / 7, kEighth = 1.0 / 8, kNinth = 1.0 / 9;
constexpr double kOverFactorial3 = 1.0 / 6, kOverFactorial4 = 1.0 / 24, kOverFactorial5 = 1.0 / 120,
                 kOverFactorial6 = 1.0 / 720, kOverFactorial7 = 1.0 / 5040;

Log1p Log1pOf(double zh, double zl) noexcept {
  assert(std::fabs(zh) < 0x1p-8 && std::fabs(zl) <= 0x1p-53 * std::fabs(zh));
  // log1p(z) = z - z^2/2 + z^3 q(z), q to the z^9 term. z - z^2/2 in
  // double-double (zh^2 by SquareError, within 2^-76 zh^2 < 2^-84 |z|; zh zl for
  // the part of zl, the rest below 2^-120 |z|); z^3 q(z), below 2^-17.5 |z|,
  // in double, within 2^-50.2 of itself (four roundings, q's own, zl left out
  // and the terms beyond z^9), and it adds to the low parts within 2^-53 of
  // itself.
  const double zz = zh * zh;
  const double q = (kThird - zh * kQuarter) +
                   zz * ((kFifth - zh * kSixth) + zz * ((kSeventh - zh * kEighth) + zz * kNinth));
  const double cubic = (zz * zh) * q;
  return {FastTwoSum(zh, -0.5 * zz), zl - zh * zl, 0.5 * SquareError(zh, zz), cubic};
}

// The error of the sums below stays under 2^-49 |z^3 q(z)| + 2^-80 |log x|:
// the table's logarithm is within 2^-106 of log(1 / factor), e ln 2 within
// 2^-85 (kLn2Hi times e is exact), the square of z within 2^-83 |log x|, the
// sums of the low parts within 2^-104 of the result, and |log x| > 2^-9
// where it is not log1p(z) alone (so |z| < 2 |log x| everywhere). That is
// at most 2^-68 |log x|, where z is largest and the rest 0, far less elsewhere.
Logarithm WithError(DoubleDouble value, const Log1p& l) noexcept {
  return {value, std::fabs(l.cubic) * 0x1p-49 + std::fabs(value.hi) * 0x1p-80};
}

[[gnu::always_inline]] inline Logarithm LogFast(const Reduced& r) noexcept {
  // Next to 1, where most growth factors' bases lie, the factor is 1 and z
  // is m - 1, exact (Sterbenz).
  if (r.e == 0 && static_cast<unsigned>(r.index - (kLogTableOne - 1)) <= 1) {
    const Log1p l = Log1pOf(r.m - 1.0, 0.0);
    return WithError({l.head.hi, ((l.head.lo + l.tail) - l.square) + l.cubic}, l);
  }
  const LogTableEntry& entry = kLogTable[r.index];
  // z = zh + zl exactly: the factor has 24 significant bits, so both parts
  // of m times it are exact, the first lies in [1/2, 2] and less 1 is exact
  // too (Sterbenz). |z| < 2^-8.
  const DoubleDouble z = TwoSum(r.mHigh * entry.factor - 1.0, (r.m - r.mHigh) * entry.factor);
  const Log1p l = Log1pOf(z.hi, z.lo);
  // Each sum's first part is the larger or 0 (|log(1 / factor)| exceeds
  // |z| wherever the factor is not 1).
  const double e = static_cast<double>(r.e);
  const DoubleDouble a = FastTwoSum(e * kLn2Hi, entry.logHi);
  const DoubleDouble b = FastTwoSum(a.hi, l.head.hi);
  const double lo = ((((l.head.lo + l.tail) + (e * kLn2Lo + entry.logLo)) + (a.lo + b.lo)) - l.square) + l.cubic;
  return WithError({b.hi, lo}, l);
}

Reduced ReducePositive(double x) noexcept {
  std::uint64_t xBits = Bits(x);
  if ((xBits & kExponentMask) != 0) return Reduce(xBits);
  Reduced r = Reduce(Bits(x * 0x1p54));  // subnormal: scaled exactly into the normal range
  r.e -= 54;
  return r;
}

// exp(t) for |t.hi| <= 709.8 as (2^scale) (value.hi + value.lo), the value
// within 2^-61.5 of itself for an exact t, or 2^-76.1 when tight (see below);
// value.lo may exceed half an ulp of value.hi, by far less than that error.
struct ScaledDoubleDouble {
  DoubleDouble value;
  int scale;
};

// The fast phase leaves out three terms that only its rare undecided cases
// need; tight puts them back.
template <bool kTight>
[[gnu::always_inline]] inline ScaledDoubleDouble ExpFast(DoubleDouble t) noexcept {
  assert(std::fabs(t.hi) <= 709.8 && std::fabs(t.lo) <= 0x1p-44);
  // t = k ln2/128 + r with |r| <= ln2/256 (1 + 2^-40); k below 2^17 in size,
  // so k times the step's first two parts (36 significant bits each) is
  // exact, and t.hi - k kExpStepHi too (Sterbenz, or k = 0). The third part
  // leaves under 2^-150 per k, 2^-133 in all.
  // The shifted product lies in [2^52, 2^53), where doubles are the
  // integers, so its bits less the shifter's are k: sooner than converting kd.
  const double shifter = 0x1.8p52;
  const double shifted = t.hi * kStepsPerUnit + shifter;
  const double kd = shifted - shifter;
  const std::int64_t k = static_cast<std::int64_t>(Bits(shifted) - Bits(shifter));
  // r = rh + rl, not normalised: rh exact, below 2^-8.52; t.lo (up to
  // 2^-44) joins the second part in rl (up to 2^-29.1), within 2^-82, so rh +
  // rl is within 2^-81.9 of r.
  const double rh = t.hi - kd * kExpStepHi;
  const double rl = (t.lo - kd * kExpStepMid) - kd * kExpStepLo;
  // exp(r) = exp(rh) exp(rl). expm1(rh) = rh + rh^2/2 + rh^3 p(rh), p to the
  // rh^7 term when tight (the terms left out below 2^-68 / 8! < 2^-83), else
  // to the rh^6 one (rh^7 / 7! < 2^-71.9). rh^2 as rr rounded, plus its
  // error when tight (that within 2^-93), else without (below 2^-53 rh^2 / 2
  // < 2^-71.05); rh^3 p(rh) is under 2^-28 and within 2^-50 of itself
  // (2^-78). expm1(rl) = rl + rl^2/2 within 2^-89.
  const double rr = rh * rh;
  const double p6 = kOverFactorial5 + rh * kOverFactorial6;
  const double p = (rh * rr) * ((kOverFactorial3 + rh * kOverFactorial4) +
                                rr * (kTight ? p6 + rr * kOverFactorial7 : p6));
  // 2^(j/128) (1 + expm1(r)) = T.hi + T.hi q (q = rh + rr/2 as q.hi +
  // q.lo, exact since |rh| > rr/2; the product as below, the sum of the
  // high parts exact) and the small rest: the table within 2^-106, the sum
  // of the low parts, under 2^-25.9, within four roundings of at most 2^-79
  // each (T.hi is at least 1, so relative errors are no larger).
  const std::uint64_t j = static_cast<std::uint64_t>(k) & ((1u << kExpTableBits) - 1);
  const ExpTableEntry& power = kExpTable[j];
  const DoubleDouble q = FastTwoSum(rh, 0.5 * rr);
  // When tight, T.hi q.hi = Th qh + (Th ql + Tl q.hi), each part split at
  // its top 26 bits (the table's by the table): Th qh exact, the rest (below
  // 2^-31.4) within 2^-83.4. Else the product rounded, within 2^-53 |T.hi
  // q.hi| < 2^-61.51 T.hi: the error that rules the fast bound.
  DoubleDouble linear{power.hi * q.hi, 0.0};
  if (kTight) {
    const double qh = Trimmed(q.hi);
    linear = {power.head * qh, power.head * (q.hi - qh) + power.tail * q.hi};
  }
  const DoubleDouble sum = FastTwoSum(power.hi, linear.hi);
  // The rest of expm1(r): q.lo, expm1(rl) exp(rh) with
  // expm1(rh) taken as q.hi + p (what that leaves, rl q.lo and rl^2 p / 2,
  // is below 2^-87), and p; below 2^-27, within 2^-79. The parts known last
  // join last: expm1(rl) (1 + q.hi), and p (1 + rl).
  const double onePlusQ = 1.0 + q.hi;
  const double expm1Low = rl + (0.5 * rl) * rl;
  const double rest = kTight ? (expm1Low * onePlusQ + (q.lo + 0.5 * SquareError(rh, rr))) + (p + p * rl)
                             : (expm1Low * onePlusQ + q.lo) + (p + p * rl);
  const double lo = (sum.lo + (linear.lo + power.lo * onePlusQ)) + power.hi * rest;
  return {{sum.hi, lo}, static_cast<int>((k - static_cast<std::int64_t>(j)) >> kExpTableBits)};
}

// The exponential of an exact t, relative to its value, is within the sum
// of ExpFast's bounds, in units of T.hi (at most 1 / (1 - 2^-8.5) of the
// value, which adds 2^-8.5 of the sum):
//   fast:  T.hi q.hi rounded 2^-61.51 + rr unrounded 2^-71.05 + the rh^7
//          term 2^-71.9 + the low parts 4 * 2^-79 + rh^3 p 2^-78 + the rest
//          2^-79 + r 2^-81.9 + left out 2^-87 + expm1(rl) 2^-89 + the table
//          2^-106 = 2^-61.507, 2^-61.50 of the value;
//   tight: the low parts 4 * 2^-79 + rh^3 p 2^-78 + the rest 2^-79 + r
//          2^-81.9 + beyond rh^7 2^-83 + T.hi q.hi's rest 2^-83.4 + left
//          out 2^-87 + expm1(rl) 2^-89 + rr's error 2^-93 + the table 2^-106
//          = 2^-76.14 of the value.
// The rounding test needs its bound 2^-18 (fast) or 2^-4 (tight) above the
// true one (RoundIfCertain); kExpError and kTightExpError are the powers of
// two above that, and leave a factor 2.7 (fast) and 3.9 (tight) for a slip
// in the sums. t = y log x adds |y| times the logarithm's bound and the
// product's own (ExponentOf). The bound test measures the phases within
// 0.34 and 0.39 of the whole bounds at worst.
constexpr double kExpError = 0x1p-60;
constexpr double kTightExpError = 0x1p-74;

// True and the nearest double of v = hi + lo in `rounded` when every value
// within the true error bound E of v rounds to it. The two ends are summed
// in double, and lo + error rounded may fall short of it by 2^-53 (|lo| +
// error); with error >= 2^-74 |hi| and |lo| < 2^-25 |hi| that is below
// 2^-4 error, or 2^-18 error where error >= 2^-60 |hi|, so error must exceed
// E by that much. Rounding is monotone, so every value between the ends
// rounds as they both do, and since the true value lies strictly inside
// them, an end that is a midpoint rounded to even does not mislead.
bool RoundIfCertain(DoubleDouble v, double error, double& rounded) noexcept {
  rounded = v.hi + (v.lo + error);
  return rounded == v.hi + (v.lo - error);
}

// ---------------------------------------------------------------------------
// Rounding an exact or bracketed value: w 2^scale plus, if sticky, a little
// more, with w's top bit set.

struct Rounded {
  double value;
  bool tie;  // the value was exactly half way between two doubles
};

Rounded RoundScaled(std::uint64_t w, bool sticky, int scale) noexcept {
  assert(w >> 63 == 1);
  const int lead = scale + 63;
  if (lead > 1023) return {std::numeric_limits<double>::infinity(), false};
  const int ulpExponent = lead - 52 > -1074 ? lead - 52 : -1074;
  const int drop = ulpExponent - scale;  // 11 or more
  if (drop > 64) return {0.0, false};    // below half the smallest subnormal
  std::uint64_t kept = drop == 64 ? 0 : w >> drop;
  const std::uint64_t rest = drop == 64 ? w : w & ((std::uint64_t{1} << drop) - 1);
  const std::uint64_t half = std::uint64_t{1} << (drop - 1);
  const bool tie = rest == half && !sticky;
  if (rest > half || (rest == half && (sticky || (kept & 1) != 0))) ++kept;
  // kept <= 2^53 and the rounded value is representable or overflows: exact.
  return {static_cast<double>(kept) * PowerOfTwo(ulpExponent), tie};
}

// significand 2^exponent, rounded; significand > 0.
double RoundExact(std::uint64_t significand, std::int64_t exponent) noexcept {
  assert(significand > 0);
  if (exponent > 2000) return std::numeric_limits<double>::infinity();
  if (exponent < -2200) return 0.0;
  int shift = 0;
  while ((significand & kSignBit) == 0) {
    significand <<= 1;
    ++shift;
  }
  return RoundScaled(significand, false, static_cast<int>(exponent) - shift).value;
}

// ---------------------------------------------------------------------------
// Exact powers. x^y with x = a 2^b (a odd) is a dyadic rational, so possibly
// a double or a midpoint, only when y is a whole number (a = 1 when y < 0),
// or y = c / 2^k and x is a perfect 2^k-th power. Those the fixed-point
// evaluation could not tell from a midpoint are computed exactly here; any
// other power has a significand longer than 64 bits or is no dyadic
// rational, is never a midpoint, and the evaluation below decides it.

struct OddTimesPowerOfTwo {
  std::uint64_t odd;
  std::int64_t exponent;
};

OddTimesPowerOfTwo Decompose(std::uint64_t bits) noexcept {
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  std::uint64_t significand = bits & kFractionMask;
  int exponent = -1074;
  if (biased != 0) {
    significand |= std::uint64_t{1} << 52;
    exponent = biased - 1075;
  }
  while ((significand & 1) == 0) {
    significand >>= 1;
    ++exponent;
  }
  return {significand, exponent};
}

// base^power, or 0 when it takes more than 64 bits.
std::uint64_t IntegerPower(std::uint64_t base, std::uint64_t power) noexcept {
  assert(base >= 2);
  std::uint64_t result = 1;
  for (std::uint64_t i = 0; i < power; ++i) {
    if (result > UINT64_MAX / base) return 0;
    result *= base;
  }
  return result;
}

// x positive, not 1, y finite and not 0, |y log x| below 746: true and the
// rounded power in `result` when the power is an exact dyadic rational of
// at most 64 significant bits.
bool ExactPower(double x, double y, double& result) noexcept {
  assert(x > 0 && x != 1 && std::isfinite(x) && std::isfinite(y) && y != 0);
  const OddTimesPowerOfTwo base = Decompose(Bits(x));
  const OddTimesPowerOfTwo power = Decompose(Bits(y) & ~kSignBit);
  const bool negative = y < 0;
  std::uint64_t root = base.odd;
  std::int64_t rootExponent = base.exponent;
  if (power.exponent < 0) {
    // y = c / 2^k: x must be the 2^k-th power of root 2^rootExponent.
    const std::int64_t k = -power.exponent;
    if (k > 11) return false;  // 2^k would not divide any exponent but 0
    if (rootExponent % (std::int64_t{1} << k) != 0) return false;
    rootExponent /= std::int64_t{1} << k;
    for (std::int64_t i = 0; i < k && root != 1; ++i) {
      // root < 2^53 is exact in a double and sqrt is correctly rounded.
      std::uint64_t s = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(root)));
      while (s * s > root) --s;
      while ((s + 1) * (s + 1) <= root) ++s;
      if (s * s != root) return false;
      root = s;
    }
  }
  // Now x^y = (root 2^rootExponent)^c with c = ±power.odd 2^max(power.exponent, 0).
  // |y log x| < 746 keeps |c rootExponent| below 1100 when root is 1, and
  // c below 64 when root is 3 or more.
  // c is |y| itself when y is whole, else power.odd (below 2^53, exact).
  const double c = power.exponent >= 0 ? std::fabs(y) : static_cast<double>(power.odd);
  if (root == 1) {
    const double exponent = c * static_cast<double>(rootExponent) * (negative ? -1.0 : 1.0);
    if (!(std::fabs(exponent) < 4000)) return false;
    result = RoundExact(1, static_cast<std::int64_t>(exponent));
    return true;
  }
  if (negative || c > 64) return false;
  const std::uint64_t n = static_cast<std::uint64_t>(c);
  const std::uint64_t significand = IntegerPower(root, n);
  if (significand == 0) return false;
  result = RoundExact(significand, rootExponent * static_cast<std::int64_t>(n));
  return true;
}

// ---------------------------------------------------------------------------
// Accurate phase: fixed point in two's complement on 32-bit limbs, two of
// them for the whole part, `fraction` for 32 fraction bits each.

// Two whole limbs hold y's odd part (below 2^53), which step 3 multiplies
// in as an integer; 128 fraction limbs (4096 bits) are far beyond what the
// hardest known case needs (see the end of AccuratePow).
constexpr int kWholeLimbs = 2;
constexpr int kMaxFractionLimbs = 128;
static_assert(kMaxFractionLimbs + 2 <= kLn2LimbCount, "ln 2 must cover the widest precision and its guard");

struct Fixed {
  int fraction;  // limbs below the point
  std::uint32_t limb[kWholeLimbs + kMaxFractionLimbs];  // least significant first

  int Size() const noexcept { return fraction + kWholeLimbs; }
  bool Negative() const noexcept { return (limb[Size() - 1] >> 31) != 0; }
  bool IsZero() const noexcept {
    for (int i = 0; i < Size(); ++i)
      if (limb[i] != 0) return false;
    return true;
  }
};

Fixed Zero(int fraction) noexcept {
  Fixed f;
  f.fraction = fraction;
  for (int i = 0; i < f.Size(); ++i) f.limb[i] = 0;
  return f;
}

Fixed Integer(std::int64_t value, int fraction) noexcept {
  Fixed f = Zero(fraction);
  const std::uint64_t bits = static_cast<std::uint64_t>(value);
  f.limb[fraction] = static_cast<std::uint32_t>(bits);
  f.limb[fraction + 1] = static_cast<std::uint32_t>(bits >> 32);
  return f;
}

void Negate(Fixed& a) noexcept {
  std::uint64_t carry = 1;
  for (int i = 0; i < a.Size(); ++i) {
    carry += static_cast<std::uint32_t>(~a.limb[i]);
    a.limb[i] = static_cast<std::uint32_t>(carry);
    carry >>= 32;
  }
}

Fixed Sum(const Fixed& a, const Fixed& b) noexcept {
  assert(a.fraction == b.fraction);
  Fixed s = Zero(a.fraction);
  std::uint64_t carry = 0;
  for (int i = 0; i < a.Size(); ++i) {
    carry += std::uint64_t{a.limb[i]} + b.limb[i];
    s.limb[i] = static_cast<std::uint32_t>(carry);
    carry >>= 32;
  }
  return s;
}

Fixed Difference(const Fixed& a, Fixed b) noexcept {
  Negate(b);
  return Sum(a, b);
}

// An exact double of magnitude below 2^62, its bits below 2^(-32 fraction)
// cut off (towards zero).
Fixed FromDouble(double value, int fraction) noexcept {
  assert(std::fabs(value) < 0x1p62);
  Fixed f = Zero(fraction);
  if (value == 0) return f;
  const OddTimesPowerOfTwo parts = Decompose(Bits(value) & ~kSignBit);
  const std::int64_t position = parts.exponent + 32 * fraction;  // of the lowest bit
  std::uint64_t odd = parts.odd;
  std::int64_t at = position;
  if (at < 0) {
    if (-at >= 64) return f;
    odd >>= -at;
    at = 0;
  }
  for (int bit = 0; bit < 64; ++bit) {
    if (((odd >> bit) & 1) == 0) continue;
    const std::int64_t index = at + bit;
    if (index >= 32 * f.Size()) break;
    f.limb[index / 32] |= std::uint32_t{1} << (index % 32);
  }
  if (value < 0) Negate(f);
  return f;
}

// a b, truncated towards zero to the precision: |error| <= 2^(-32 fraction).
Fixed Product(Fixed a, Fixed b) noexcept {
  assert(a.fraction == b.fraction);
  const bool negative = a.Negative() != b.Negative();
  if (a.Negative()) Negate(a);
  if (b.Negative()) Negate(b);
  const int n = a.Size();
  std::uint32_t wide[2 * (kWholeLimbs + kMaxFractionLimbs)] = {};
  for (int i = 0; i < n; ++i) {
    if (a.limb[i] == 0) continue;
    std::uint64_t carry = 0;
    for (int j = 0; j < n; ++j) {
      carry += std::uint64_t{a.limb[i]} * b.limb[j] + wide[i + j];
      wide[i + j] = static_cast<std::uint32_t>(carry);
      carry >>= 32;
    }
    wide[i + n] = static_cast<std::uint32_t>(carry);
  }
  Fixed p = Zero(a.fraction);
  for (int i = 0; i < n; ++i) p.limb[i] = wide[i + a.fraction];
  if (negative) Negate(p);
  return p;
}

// a / d for 0 < d < 2^32, truncated towards zero.
Fixed Quotient(Fixed a, std::uint32_t d) noexcept {
  assert(d > 0);
  const bool negative = a.Negative();
  if (negative) Negate(a);
  std::uint64_t rest = 0;
  for (int i = a.Size() - 1; i >= 0; --i) {
    rest = (rest << 32) | a.limb[i];
    a.limb[i] = static_cast<std::uint32_t>(rest / d);
    rest %= d;
  }
  if (negative) Negate(a);
  return a;
}

// a times 2^shift (either sign), arithmetically: a shift down truncates
// towards minus infinity.
Fixed Shifted(const Fixed& a, std::int64_t shift) noexcept {
  const int n = a.Size();
  const std::uint32_t fill = a.Negative() ? 0xFFFFFFFFu : 0;
  Fixed s = Zero(a.fraction);
  for (int i = 0; i < n; ++i) {
    // bit i of the result is bit i - shift of a
    const std::int64_t from = 32 * static_cast<std::int64_t>(i) - shift;
    const auto limbAt = [&](std::int64_t index) -> std::uint32_t {
      if (index < 0) return 0;
      if (index >= n) return fill;
      return a.limb[index];
    };
    const std::int64_t whole = from >= 0 ? from / 32 : -((-from + 31) / 32);
    const int offset = static_cast<int>(from - 32 * whole);
    const std::uint64_t pair = (std::uint64_t{limbAt(whole + 1)} << 32) | limbAt(whole);
    s.limb[i] = static_cast<std::uint32_t>(pair >> offset);
  }
  return s;
}

// The value, within a few units of 2^-50 (enough to pick a reduction).
double ToDouble(const Fixed& a) noexcept {
  Fixed m = a;
  const bool negative = m.Negative();
  if (negative) Negate(m);
  double value = 0;
  for (int i = m.Size() - 1, taken = 0; i >= 0 && taken < 4; --i, ++taken)
    value += static_cast<double>(m.limb[i]) * PowerOfTwo(32 * (i - m.fraction));
  return negative ? -value : value;
}

Fixed Ln2(int fraction) noexcept {
  Fixed f = Zero(fraction);
  for (int i = 0; i < fraction; ++i) f.limb[fraction - 1 - i] = kLn2Limbs[i];
  return f;
}

// exp(s) for |s| < 0.4, by halving `halvings` times, the series, and as many
// squarings: relative error below 2^(halvings + 14 - 32 fraction) (the
// series within (terms + 2) units of the last place, every squaring doubling
// the relative error and adding two units).
Fixed ExpSmall(const Fixed& s, int halvings) noexcept {
  assert(std::fabs(ToDouble(s)) < 0.4);
  const Fixed u = Shifted(s, -halvings);
  Fixed sum = Sum(Integer(1, s.fraction), u);
  Fixed term = u;
  // The series ends: each term, truncated towards zero, is below the last
  // times |u| < 2^-(halvings + 1), so it is 0 from the term 32 fraction /
  // (halvings + 1) + 1 on (13 terms at 128 bits, 57 at 4096).
  for (std::uint32_t n = 2; !term.IsZero(); ++n) {
    assert(n <= static_cast<std::uint32_t>(32 * s.fraction / (halvings + 1) + 1));
    term = Quotient(Product(term, u), n);
    sum = Sum(sum, term);
  }
  for (int i = 0; i < halvings; ++i) sum = Product(sum, sum);
  return sum;
}

// More halvings shorten the series but cost the bracket a bit each, which
// sends more powers on to the next precision. On BM_Growth_CorrectlyRoundedPow_Accurate
// this takes 3.9 us a power, where 4 + fraction / 2 measured 2.8 us, 12 +
// fraction / 2 5.3 us, 8 + fraction / 4 3.6 us and 8 + fraction 4.7 us: at
// 1 in 73000 calls the phase is too rare to be worth tuning and retesting.
int Halvings(int fraction) noexcept { return 8 + fraction / 2; }

// The top 64 bits of a positive a (below 2^62) and whether any bit below
// them is set, with the exponent of the lowest of those 64 bits.
std::uint64_t TopBits(const Fixed& a, bool& sticky, int& scale) noexcept {
  assert(!a.Negative() && !a.IsZero());
  int top = 32 * a.Size() - 1;
  while (top > 0 && ((a.limb[top / 32] >> (top % 32)) & 1) == 0) --top;
  std::uint64_t w = 0;
  for (int k = 0; k < 64; ++k) {
    const int index = top - k;
    w <<= 1;
    if (index >= 0) w |= (a.limb[index / 32] >> (index % 32)) & 1;
  }
  sticky = false;
  for (int index = top - 64; index >= 0 && !sticky; --index)
    sticky = ((a.limb[index / 32] >> (index % 32)) & 1) != 0;
  scale = top - 63 - 32 * a.fraction;
  return w;
}

Rounded RoundFixed(const Fixed& a, int extraScale) noexcept {
  bool sticky;
  int scale;
  const std::uint64_t w = TopBits(a, sticky, scale);
  return RoundScaled(w, sticky, scale + extraScale);
}

// x = m 2^e positive finite, not 1; y finite, not 0, |y log x| < 746;
// startLogm the fast phase's log m. Raises the precision until the bracket of x^y holds
// no midpoint. About 3.9 us a power, some 280 fast ones
// (BM_Growth_CorrectlyRoundedPow_Accurate), for 1 in 73000 of the
// calculation's pairs: 0.05 ns a call on average.
double AccuratePow(double y, const Reduced& reduced, DoubleDouble startLogm) noexcept {
  const OddTimesPowerOfTwo yParts = Decompose(Bits(y) & ~kSignBit);
  assert(std::isfinite(y) && y != 0);
  assert(std::fabs(y * (startLogm.hi + reduced.e * kLn2Hi)) < 746);
  // |y| < 2^yBits: the biased exponent less 1022 for a normal y, which is
  // below 2^(biased - 1022); 0 for a smaller one.
  const int yBits = std::max(0, static_cast<int>((Bits(y) >> 52) & 0x7FF) - 1022);
  Rounded best{0.0, false};
  // A precision too short for its bracket to be tested (see 5.) is skipped,
  // not evaluated for nothing: for a large y the first ones are. Four limbs
  // (128 bits) are the fewest whose bracket can be tested at all (an error
  // bit of 94 - yBits, where two limbs give 31 - yBits); each doubling costs
  // about four times the last, so the tries before the one that decides
  // cost a third of it at most.
  int first = 4;
  while (first < kMaxFractionLimbs && 32 * first - (yBits + Halvings(first) + 24) <= 64) first *= 2;
  for (int fraction = first; fraction <= kMaxFractionLimbs; fraction *= 2) {
    const int precision = 32 * fraction;
    const int halvings = Halvings(fraction);
    // 1. log m by Newton's step l + m exp(-l) - 1, whose error d becomes
    //    d + exp(-d) - 1 < d^2 plus the step's own, below 2^(halvings + 16 - precision).
    const Fixed m = FromDouble(reduced.m, fraction);
    Fixed l = Sum(FromDouble(startLogm.hi, fraction), FromDouble(startLogm.lo, fraction));
    const int floorBits = precision - halvings - 16;
    // The fast phase's log m is good to 2^-68 (WithError): 60 bits to start.
    for (int bits = 60; bits < floorBits - 1;) {
      Fixed minus = l;
      Negate(minus);
      l = Difference(Sum(l, Product(m, ExpSmall(minus, halvings))), Integer(1, fraction));
      bits = std::min(2 * bits, floorBits) - 1;
    }
    // 2. log x = e ln2 + log m: ln 2 cut within 2^-precision, |e| < 2^11.
    Fixed logx = l;
    if (reduced.e != 0) {
      Fixed eln2 = Ln2(fraction);
      eln2 = Product(eln2, Integer(std::abs(reduced.e), fraction));
      if (reduced.e < 0) Negate(eln2);
      logx = Sum(logx, eln2);
    }
    // 3. t = y log x, exactly but for log x's error times |y| and the cut of
    //    the shift: |error| < 2^(yBits + halvings + 18 - precision).
    Fixed t = Product(logx, Integer(static_cast<std::int64_t>(yParts.odd), fraction));
    t = Shifted(t, yParts.exponent);
    if (y < 0) Negate(t);
    // 4. exp(t) = 2^k exp(t - k ln 2), |t - k ln 2| < 0.36, k ln 2 within 2^(11 - precision).
    constexpr double kOverLn2 = 1.4426950408889634;  // 1 / ln 2 rounded; k need only be near
    const double k = std::floor(ToDouble(t) * kOverLn2 + 0.5);
    Fixed kln2 = Product(Ln2(fraction), Integer(static_cast<std::int64_t>(std::fabs(k)), fraction));
    if (k < 0) Negate(kln2);
    const Fixed e = ExpSmall(Difference(t, kln2), halvings);
    // 5. e is within 2^(yBits + halvings + 23 - precision) of itself, and
    //    below 1.5: bracket it and round both ends.
    const int errorBit = precision - (yBits + halvings + 24);
    if (errorBit > 64) {
      const Fixed error = Shifted(Integer(1, fraction), -errorBit);
      const Rounded low = RoundFixed(Difference(e, error), static_cast<int>(k));
      const Rounded high = RoundFixed(Sum(e, error), static_cast<int>(k));
      if (!low.tie && !high.tie && Bits(low.value) == Bits(high.value)) return low.value;
    }
    best = RoundFixed(e, static_cast<int>(k));
  }
  // Not reached for any input tried: 4096 bits decide every power that is no
  // midpoint by far more than any known hard case needs.
  return best.value;
}

// Whole y: 0 not whole, 1 odd, 2 even. Every double of 2^53 or more is even.
int WholeKind(double y) noexcept {
  const double a = std::fabs(y);
  if (a >= 0x1p53) return 2;
  if (std::floor(a) != a) return 0;
  const std::uint64_t n = static_cast<std::uint64_t>(a);
  return (n & 1) != 0 ? 1 : 2;
}

double Quiet(double nan) noexcept { return FromBits(Bits(nan) | (std::uint64_t{1} << 51)); }

// t = y log x as a normalised double-double, and the bound of its error.
struct Exponent {
  DoubleDouble t;
  double error;
};

// For |y hi| < 800. y = yh + yl and hi = hh + hl, split at their top 26
// bits: yh hh and yh hl are exact, and yh hh lies within a factor 2 of p =
// y hi rounded, so yh hh - p is exact (Sterbenz) and adding yh hl leaves
// yh hi - p = (y hi - p) - yl hi within 2^-53 of itself (exact when yl is
// 0: y with at most 26 significant bits, such as 12 times a whole number
// of years). yl hi and y lo are within 2^-53 of themselves and the two sums
// add 2^-53 of theirs: in all under 2^-52 (|yl hi| + |y lo|) + 2^-104 |t|,
// to which the logarithm's error adds |y| times its own.
// Normalising is exact since |lo| < 2^-17 |hi|. The products are exact
// while not below the normal range; where they are, |t| < 2^-62 and the
// power is 1 whatever the error.
Exponent ExponentOf(double y, const Logarithm& logarithm) noexcept {
  const DoubleDouble logx = logarithm.value;
  const double p = y * logx.hi;
  const double yh = Trimmed(y);
  const double hh = Trimmed(logx.hi);
  const double across = (y - yh) * logx.hi;
  const double low = y * logx.lo;
  const DoubleDouble t = FastTwoSum(p, (((yh * hh - p) + yh * (logx.hi - hh)) + across) + low);
  return {t, std::fabs(y) * logarithm.error + ((std::fabs(across) + std::fabs(low)) * 0x1p-52 +
                                                 std::fabs(t.hi) * 0x1p-103)};
}

// The bound of exp(t)'s error, t = y log x as ExponentOf computes it:
// exp(t + d) = exp(t) (1 + d + ...), so the errors of t add to the relative
// one. The factor 1 + 2^-20 covers d^2 / 2 and beyond while |d| < 2^-21
// (a larger d makes a bound no rounding test passes), |hi| for the exact
// value (2^-60 apart) and this line's three roundings.
template <bool kTight>
double ErrorBound(const ScaledDoubleDouble& power, const Exponent& exponent) noexcept {
  return std::fabs(power.value.hi) * (((kTight ? kTightExpError : kExpError) + exponent.error) * (1 + 0x1p-20));
}

// Where PositivePow tells its phases: nowhere for CorrectlyRoundedPow, whose
// empty calls fold away, or into a PowTrace for TracedPow.
struct NoTrace {
  static bool SkipFast() noexcept { return false; }
  static void Fast(const ScaledDoubleDouble&, double, bool) noexcept {}
  static void Tight(const ScaledDoubleDouble&, double, bool) noexcept {}
  static void Accurate() noexcept {}
};

struct Recorder {
  PowTrace& trace;

  static PowPhase PhaseOf(const ScaledDoubleDouble& power, double error, bool decided) noexcept {
    return {power.value.hi, power.value.lo, power.scale, error, decided};
  }
  bool SkipFast() const noexcept { return trace.skipFast; }
  void Fast(const ScaledDoubleDouble& power, double error, bool decided) const noexcept {
    trace.fast = PhaseOf(power, error, decided);
  }
  void Tight(const ScaledDoubleDouble& power, double error, bool decided) const noexcept {
    trace.tight = PhaseOf(power, error, decided);
  }
  void Accurate() const noexcept { trace.accurate = true; }
};

// The fast phase's undecided cases (about 1 in 140 of the calculation's)
// once more with the tight exponential: true and the power in `rounded` when
// its rounding test decides. t in the fast phase's normal range.
template <typename Trace>
[[gnu::noinline]] bool TightPow(const Exponent& exponent, double& rounded, Trace trace) noexcept {
  const ScaledDoubleDouble power = ExpFast<true>(exponent.t);
  const double error = ErrorBound<true>(power, exponent);
  const bool decided = RoundIfCertain(power.value, error, rounded);
  trace.Tight(power, error, decided);
  if (!decided) return false;
  rounded *= FromBits(static_cast<std::uint64_t>(power.scale + 1023) << 52);
  return true;
}

// The rare rest: an exact power, or one near a midpoint, underflow or
// overflow.
[[gnu::noinline]] double UndecidedPow(double x, double y) noexcept {
  double exact;
  const Reduced reduced = ReducePositive(x);
  if (ExactPower(x, y, exact)) return exact;
  return AccuratePow(y, reduced, LogFast({reduced.m, reduced.mHigh, 0, reduced.index}).value);
}

// x^y for x positive and finite, not 1, y finite and not 0, with the sign
// of the result (1 or -1).
template <typename Trace>
double PositivePow(double x, double y, double sign, Trace trace) noexcept {
  assert(x > 0 && x != 1 && std::isfinite(x) && std::isfinite(y) && y != 0 && std::fabs(sign) == 1);
  // Fast phase: t = y log x in double-double, then exp(t).
  const Reduced reduced = ReducePositive(x);
  // A quarter of the calculation's powers overflow or underflow: told apart
  // before the logarithm's series. e ln 2 + log(1 / factor) + z, z rounded
  // as LogFast first sums it, lies within 2^-8 |log x| of log x (log1p(z) -
  // z is below z^2 / 2, and |log x| > 2^-9 where the factor is not 1), so
  // beyond 790 here t is beyond 746, and below it y times the logarithm's
  // high part stays below 800.
  const LogTableEntry& entry = kLogTable[reduced.index];
  const double rough =
      y * ((static_cast<double>(reduced.e) * kLn2Hi + entry.logHi) +
           ((reduced.mHigh * entry.factor - 1.0) + (reduced.m - reduced.mHigh) * entry.factor));
  if (!(std::fabs(rough) < 790)) return rough > 0 ? sign * std::numeric_limits<double>::infinity() : sign * 0.0;
  const Logarithm logarithm = LogFast(reduced);
  const Exponent exponent = ExponentOf(y, logarithm);
  const DoubleDouble t = exponent.t;
  const double th = t.hi;
  // Beyond these bounds (ln of 2^1024 less half an ulp is 709.78271...,
  // ln 2^-1075 is -745.13321...) the power rounds to infinity or to 0
  // whatever the error of th (under 2^-60 of it).
  if (th > 709.7828) return sign * std::numeric_limits<double>::infinity();
  if (th < -745.1333) return sign * 0.0;
  // Within 2^-62 of 0, x^y lies within 2^-61 of 1, nearer than any midpoint.
  if (std::fabs(th) < 0x1p-62) return sign;
  // Results in the normal range only: exp(-708.3) > 2^-1022, exp(709.7) < 2^1024.
  if (t.hi > -708.3 && t.hi < 709.7) {
    const ScaledDoubleDouble power = ExpFast<false>(t);
    // Here the scale lies in [-1022, 1023] and the product is exact.
    const double error = ErrorBound<false>(power, exponent);
    double rounded;
    const bool decided = RoundIfCertain(power.value, error, rounded);
    trace.Fast(power, error, decided);
    if (decided && !trace.SkipFast())
      return sign * (rounded * FromBits(static_cast<std::uint64_t>(power.scale + 1023) << 52));
    if (TightPow(exponent, rounded, trace)) return sign * rounded;
  }
  trace.Accurate();
  return sign * UndecidedPow(x, y);
}

// Every operand but a positive normal x and a finite non-zero y, in the
// order C gives them (pow(x, ±0) is 1 even for a NaN x, pow(1, y) even for
// a NaN y).
double SpecialPow(double x, double y) noexcept {
  if (y == 0 || x == 1) return 1.0;
  if (x != x) return Quiet(x);
  if (y != y) return Quiet(y);
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  const bool yNegative = y < 0;
  if (x == 0) {
    const bool odd = WholeKind(y) == 1;
    if (yNegative) return odd ? std::copysign(kInfinity, x) : kInfinity;
    return odd ? x : 0.0;
  }
  if (std::isinf(y)) {
    const double a = std::fabs(x);
    if (a == 1) return 1.0;
    return (a < 1) == yNegative ? kInfinity : 0.0;
  }
  if (std::isinf(x)) {
    const bool odd = WholeKind(y) == 1;
    const double magnitude = yNegative ? 0.0 : kInfinity;
    return x < 0 && odd ? -magnitude : magnitude;
  }
  double sign = 1.0;
  if (x < 0) {
    const int kind = WholeKind(y);
    if (kind == 0) return std::numeric_limits<double>::quiet_NaN();
    if (kind == 1) sign = -1.0;
    x = -x;
    if (x == 1) return sign;
  }
  return PositivePow(x, y, sign, NoTrace{});
}

}  // namespace

double TracedPow(double x, double y, PowTrace& trace) noexcept {
  constexpr double kUnreached = std::numeric_limits<double>::infinity();
  trace.fast = trace.tight = {0.0, 0.0, 0, kUnreached, false};
  trace.accurate = false;
  return PositivePow(x, y, 1.0, Recorder{trace});
}

double CorrectlyRoundedPow(double x, double y) noexcept {
  // One test for the common case: x from the least normal up to the
  // largest double, y finite and not 0 (its bits doubled drop the sign),
  // x not 1 (by its bits, cheaper than comparing doubles).
  constexpr std::uint64_t kLeastNormal = std::uint64_t{1} << 52;
  const std::uint64_t xBits = Bits(x);
  const std::uint64_t yDoubled = Bits(y) << 1;
  if (xBits - kLeastNormal >= kExponentMask - kLeastNormal || yDoubled - 1 >= (kExponentMask << 1) - 1 ||
      xBits == Bits(1.0)) {
    return SpecialPow(x, y);
  }
  return PositivePow(x, y, 1.0, NoTrace{});
}

}  // namespace quelbor
