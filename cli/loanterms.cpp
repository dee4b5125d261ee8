#include "loanterms.h"

#include <new>
#include <type_traits>

namespace quelbor {

LoanTermsCache::LoanTermsCache() {
  // Zeros are an entry that no pair's keys match; one line more, so that
  // the entries start on a line.
  constexpr std::size_t kLine = alignof(Entry);
  block_.reset(std::calloc((std::size_t{2} << kSlotBits) + 1, sizeof(Entry)));
  if (block_ == nullptr) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(block_.get());
  entries_ = reinterpret_cast<Entry*>((start + kLine - 1) / kLine * kLine);
  // Default construction leaves the zeros, and writes nothing.
  static_assert(std::is_trivially_default_constructible<Entry>::value, "an entry's zeros are its own");
  std::uninitialized_default_construct_n(entries_, std::size_t{2} << kSlotBits);
}

const LoanTerms& LoanTermsCache::Miss(const Probe& probe) noexcept {
  // An entry never filled, in the pair's slot or else in its other one, or
  // the first of its slot, whose pair moves to the second.
  Entry* entry = probe.slot;
  if (entry[0].interestKey != 0) {
    if (entry[1].interestKey == 0) {
      entry = &entry[1];
    } else if (probe.other[0].interestKey == 0 || probe.other[1].interestKey == 0) {
      entry = &probe.other[probe.other[0].interestKey == 0 ? 0 : 1];
    } else {
      entry[1] = entry[0];
    }
  }
  bool interestWhole = true;
  bool termWhole = true;
  const double interestnum = IsBlankText(probe.interestText) ? ReadingOf(Field::Interest).blankValue
                                                             : ParseCounted(probe.interestText, interestWhole);
  const double termnum =
      IsBlankText(probe.termText) ? ReadingOf(Field::Term).blankValue : ParseCounted(probe.termText, termWhole);
  if (!interestWhole || !termWhole) {
    partial_ = true;
    unkept_.terms = TermsOf(interestnum, termnum);
    return unkept_.terms;
  }
  *entry = {probe.interestKey, probe.termKey, TermsOf(interestnum, termnum)};
  return entry->terms;
}

}  // namespace quelbor
