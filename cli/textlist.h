// Warnings and reasons in the order they came, joined for a CSV cell and
// one by one for a JSON array.
#ifndef QUELBOR_CLI_TEXTLIST_H
#define QUELBOR_CLI_TEXTLIST_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quelbor {

// Texts in the order they came: joined with '|', as a CSV cell holds them,
// and one by one, as a JSON array lists them. Clear keeps the capacity.
class TextList {
 public:
  void Add(std::string_view text);
  void Clear() noexcept {
    joined_.clear();
    ends_.clear();
  }
  bool Empty() const { return ends_.empty(); }
  const std::string& Joined() const { return joined_; }
  std::size_t Count() const { return ends_.size(); }
  std::string_view Item(std::size_t index) const;

 private:
  std::string joined_;
  std::vector<std::size_t> ends_;  // where each text ends in joined_
};

}  // namespace quelbor

#endif
