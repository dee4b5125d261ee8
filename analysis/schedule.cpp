// The schedule walks the balance down one payment at a time in whole cents,
// each month's interest an exact fraction of the balance rounded half up.
#include "schedule.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "decimalscan.h"
#include "maxprinciple.h"

namespace quelbor {
inline namespace QUELBOR_EXTENDED_NAMESPACE {
namespace {

using Wide = unsigned __int128;

// Up to 2^53 every count of cents is exact as a double and as the amount
// cents / 100 that the arithmetic takes; the sums below stay far from the
// ends of int64_t as long as each term does.
constexpr std::int64_t kLargestCents = static_cast<std::int64_t>(kMaxPrincipleCents);

bool Exact(std::int64_t cents) { return cents >= -kLargestCents && cents <= kLargestCents; }

double AmountOfCents(std::int64_t cents) { return static_cast<double>(cents) / 100.0; }

int BitLength(std::uint64_t value) { return value == 0 ? 0 : 64 - __builtin_clzll(value); }

// 10^power for power up to 38, the most a 128-bit integer holds.
Wide TenTo(int power) {
  assert(power >= 0 && power <= 38);
  Wide result = 1;
  for (int i = 0; i < power; ++i) result *= 10;
  return result;
}

// The whole cents of the payment ComputeFigures wrote as paymentrnd, the
// double nearest them over 100; beyond kLargestCents when they are.
std::int64_t PaymentCents(double paymentrnd) {
  const double estimate = HalfUpCents(paymentrnd);
  if (!(estimate < static_cast<double>(kLargestCents))) return kLargestCents + 1;
  auto cents = static_cast<std::int64_t>(estimate);
  while (AmountOfCents(cents) > paymentrnd) --cents;
  while (AmountOfCents(cents) < paymentrnd) ++cents;
  return cents;
}

}  // namespace

bool CentsOfDecimal(const ExactDecimal& value, std::int64_t& cents) noexcept {
  if (!value.finite) return false;
  const int exponent = value.exponent + 2;
  Wide magnitude = 0;
  if (value.significand == 0) {
    magnitude = 0;
  } else if (exponent >= 0) {
    // At least 10^17 > 2^53 past 16.
    if (exponent > 16) return false;
    magnitude = Wide{value.significand} * TenTo(exponent);
  } else if (exponent >= -19) {
    // Half up: floor((2 N + 10^j) / (2 10^j)).
    const Wide scale = TenTo(-exponent);
    magnitude = (2 * Wide{value.significand} + scale) / (2 * scale);
  }  // below, N < 10^18 is less than half of 10^19: 0 cents
  if (magnitude > static_cast<Wide>(kLargestCents)) return false;
  cents = value.negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
  return true;
}

namespace {

// A month's interest on a balance of B cents at the yearly rate r per cent:
// B * r / 1200 rounded half up on its magnitude, which is
// floor((2 |B| P + Q) / (2 Q)) for the reduced fraction P / Q = |r| / 1200.
class MonthlyInterest {
 public:
  explicit MonthlyInterest(const ExactDecimal& rate) {
    negative_ = rate.negative;
    if (!rate.finite) {
      beyond_ = true;
      return;
    }
    if (rate.significand == 0 || rate.exponent <= -28) {
      // Below 10^-27 per cent, N < 10^9 over 1200 * 10^28 makes under 10^-31
      // of a cent per cent of balance: below half a cent for any balance up
      // to 2^53 cents.
      numerator_ = 0;
      denominator_ = 1;
    } else if (rate.exponent >= 0) {
      if (rate.exponent > 19) {
        beyond_ = true;
        return;
      }
      const Wide numerator = Wide{rate.significand} * TenTo(rate.exponent);
      // 2^64 / 1200 cents of interest on one cent is beyond 2^53.
      if (numerator >> 64 != 0) {
        beyond_ = true;
        return;
      }
      numerator_ = static_cast<std::uint64_t>(numerator);
      denominator_ = 1200;
    } else {
      numerator_ = rate.significand;
      denominator_ = 1200 * TenTo(-rate.exponent);
    }
    Reduce();
    SetUpMultiplication();
  }

  // Balances from 0 to this go by one multiplication.
  std::uint64_t FastLimit() const { return fastLimit_; }

  bool Negative() const { return negative_; }

  // The magnitude of the interest of a balance from 0 to FastLimit():
  // floor(n / D) for n = 2 B P + Q and D = 2 Q as floor(n m / 2^64), with
  // m = ceil(2^64 / D), exact for every n below 2^(64 - l) where l =
  // ceil(log2 D) (Granlund and Montgomery, "Division by invariant integers
  // using multiplication", theorem 4.2, with N + l = 64). n m = B (2 P m) +
  // Q m, where 2 P m and Q m are below 2^64, so one 64-by-64 multiplication
  // and an addition make it, and the quotient is the high word.
  std::int64_t Fast(std::int64_t balance) const {
    assert(balance >= 0 && static_cast<std::uint64_t>(balance) <= fastLimit_);
    const Wide scaled = Wide{static_cast<std::uint64_t>(balance)} * scaledNumerator_ + scaledHalf_;
    return static_cast<std::int64_t>(scaled >> 64);
  }

  // Any balance of at most 2^53 cents in magnitude, by a division: false
  // when the interest is beyond kLargestCents.
  bool Any(std::int64_t balance, std::int64_t& interest) const {
    assert(Exact(balance));
    if (balance == 0) {
      interest = 0;
      return true;
    }
    if (beyond_) return false;
    const std::uint64_t magnitude = balance < 0 ? 0 - static_cast<std::uint64_t>(balance) : static_cast<std::uint64_t>(balance);
    // 2 |B| P < 2^118 and Q < 2^101.
    const Wide cents = (2 * Wide{magnitude} * numerator_ + denominator_) / (2 * denominator_);
    if (cents > static_cast<Wide>(kLargestCents)) return false;
    const auto value = static_cast<std::int64_t>(cents);
    interest = (balance < 0) != negative_ ? -value : value;
    return true;
  }

 private:
  // Q is 1200 10^j = 2^(4+j) 3 5^(2+j), so these are the only common factors.
  void Reduce() {
    if (numerator_ == 0) {
      denominator_ = 1;
      return;
    }
    while ((numerator_ & 1) == 0 && (denominator_ & 1) == 0) {
      numerator_ >>= 1;
      denominator_ >>= 1;
    }
    if (numerator_ % 3 == 0 && denominator_ % 3 == 0) {
      numerator_ /= 3;
      denominator_ /= 3;
    }
    while (numerator_ % 5 == 0 && denominator_ % 5 == 0) {
      numerator_ /= 5;
      denominator_ /= 5;
    }
  }

  void SetUpMultiplication() {
    if (numerator_ == 0) {
      fastLimit_ = kLargestCents;  // 2 P m and Q m as 0: no interest
      return;
    }
    // Only a divisor below 2^32, so that l <= 32 and Q < 2^(64 - l), and
    // l >= p + 2 for P < 2^p, so that 2 P m < 2^(p + 1) 2^(65 - l) is below
    // 2^64 (and P < Q): most rates below 1200 % of up to 6 decimals. Other
    // rates take the division, as do the balances beyond the limit.
    if (denominator_ >> 31 != 0) return;
    const auto divisor = static_cast<std::uint64_t>(2 * denominator_);
    const int l = BitLength(divisor - 1);
    if (l < BitLength(numerator_) + 2) return;
    // ceil(2^64 / D) for D >= 2 that is not a power of two, and 2^64 / D for one.
    const std::uint64_t m = UINT64_MAX / divisor + 1;
    scaledNumerator_ = 2 * numerator_ * m;
    scaledHalf_ = static_cast<std::uint64_t>(denominator_) * m;
    const std::uint64_t room = (std::uint64_t{1} << (64 - l)) - 1 - static_cast<std::uint64_t>(denominator_);
    fastLimit_ = std::min<std::uint64_t>(kLargestCents, room / (2 * numerator_));
  }

  bool negative_ = false;
  bool beyond_ = false;  // any balance but 0 earns interest beyond kLargestCents
  std::uint64_t numerator_ = 0;
  Wide denominator_ = 1;
  std::uint64_t scaledNumerator_ = 0;  // 2 P m
  std::uint64_t scaledHalf_ = 0;       // Q m
  // No balance goes by the multiplication unless it is set up: 0 does too.
  std::uint64_t fastLimit_ = 0;
};

ScheduleTotals Refused(ScheduleOutcome outcome, std::vector<ScheduleRow>* rows) {
  if (rows != nullptr) rows->clear();
  return {outcome, 0, 0, 0, 0, 0};
}

// The months from a balance of `principal` cents: every payment
// `regular` but the last, which is the `count`th or, with `endsWhenPaid`,
// the first that pays what is left. A template, so that the totals alone
// keep no row and a positive rate sets no sign (bench/batch_bench.cpp).
template <bool kRows, bool kNegative>
ScheduleTotals Walk(std::int64_t principal, std::int64_t regular, int count, bool endsWhenPaid,
                    const MonthlyInterest& shared, std::vector<ScheduleRow>* rows) {
  ScheduleTotals totals{ScheduleOutcome::kListed, 0, 0, 0, regular, 0};
  std::int64_t balance = principal;
  // A copy of its own, which the compiler keeps in registers: through the
  // reference each month reloaded it, 0.3 of the walk's time.
  const MonthlyInterest rate = shared;
  const std::uint64_t fastLimit = rate.FastLimit();
  // The rows' walk, which keeps them in memory anyway, takes the sign as it
  // comes: one copy less in the page's module.
  const bool negative = kRows ? rate.Negative() : kNegative;
  for (int number = 1;; ++number) {
    std::int64_t interest;
    if (static_cast<std::uint64_t>(balance) <= fastLimit) {
      interest = negative ? -rate.Fast(balance) : rate.Fast(balance);
    } else if (!rate.Any(balance, interest)) {
      return Refused(ScheduleOutcome::kTooLarge, rows);
    }
    const std::int64_t due = balance + interest;
    const bool last = number == count || (endsWhenPaid && due <= regular);
    const std::int64_t payment = last ? due : regular;
    balance -= payment - interest;
    totals.totalPaidCents += payment;
    totals.totalInterestCents += interest;
    if (!Exact(payment) || !Exact(balance) || !Exact(totals.totalPaidCents) || !Exact(totals.totalInterestCents)) {
      return Refused(ScheduleOutcome::kTooLarge, rows);
    }
    if (kRows) rows->push_back({number, payment, interest, payment - interest, balance});
    if (last) {
      totals.paymentCount = number;
      totals.lastCents = payment;
      return totals;
    }
  }
}

}  // namespace

ExactDecimal ExactDecimalOf(std::string_view text) noexcept {
  constexpr auto kCounted = static_cast<std::size_t>(kCountedChars);
  const DecimalScan scan = ScanDecimal(text.data(), std::min(text.size(), kCounted));
  switch (scan.outcome) {
    case ScanOutcome::kDecimal:
      return {scan.significand, scan.scale, scan.negative, true};
    case ScanOutcome::kNoNumber:
    case ScanOutcome::kTooSmall:
      return {0, 0, scan.negative, true};
    case ScanOutcome::kInfinity:
    case ScanOutcome::kNaN:
    case ScanOutcome::kTooLarge:
      break;
  }
  return {0, 0, scan.negative, false};
}

ExactLoan ExactLoanOf(std::string_view principleText, std::string_view interestText) noexcept {
  const auto of = [](Field field, std::string_view text) {
    if (!IsBlankText(text)) return ExactDecimalOf(text);
    const double blank = ReadingOf(field).blankValue;
    assert(blank == 0 || blank == 1);
    return ExactDecimal{static_cast<std::uint64_t>(blank), 0, false, true};
  };
  return {of(Field::Principle, principleText), of(Field::Interest, interestText)};
}

ScheduleTotals BuildSchedule(const LoanInputs& in, const LoanFigures& figures, const ExactLoan& exact,
                             std::int64_t extraCents, std::vector<ScheduleRow>* rows) {
  assert(extraCents >= 0);
  if (rows != nullptr) rows->clear();
  if (figures.verdict == Verdict::kNone) return Refused(ScheduleOutcome::kNoVerdict, rows);
  if (exact.principal.negative && exact.principal.significand != 0) {
    return Refused(ScheduleOutcome::kNegativePrincipal, rows);
  }
  // The count ComputeFigures raises the base to; a verdict makes it positive.
  const double exponent = in.termnum * 12;
  assert(exponent > 0);
  if (exponent != std::floor(exponent)) return Refused(ScheduleOutcome::kFractionalPayments, rows);
  if (exponent > kMaxSchedulePayments) return Refused(ScheduleOutcome::kTooManyPayments, rows);
  std::int64_t principal = 0;
  if (!CentsOfDecimal(exact.principal, principal)) return Refused(ScheduleOutcome::kTooLarge, rows);

  const int count = static_cast<int>(exponent);
  assert(count >= 1 && count <= kMaxSchedulePayments);
  const std::int64_t regular = PaymentCents(figures.paymentrnd) + extraCents;
  if (!Exact(regular)) return Refused(ScheduleOutcome::kTooLarge, rows);
  const MonthlyInterest rate(exact.rate);
  const bool paid = extraCents > 0;
  if (rows == nullptr) {
    return rate.Negative() ? Walk<false, true>(principal, regular, count, paid, rate, nullptr)
                           : Walk<false, false>(principal, regular, count, paid, rate, nullptr);
  }
  rows->reserve(static_cast<std::size_t>(count));
  return Walk<true, false>(principal, regular, count, paid, rate, rows);
}

const char* ScheduleRefusal(ScheduleOutcome outcome) noexcept {
  switch (outcome) {
    case ScheduleOutcome::kListed:
      return "";
    case ScheduleOutcome::kNoVerdict:
      return "these figures can not be judged, so they describe no loan to schedule";
    case ScheduleOutcome::kNegativePrincipal:
      return "a principal below 0 borrows nothing to repay";
    case ScheduleOutcome::kFractionalPayments:
      return "the term does not make a whole number of monthly payments";
    case ScheduleOutcome::kTooManyPayments:
      return "the term makes more than 1200 monthly payments (100 years)";
    case ScheduleOutcome::kTooLarge:
      return "an amount of the schedule is beyond 90071992547409.92, where whole cents stop being exact";
  }
  return "";
}

ScheduleOddity OddityOf(const ScheduleTotals& totals) noexcept {
  if (totals.outcome != ScheduleOutcome::kListed) return ScheduleOddity::kNone;
  if (totals.lastCents < 0) return ScheduleOddity::kRefund;
  // Both at most 2^53, so twice the regular one is exact.
  if (totals.paymentCount > 1 && totals.lastCents > 2 * totals.regularCents) return ScheduleOddity::kBalloon;
  return ScheduleOddity::kNone;
}

int MonthOfText(std::string_view text) noexcept {
  if (text.size() != 7 || text[4] != '-') return kNoMonth;
  int year = 0;
  for (int i = 0; i < 4; ++i) {
    if (!IsDigit(text[static_cast<std::size_t>(i)])) return kNoMonth;
    year = 10 * year + (text[static_cast<std::size_t>(i)] - '0');
  }
  if (!IsDigit(text[5]) || !IsDigit(text[6])) return kNoMonth;
  const int month = 10 * (text[5] - '0') + (text[6] - '0');
  if (year < 1 || month < 1 || month > 12) return kNoMonth;
  return year * 12 + month - 1;
}

std::size_t FormatMonth(int month, char* out) noexcept {
  assert(month >= kFirstMonth && month <= kLastMonth);
  int year = month / 12;
  const int inYear = month % 12 + 1;
  const std::size_t digits = year > 9999 ? 5 : 4;
  for (std::size_t i = digits; i-- > 0;) {
    out[i] = static_cast<char>('0' + year % 10);
    year /= 10;
  }
  out[digits] = '-';
  out[digits + 1] = static_cast<char>('0' + inYear / 10);
  out[digits + 2] = static_cast<char>('0' + inYear % 10);
  out[digits + 3] = '\0';
  return digits + 3;
}

std::vector<YearRow> YearsOf(const std::vector<ScheduleRow>& rows, int firstMonth) {
  std::vector<YearRow> years;
  for (const ScheduleRow& row : rows) {
    const int year = firstMonth == kNoMonth ? (row.number - 1) / 12 + 1 : (firstMonth + row.number - 1) / 12;
    if (years.empty() || years.back().year != year) years.push_back({year, 0, 0, 0, 0});
    YearRow& sums = years.back();
    sums.paidCents += row.paymentCents;
    sums.interestCents += row.interestCents;
    sums.principalCents += row.principalCents;
    sums.balanceCents = row.balanceCents;
  }
  return years;
}

}  // namespace QUELBOR_EXTENDED_NAMESPACE
}  // namespace quelbor
