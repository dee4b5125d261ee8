// The three field operations over strings, for one scenario or batch row.
#ifndef QUELBOR_CLI_TEXTFIELDS_H
#define QUELBOR_CLI_TEXTFIELDS_H

#include <string>
#include <string_view>

#include "calculation.h"
#include "textlist.h"

namespace quelbor {

// The inputs are views of texts that the caller keeps alive through the run;
// what the run writes is copied, and its warnings gather in a TextList.
// Strings keep their capacity across Clear, so a batch allocates only while
// its texts are still growing.
class TextFields : public FieldOperations {
 public:
  void SetInput(Field field, std::string_view text) { input_[Index(field)] = text; }
  const std::string& Output(Field field) const { return output_[Index(field)]; }
  const TextList& Warnings() const { return warnings_; }
  // Every field blank and no warnings, as before a first run.
  void Clear() noexcept;

  void Read(Field field, char* buffer, int count) override;
  void Write(Field field, const char* text) override;
  void Warn(const char* text) override;

 private:
  static int Index(Field field) { return static_cast<int>(field); }

  std::string_view input_[kFieldCount];
  std::string output_[kFieldCount];
  TextList warnings_;
};

}  // namespace quelbor

#endif
