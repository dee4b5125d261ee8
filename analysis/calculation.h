// The affordability calculation, run over three operations on the dialog's
// fields so that it needs no window system.
#ifndef QUELBOR_ANALYSIS_CALCULATION_H
#define QUELBOR_ANALYSIS_CALCULATION_H

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "decimaltext.h"
#include "extended.h"
#include "fields.h"

namespace quelbor {

// What the calculation needs of whoever holds the fields.
class FieldOperations {
 public:
  virtual ~FieldOperations() = default;
  // Copies at most count - 1 characters of the field's text and a
  // terminating zero into buffer.
  virtual void Read(Field field, char* buffer, int count) = 0;
  // Replaces the field's text with text.
  virtual void Write(Field field, const char* text) = 0;
  // Tells the user text (a beep and a modal "ERROR" box in the dialog);
  // returns once the user has seen it.
  virtual void Warn(const char* text) = 0;
};

inline namespace QUELBOR_EXTENDED_NAMESPACE {

// The texts the calculation writes and warns with.
extern const char kAffordable[];
extern const char kNotAffordable[];
extern const char kCannotJudge[];

// The thirteen input values of a run, after the blank-field defaults.
struct LoanInputs {
  double childnum, carnum, incomenum, interestnum, mcnum, othernum, principlenum,
      storecr1num, storecr2num, storecr3num, studentnum, termnum, visanum;
};

enum class Verdict {
  kWithinShare,    // debts and payment stay within kIncomeShare of income
  kAboveShare,     // they do not
  kNone,           // the figures describe no loan, or no share of income
};

// What a run writes, before it is turned into text.
struct LoanFigures {
  double totalnum;
  double paymentrnd;
  double percentnum;
  Verdict verdict;
};

// How a run reads an input field: where its value goes, and what a blank
// field gives and, for the loan and income fields, warns.
struct FieldRead {
  Field field;
  double LoanInputs::*value;
  double blankValue;
  const char* blankWarning;  // nullptr: none
};
// The inputs in the order a run reads them, which fixes the order of its warnings.
extern const FieldRead kReadOrder[kInputFieldCount];

// What a loan's rate and term fix alone, whatever its amounts: the monthly
// rate, the payments and the annuity's denominator, which take three
// extended divisions and the growth factor. A batch, whose rows share a few
// rates and terms, works them out once for each.
struct LoanTerms {
  Extended monthlyRate;
  Extended denominator;  // 1 - 1/growth, unless noInterest
  double exponent;       // the number of payments
  bool noInterest;       // base 1 and payments: the payment is the principal over them
  bool describesLoan;    // the payments, the base and the growth allow a verdict
};
LoanTerms TermsOf(double interestnum, double termnum) noexcept;

// The arithmetic of a run, every rounding step in order. A verdict needs a
// positive number of payments, a positive base and growth factor (where the
// growth is computed), a finite share and a positive income: otherwise the
// annuity describes no loan and the share says nothing. Never throws.
LoanFigures ComputeFigures(const LoanInputs& in) noexcept;
// The same with `terms`, which are TermsOf(in.interestnum, in.termnum).
LoanFigures ComputeFigures(const LoanInputs& in, const LoanTerms& terms) noexcept;

// The monthly rate of a yearly rate in per cent: divided by 100, then by 12,
// each step in the extended type. Never throws.
Extended MonthlyRate(double interestnum) noexcept;

// The magnitude of `amount` in cents, rounded half up: the whole number
// floor(|amount| * 100 + 0.5), each step rounded to double (0.125 -> 13,
// -0.125 -> 13, 0.1249 -> 12). Never throws.
double HalfUpCents(double amount) noexcept;

// A field's text as a run reads it: kCountedChars characters at most, then a zero.
constexpr int kFieldTextSize = kCountedChars + 1;

// The value of `field` that a run reads from `text`: its first kCountedChars
// characters, up to a zero among them, through ParseDecimal, or the field's
// default when they are blank.
inline bool IsBlankText(std::string_view text) {
  return text.empty() || text[0] == '\0';
}
inline double ParseCounted(std::string_view text) {
  constexpr auto kCounted = static_cast<std::size_t>(kCountedChars);
  return ParseDecimal(text.data(), text.size() < kCounted ? text.size() : kCounted);
}
inline double ValueOf(const FieldRead& field, std::string_view text) {
  return IsBlankText(text) ? field.blankValue : ParseCounted(text);
}

// Fields as bits of a mask, for ReadInputs.
constexpr unsigned FieldBit(Field field) { return 1u << static_cast<int>(field); }

// The thirteen inputs of a run in kReadOrder: `read(field, buffer)` gives
// the field's text as a view, of its own characters or of buffer
// (kFieldTextSize bytes, zero to begin with) after it has written the text
// there. The value is ValueOf that text, and `warn(text)` tells of each
// blank loan or income field before the next field is read. The fields in
// `skipped` are not parsed and keep the values of `in`, for a caller that
// has what it needs of them (a batch, their terms). A
// template, so that a batch reads its cells where they are, without a call
// a field (bench/batch_bench.cpp).
template <typename ReadText, typename WarnText>
LoanInputs ReadInputs(ReadText&& read, WarnText&& warn, LoanInputs in = {}, unsigned skipped = 0) {
  for (const FieldRead& field : kReadOrder) {
    char buffer[kFieldTextSize] = {};
    const std::string_view text = read(field.field, buffer);
    const bool parsed = (skipped & FieldBit(field.field)) == 0;
    if (IsBlankText(text)) {
      if (field.blankWarning != nullptr) warn(field.blankWarning);
      if (parsed) in.*field.value = field.blankValue;
    } else if (parsed) {
      in.*field.value = ParseCounted(text);
    }
  }
  return in;
}

// The rates and terms of the loans met so far, by their texts, with the
// terms they fix, for a caller that judges many loans sharing a few of each:
// a batch's rows. On the batch bench's rows (4 800 pairs of rate and term) a
// row takes 238 ns through it, in 1 MiB, beside 307 ns without; rows whose
// every rate is new take as long as without. Two entries a slot, each a
// cache line, and a second slot for a pair whose own is full: a new pair
// takes an entry never filled in either, or else the first of its own,
// whose pair moves to the second; a pair found stays where it is (moving it
// to the first cost 6 ns a row). Without the second slot, 47 000 of the
// bench's million rows miss instead of 4 800, 4 ns a row.
class LoanTermsCache {
 public:
  struct alignas(64) Entry {
    std::uint64_t interestKey;
    std::uint64_t termKey;
    LoanTerms terms;  // TermsOf the values ValueOf reads from the texts
  };
  // Where the terms of a pair of texts are: found by Look, which asks for
  // their cache line, and taken by Of, once the line has had time to come.
  struct Probe {
    // nullptr where a text has more than kKeyChars characters that count, or
    // while the cache is passed by.
    Entry* slot;
    Entry* other;  // the slot the pair goes to where its own is full
    std::uint64_t interestKey;
    std::uint64_t termKey;
    std::string_view interestText;
    std::string_view termText;
  };
  LoanTermsCache();
  LoanTermsCache(const LoanTermsCache&) = delete;
  LoanTermsCache& operator=(const LoanTermsCache&) = delete;
  Probe Look(std::string_view interestText, std::string_view termText) {
    Probe probe{nullptr, nullptr, 0, 0, interestText, termText};
    if (passed_ != 0) {
      --passed_;
      return probe;
    }
    if (!Key(interestText, probe.interestKey) || !Key(termText, probe.termKey)) return probe;
    if (++looked_ == kReview) Review();
    const std::uint64_t hash = (probe.interestKey ^ (probe.termKey * 0x9E3779B97F4A7C15u)) * 0xD6E8FEB86659FD93u;
    constexpr std::uint64_t kSlotMask = (std::uint64_t{1} << kSlotBits) - 1;
    probe.slot = &entries_[2 * static_cast<std::size_t>(hash >> (64 - kSlotBits))];
    probe.other = &entries_[2 * static_cast<std::size_t>((hash >> (64 - 2 * kSlotBits)) & kSlotMask)];
#if defined(__GNUC__)
    __builtin_prefetch(probe.slot);
    __builtin_prefetch(probe.slot + 1);
    __builtin_prefetch(probe.other);
    __builtin_prefetch(probe.other + 1);
#endif
    return probe;
  }
  // The terms of the probe's texts, read and worked out only for a pair not
  // met of late; the probe's slot is not nullptr.
  const LoanTerms& Of(const Probe& probe) {
    Entry* const slot = probe.slot;
    if (slot[0].interestKey == probe.interestKey && slot[0].termKey == probe.termKey) return slot[0].terms;
    if (slot[1].interestKey == probe.interestKey && slot[1].termKey == probe.termKey) return slot[1].terms;
    Entry* const other = probe.other;
    if (other[0].interestKey == probe.interestKey && other[0].termKey == probe.termKey) return other[0].terms;
    if (other[1].interestKey == probe.interestKey && other[1].termKey == probe.termKey) return other[1].terms;
    ++missed_;
    return Miss(probe);
  }

 private:
  static constexpr std::size_t kKeyChars = 7;
  // Where more than 7 in 8 of kReview pairs were new, the next kPass pass
  // the cache by: a miss costs more than the terms alone. A batch's first
  // rows, new pairs as they are, stay below (2 in 3 on the bench's rows).
  static constexpr unsigned kReview = 4096;
  static constexpr unsigned kPass = 1u << 20;
  void Review() noexcept {
    if (8 * missed_ > 7 * kReview) passed_ = kPass;
    looked_ = missed_ = 0;
  }
  unsigned looked_ = 0;
  unsigned missed_ = 0;
  unsigned passed_ = 0;
  static constexpr int kSlotBits = 13;
  // A text's counted characters as a word, the first in the low byte, and
  // the count plus 1 in the top byte, so that no text's key is the zero of
  // an entry never filled; false for more than kKeyChars. Loads of
  // either end that overlap, so that the word is made in registers.
  static bool Key(std::string_view text, std::uint64_t& key) {
    constexpr auto kCounted = static_cast<std::size_t>(kCountedChars);
    const std::size_t counted = text.size() < kCounted ? text.size() : kCounted;
    if (counted > kKeyChars) return false;
    const char* const bytes = text.data();
    std::uint64_t word = 0;
    if (counted >= 4) {
      word = LowFirst<std::uint32_t>(bytes) | std::uint64_t{LowFirst<std::uint32_t>(bytes + counted - 4)}
                                                   << (8 * (counted - 4));
    } else if (counted >= 2) {
      word = LowFirst<std::uint16_t>(bytes) | std::uint64_t{LowFirst<std::uint16_t>(bytes + counted - 2)}
                                                   << (8 * (counted - 2));
    } else if (counted == 1) {
      word = static_cast<unsigned char>(bytes[0]);
    }
    key = word | std::uint64_t{counted + 1} << 56;
    return true;
  }
  // The bytes at `bytes` as a number whose low byte is the first, on any host.
  template <typename Word>
  static Word LowFirst(const char* bytes) {
    Word word;
    std::memcpy(&word, bytes, sizeof word);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    word = sizeof word == 2 ? static_cast<Word>(__builtin_bswap16(word)) : static_cast<Word>(__builtin_bswap32(word));
#endif
    return word;
  }
  static const LoanTerms& Miss(const Probe& probe) noexcept;
  // From calloc, whose large blocks come as pages of zeros that are set
  // up only once touched: a batch of a few rows pays for a few pages, not
  // for the whole cache (0.4 ms a run).
  struct Free {
    void operator()(void* data) const noexcept { std::free(data); }
  };
  std::unique_ptr<void, Free> block_;
  Entry* entries_;
};

// What a run writes for its figures: totaltxt and paymenttxt (7 significant
// digits) for Total and Payment, the verdict for Solution ("" when the
// figures allow none; its data ends in a zero) and the warning that then
// follows it (else nullptr).
struct FigureTexts {
  char totaltxt[16];
  char paymenttxt[16];
  std::string_view solution;
  const char* warning;
};
FigureTexts TextsOf(const LoanFigures& figures) noexcept;

// One Calculate run: reads the thirteen inputs (each cut to kCountedChars
// characters) in kReadOrder, warning at once for each blank loan or income field, then
// writes Total, Payment and the verdict in Solution. Figures that cannot be
// judged empty Solution first and then warn with kCannotJudge. Returns the
// inputs the run used, so that a caller can ask more of the same loan.
LoanInputs Calculate(FieldOperations& fields);

}  // namespace QUELBOR_EXTENDED_NAMESPACE

}  // namespace quelbor

#endif
