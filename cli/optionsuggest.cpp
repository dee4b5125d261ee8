// The nearest option to a mistyped one: by edits, or by a word users reach for.
#include "optionsuggest.h"

#include <algorithm>
#include <cctype>
#include <cstddef>

namespace quelbor {
namespace {

// Edits (insert, delete, replace, swap two neighbours) from one name to the
// other, for the nearest known option.
std::size_t EditDistance(const std::string& from, const std::string& to) {
  std::vector<std::vector<std::size_t>> d(from.size() + 1, std::vector<std::size_t>(to.size() + 1));
  for (std::size_t i = 0; i <= from.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= to.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= from.size(); ++i) {
    for (std::size_t j = 1; j <= to.size(); ++j) {
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (from[i - 1] != to[j - 1])});
      if (i > 1 && j > 1 && from[i - 1] == to[j - 2] && from[i - 2] == to[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[from.size()][to.size()];
}

// Words users reach for that no spelling rule brings near the field's name.
struct OtherWord {
  const char* word;
  const char* option;
};
const OtherWord kOtherWords[] = {
  {"salary",   "--income"},
  {"wage",     "--income"},
  {"wages",    "--income"},
  {"earnings", "--income"},
  {"pay",      "--income"},
  {"rate",     "--interest"},
  {"apr",      "--interest"},
  {"years",    "--term"},
  {"duration", "--term"},
  {"amount",   "--principle"},
  {"loan",     "--principle"},
  {"file",     "--csv"},
  {"input",    "--csv"},
};

}  // namespace

std::string NearestOption(std::string_view typed, const std::vector<std::string>& names) {
  std::string word(typed.substr(0, typed.find('=')));
  word.erase(0, word.find_first_not_of('-'));
  for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (word.empty()) return {};
  for (const OtherWord& other : kOtherWords) {
    if (word == other.word) return other.option;
  }
  std::string nearest;
  std::size_t nearestDistance = std::max<std::size_t>(2, word.size() / 3) + 1;
  for (const std::string& name : names) {
    const std::size_t distance = EditDistance(word, name);
    if (distance < nearestDistance) {
      nearestDistance = distance;
      nearest = "--" + name;
    }
  }
  return nearest;
}

}  // namespace quelbor
