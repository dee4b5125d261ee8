// The report's parts, each from the unit that computes it, written as texts.
#include "loanreport.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

#include "maxprinciple.h"

namespace quelbor {
inline namespace QUELBOR_EXTENDED_NAMESPACE {

namespace {

// The share of a magnitude below 2^40 in hundredths of a per cent, its
// exact binary value times 10^4 rounded to nearest, ties to even, as printf
// rounds it: the same digits without printf's big-number arithmetic, 0.07
// of a --totals batch's time (bench/batch_bench.cpp).
std::uint64_t HundredthsOfPercent(double magnitude) noexcept {
  assert(magnitude >= 0 && magnitude < 0x1p40);
  std::uint64_t bits;
  std::memcpy(&bits, &magnitude, sizeof bits);
  const int biased = static_cast<int>(bits >> 52);
  std::uint64_t significand = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased != 0) significand |= std::uint64_t{1} << 52;
  // magnitude = significand 2^-shift, with shift > 12 below 2^40.
  const int shift = 1075 - (biased != 0 ? biased : 1);
  const unsigned __int128 scaled = static_cast<unsigned __int128>(significand) * 10000;
  // Below 2^67 over 2^68 or more: less than half.
  if (shift >= 68) return 0;
  const auto whole = static_cast<std::uint64_t>(scaled >> shift);
  const unsigned __int128 rest = scaled - (static_cast<unsigned __int128>(whole) << shift);
  const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
  return whole + ((rest > half || (rest == half && (whole & 1) != 0)) ? 1 : 0);
}

// The same for a magnitude of 2^40 or more, whose hundredths of a per cent
// may need up to 1038 bits: in 32-bit limbs, written 9 digits at a time.
// printf's "%.4f" gives the same digits, but its machinery is most of 8 kB
// of the page's module.
[[gnu::noinline, gnu::cold]] std::size_t FormatLargeShare(double magnitude, bool negative, char* out) noexcept {
  assert(magnitude >= 0x1p40 && magnitude <= std::numeric_limits<double>::max());
  std::uint64_t bits;
  std::memcpy(&bits, &magnitude, sizeof bits);
  const int biased = static_cast<int>(bits >> 52);
  const std::uint64_t significand = (bits & ((std::uint64_t{1} << 52) - 1)) | std::uint64_t{1} << 52;
  // magnitude = significand 2^-shift, with shift <= 12 from 2^40 up.
  const int shift = 1075 - biased;
  unsigned __int128 scaled = static_cast<unsigned __int128>(significand) * 10000;  // below 2^67
  if (shift > 0) {
    const unsigned __int128 whole = scaled >> shift;
    const unsigned __int128 rest = scaled - (whole << shift);
    const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
    scaled = whole + ((rest > half || (rest == half && (whole & 1) != 0)) ? 1 : 0);
  }
  // scaled 2^left in limbs, least significant first: at most 67 + 971 bits.
  constexpr int kLimbs = 34;
  std::uint32_t limbs[kLimbs] = {};
  const int left = shift < 0 ? -shift : 0;
  for (int i = 0; i < 3; ++i) {
    const std::uint64_t part = static_cast<std::uint64_t>(static_cast<std::uint32_t>(scaled >> (32 * i))) << (left % 32);
    limbs[i + left / 32] |= static_cast<std::uint32_t>(part);
    limbs[i + left / 32 + 1] |= static_cast<std::uint32_t>(part >> 32);
  }
  char reversed[kShareTextSize];
  std::size_t count = 0;
  int top = kLimbs;
  while (limbs[top - 1] == 0) --top;
  do {
    std::uint64_t rest = 0;
    for (int i = top; i-- > 0;) {
      const std::uint64_t part = rest << 32 | limbs[i];
      limbs[i] = static_cast<std::uint32_t>(part / 1000000000);
      rest = part % 1000000000;
    }
    while (top > 0 && limbs[top - 1] == 0) --top;
    for (int digit = 0; digit < 9; ++digit, rest /= 10) reversed[count++] = static_cast<char>('0' + rest % 10);
  } while (top > 0);
  while (reversed[count - 1] == '0') --count;  // the number is at least 2^40 * 10^4
  std::size_t length = 0;
  if (negative) out[length++] = '-';
  length += WriteReversedCents(reversed, count, out + length);
  assert(length < kShareTextSize);
  return length;
}

}  // namespace

std::size_t FormatSharePercent(double percentnum, char* out) noexcept {
  assert(out != nullptr);
  out[0] = '\0';
  if (!std::isfinite(percentnum)) return 0;
  if (std::fabs(percentnum) < 0x1p40) {
    // Hundredths are written as cents are; -0.00001 rounds to zero, with no
    // sign before "0.00".
    const auto hundredths = static_cast<std::int64_t>(HundredthsOfPercent(std::fabs(percentnum)));
    return FormatSignedCents(percentnum < 0 ? -hundredths : hundredths, out);
  }
  return FormatLargeShare(std::fabs(percentnum), percentnum < 0, out);
}

void ReportLoan(const LoanInputs& in, const LoanFigures& figures, const LoanTerms& terms,
                const ReportRequest& request, LoanReport& out) {
  const unsigned parts = request.parts;
  assert((parts & ~(kReportShare | kReportMaxPrinciple | kReportTotals | kReportScheduleRows | kReportHeadroom |
                    kReportYearRows)) == 0);
  out.share[0] = out.headroom[0] = out.maxPrinciple[0] = out.totalPaid[0] = out.totalInterest[0] = '\0';
  out.interestSaved[0] = out.paidOff[0] = '\0';
  out.monthsSooner = 0;
  out.oddity = ScheduleOddity::kNone;
  out.notes.clear();
  out.rows.clear();
  out.years.clear();
  out.firstMonth = request.firstMonth;
  out.schedule = figures.verdict == Verdict::kNone ? ScheduleOutcome::kNoVerdict : ScheduleOutcome::kListed;
  if ((parts & kReportMaxPrinciple) != 0) {
    // Its own search: a loan with no verdict may still have an affordable principal.
    const std::optional<std::uint64_t> cents = FindMaxPrinciple(in);
    if (cents) FormatCents(*cents, out.maxPrinciple);
  }
  if (figures.verdict == Verdict::kNone) return;
  if ((parts & kReportShare) != 0) FormatSharePercent(figures.percentnum, out.share);
  if ((parts & kReportHeadroom) != 0) {
    const std::optional<std::int64_t> cents = FindHeadroom(in, figures, terms);
    if (cents) FormatSignedCents(*cents, out.headroom);
  }
  if ((parts & (kReportTotals | kReportScheduleRows | kReportYearRows)) == 0) return;
  const bool rows = (parts & (kReportScheduleRows | kReportYearRows)) != 0;
  const ScheduleTotals totals = BuildSchedule(in, figures, request.exact, request.extraCents, rows ? &out.rows : nullptr);
  out.schedule = totals.outcome;
  if (totals.outcome != ScheduleOutcome::kListed) return;
  FormatSignedCents(totals.totalPaidCents, out.totalPaid);
  FormatSignedCents(totals.totalInterestCents, out.totalInterest);
  if (request.extraCents > 0) {
    const ScheduleTotals plain = BuildSchedule(in, figures, request.exact, 0, nullptr);
    if (plain.outcome == ScheduleOutcome::kListed) {
      FormatSignedCents(plain.totalInterestCents - totals.totalInterestCents, out.interestSaved);
      out.monthsSooner = plain.paymentCount - totals.paymentCount;
    }
  }
  if (request.firstMonth != kNoMonth) FormatMonth(request.firstMonth + totals.paymentCount - 1, out.paidOff);
  out.oddity = OddityOf(totals);
  if (out.oddity != ScheduleOddity::kNone) out.notes.push_back(OddityNote(out.oddity, totals));
  if ((parts & kReportYearRows) != 0) {
    out.years = YearsOf(out.rows, request.firstMonth);
    if ((parts & kReportScheduleRows) == 0) out.rows.clear();
  }
}

void ReportLoan(const LoanInputs& in, const ReportRequest& request, LoanReport& out) {
  // The largest principal is a search of its own, which needs no figures.
  if ((request.parts & ~static_cast<unsigned>(kReportMaxPrinciple)) == 0) {
    ReportLoan(in, LoanFigures{0, 0, 0, Verdict::kNone}, LoanTerms{}, request, out);
    return;
  }
  const LoanTerms terms = TermsOf(in.interestnum, in.termnum);
  ReportLoan(in, ComputeFigures(in, terms), terms, request, out);
}

std::string TotalsRefusal(ScheduleOutcome outcome) {
  if (outcome == ScheduleOutcome::kListed || outcome == ScheduleOutcome::kNoVerdict) return {};
  return std::string("No totals paid: ") + ScheduleRefusal(outcome);
}

std::string OddityNote(ScheduleOddity oddity, const ScheduleTotals& totals) {
  char last[kSignedCentsTextSize];
  char regular[kSignedCentsTextSize];
  FormatSignedCents(totals.lastCents, last);
  FormatSignedCents(totals.regularCents, regular);
  switch (oddity) {
    case ScheduleOddity::kNone:
      break;
    case ScheduleOddity::kBalloon:
      return std::string("The last payment, ") + last + ", is more than twice the regular one, " + regular +
             ": a balloon, as the regular payments repay little of the principal";
    case ScheduleOddity::kRefund:
      return std::string("The last payment, ") + last +
             ", is below 0: the rounded payment overpays, and the last one gives the rest back";
  }
  return {};
}

const char* const kScheduleColumnKeys[kScheduleColumns] = {"number", "payment", "interest", "principal", "balance"};
const char* const kYearColumnKeys[kScheduleColumns] = {"year", "paid", "interest", "principal", "balance"};
const char kMonthColumnKey[] = "month";

namespace {

ScheduleRowTexts TextsOf(int number, const std::int64_t (&amounts)[4]) noexcept {
  ScheduleRowTexts texts;
  const std::to_chars_result written = std::to_chars(texts.text[0], texts.text[0] + kSignedCentsTextSize - 1, number);
  *written.ptr = '\0';
  texts.length[0] = static_cast<std::size_t>(written.ptr - texts.text[0]);
  for (std::size_t i = 0; i < 4; ++i) texts.length[i + 1] = FormatSignedCents(amounts[i], texts.text[i + 1]);
  texts.month[0] = '\0';
  return texts;
}

}  // namespace

ScheduleRowTexts TextsOfRow(const ScheduleRow& row, int firstMonth) noexcept {
  assert(row.number >= 1 && row.number <= kMaxSchedulePayments);
  ScheduleRowTexts texts = TextsOf(row.number, {row.paymentCents, row.interestCents, row.principalCents, row.balanceCents});
  if (firstMonth != kNoMonth) FormatMonth(firstMonth + row.number - 1, texts.month);
  return texts;
}

ScheduleRowTexts TextsOfYear(const YearRow& year) noexcept {
  return TextsOf(year.year, {year.paidCents, year.interestCents, year.principalCents, year.balanceCents});
}

}  // namespace QUELBOR_EXTENDED_NAMESPACE
}  // namespace quelbor
