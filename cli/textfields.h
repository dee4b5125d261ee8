// The three field operations over strings, and the names quelbor-calc gives
// the input fields on its command line and as CSV columns.
#ifndef QUELBOR_CLI_TEXTFIELDS_H
#define QUELBOR_CLI_TEXTFIELDS_H

#include <string>
#include <string_view>

#include "calculation.h"

namespace quelbor {

struct InputField {
  const char* name;  // option without its dashes, and CSV column
  Field field;
  const char* help;
};
constexpr int kInputFieldCount = 13;
extern const InputField kInputFields[kInputFieldCount];

// The other spelling of "principle", accepted wherever that name is.
extern const char kPrincipalAlias[];

// The field named `name` (or its alias), or nullptr.
const InputField* FindInputField(std::string_view name) noexcept;

// The inputs are views of texts that the caller keeps alive through the run;
// what the run writes is copied, and its warnings gather joined with '|'.
// Strings keep their capacity across Clear, so a batch allocates only while
// its texts are still growing.
class TextFields : public FieldOperations {
 public:
  void SetInput(Field field, std::string_view text) { input_[Index(field)] = text; }
  const std::string& Output(Field field) const { return output_[Index(field)]; }
  const std::string& Warnings() const { return warnings_; }
  // Every field blank and no warnings, as before a first run.
  void Clear() noexcept;

  void Read(Field field, char* buffer, int count) override;
  void Write(Field field, const char* text) override;
  void Warn(const char* text) override;

 private:
  static int Index(Field field) { return static_cast<int>(field); }

  std::string_view input_[kFieldCount];
  std::string output_[kFieldCount];
  std::string warnings_;
};

}  // namespace quelbor

#endif
