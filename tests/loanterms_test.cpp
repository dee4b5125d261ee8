// A batch's cache of loan terms against the terms worked out afresh.
#include "loanterms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "doublebits.h"
#include "extended.h"

namespace {

using quelbor::Field;
using quelbor_test::Bits;

// The cache gives the very terms TermsOf works out of the values a run
// reads from the texts, through evictions, for texts of every length up to
// the one it takes, blank ones and ones that a zero ends included.
TEST(LoanTermsCache, GivesTheTermsOfEveryPair) {
  using namespace std::string_literals;
  std::vector<std::string> rates = {"", "0", "-0", "nan", "-nan", "inf", "1e400", "1e-400", "12.5%", "3.25",
                                    " 3.25", "3.25 ", "4\0" "9"s, "\0" "5"s, "1234567", "12345678", "123456789x"};
  std::vector<std::string> terms = {"", "0", "-0", "0.5", "1e6", "nan", "30\0" "1"s, "7654321", "76543210"};
  for (int k = 0; k < 1000; ++k) rates.push_back(std::to_string(k / 100) + "." + std::to_string(k % 100));
  for (int k = 1; k <= 40; ++k) terms.push_back(std::to_string(k));
  const auto bits = [](quelbor::Extended value) {
    const quelbor::ExtendedBits b = quelbor::BitsOf(value);
    return std::make_pair(b.significand, b.signExponent);
  };
  // More pairs than entries, so that slots are shared and entries evicted,
  // and every other lookup one of the last few pairs, as a batch's rows
  // repeat theirs, so that the cache keeps being used.
  std::mt19937_64 random(20261224);
  quelbor::LoanTermsCache cache;
  std::vector<std::pair<const std::string*, const std::string*>> recent;
  int used = 0;
  const int lookups = 200000;
  for (int i = 0; i < lookups; ++i) {
    std::pair<const std::string*, const std::string*> pair(&rates[random() % rates.size()],
                                                           &terms[random() % terms.size()]);
    if (random() % 2 == 0 && !recent.empty()) pair = recent[random() % recent.size()];
    if (recent.size() < 64) {
      recent.push_back(pair);
    } else {
      recent[random() % recent.size()] = pair;
    }
    const std::string& rate = *pair.first;
    const std::string& term = *pair.second;
    const quelbor::LoanTermsCache::Probe probe = cache.Look(rate, term);
    const bool taken = std::min<std::size_t>(rate.size(), quelbor::kCountedChars) <= 7 &&
                       std::min<std::size_t>(term.size(), quelbor::kCountedChars) <= 7;
    if (!taken) {
      ASSERT_EQ(probe.slot, nullptr) << rate << " " << term;
    }
    if (probe.slot == nullptr) continue;
    ++used;
    const quelbor::LoanTerms& got = cache.Of(probe);
    const double interestnum = quelbor::ValueOf(quelbor::ReadingOf(Field::Interest), rate);
    const double termnum = quelbor::ValueOf(quelbor::ReadingOf(Field::Term), term);
    const quelbor::LoanTerms want = quelbor::TermsOf(interestnum, termnum);
    ASSERT_EQ(bits(got.monthlyRate), bits(want.monthlyRate)) << rate << " " << term;
    ASSERT_EQ(bits(got.denominator), bits(want.denominator)) << rate << " " << term;
    ASSERT_EQ(Bits(got.exponent), Bits(want.exponent)) << rate << " " << term;
    ASSERT_EQ(got.noInterest, want.noInterest) << rate << " " << term;
    ASSERT_EQ(got.describesLoan, want.describesLoan) << rate << " " << term;
  }
  EXPECT_GT(used, lookups / 2);
}

// A run of new pairs passes the cache by for kPass lookups, each then the
// batch's to work out (a null slot), and the cache is taken again after it.
TEST(LoanTermsCache, PassesByAfterARunOfNewPairs) {
  using Cache = quelbor::LoanTermsCache;
  Cache cache;
  // Every pair new: each review finds all of them missed.
  unsigned pair = 0;
  const auto newPair = [&pair] {
    ++pair;
    return std::make_pair(std::to_string(pair % 10000), std::to_string(pair / 10000 + 1));
  };
  for (unsigned i = 0; i < Cache::kReview - 1; ++i) {
    const auto texts = newPair();
    const Cache::Probe probe = cache.Look(texts.first, texts.second);
    ASSERT_NE(probe.slot, nullptr) << i;
    cache.Of(probe);
  }
  // The review that comes with the next lookup turns the cache off from
  // the lookup after it.
  const auto last = newPair();
  const Cache::Probe reviewed = cache.Look(last.first, last.second);
  ASSERT_NE(reviewed.slot, nullptr);
  cache.Of(reviewed);
  for (unsigned i = 0; i < Cache::kPass; ++i) {
    const Cache::Probe probe = cache.Look("8", "5");
    ASSERT_EQ(probe.slot, nullptr) << i;
  }
  const Cache::Probe again = cache.Look("8", "5");
  ASSERT_NE(again.slot, nullptr);
  const quelbor::LoanTerms& terms = cache.Of(again);
  EXPECT_EQ(Bits(terms.exponent), Bits(60.0));
}

}  // namespace
