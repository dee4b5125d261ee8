// A list of texts in one string and the ends of its items.
#include "textlist.h"


namespace quelbor {

void TextList::Add(std::string_view text) {
  if (!ends_.empty()) joined_ += '|';
  joined_ += text;
  ends_.push_back(joined_.size());
}

std::string_view TextList::Item(std::size_t index) const {
  const std::size_t start = index == 0 ? 0 : ends_[index - 1] + 1;
  return std::string_view(joined_).substr(start, ends_[index] - start);
}

}  // namespace quelbor
