// The loan terms a batch's thread has met, by the texts of their rate and
// term: TermsOf worked out once for a pair that its rows share.
#ifndef QUELBOR_CLI_LOANTERMS_H
#define QUELBOR_CLI_LOANTERMS_H

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "bytescan.h"
#include "calculation.h"

namespace quelbor {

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
  // Where more than 7 in 8 of kReview pairs were new, the next kPass pass
  // the cache by: a miss costs more than the terms alone. A batch's first
  // rows, new pairs as they are, stay below (2 in 3 on the bench's rows).
  static constexpr unsigned kReview = 4096;
  static constexpr unsigned kPass = 1u << 20;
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

  // True, once, when a pair met since the last call had a text that the
  // calculation reads only in part ("8%"): such a pair is never kept, so
  // that a pair found is one read whole, and a batch need not scan the
  // texts it does not parse (bench/batch_bench.cpp).
  bool TakePartial() noexcept {
    if (!partial_) return false;
    partial_ = false;
    return true;
  }

 private:
  static constexpr std::size_t kKeyChars = 7;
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
      word = LoadLowFirst<std::uint32_t>(bytes) | std::uint64_t{LoadLowFirst<std::uint32_t>(bytes + counted - 4)}
                                                   << (8 * (counted - 4));
    } else if (counted >= 2) {
      word = LoadLowFirst<std::uint16_t>(bytes) | std::uint64_t{LoadLowFirst<std::uint16_t>(bytes + counted - 2)}
                                                   << (8 * (counted - 2));
    } else if (counted == 1) {
      word = static_cast<unsigned char>(bytes[0]);
    }
    key = word | std::uint64_t{counted + 1} << 56;
    return true;
  }
  const LoanTerms& Miss(const Probe& probe) noexcept;
  bool partial_ = false;
  Entry unkept_{};  // the terms of the last pair read only in part
  // From calloc, whose large blocks come as pages of zeros that are set
  // up only once touched: a batch of a few rows pays for a few pages, not
  // for the whole cache (0.4 ms a run).
  struct Free {
    void operator()(void* data) const noexcept { std::free(data); }
  };
  std::unique_ptr<void, Free> block_;
  Entry* entries_;
};

}  // namespace quelbor

#endif
