// What quelbor-calc suggests for an option it does not know.
#ifndef QUELBOR_CLI_OPTIONSUGGEST_H
#define QUELBOR_CLI_OPTIONSUGGEST_H

#include <string>
#include <string_view>
#include <vector>

namespace quelbor {

// The option of `names` (long names without their dashes) nearest to
// `typed`, with its dashes ("--income"), or "" when none is near enough to
// be meant. Dashes and any "=value" of `typed` aside, in any case: a word
// users reach for ("salary") names its option, otherwise the fewest edits
// (insert, delete, replace, swap two neighbours) win, at most a third of the
// word's letters and never fewer than 2; the first of equals wins.
std::string NearestOption(std::string_view typed, const std::vector<std::string>& names);

}  // namespace quelbor

#endif
