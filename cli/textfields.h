// The three field operations over strings, and the names quelbor-calc gives
// the input fields on its command line and as CSV columns.
#ifndef QUELBOR_CLI_TEXTFIELDS_H
#define QUELBOR_CLI_TEXTFIELDS_H

#include <cstddef>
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

// Characters of a field's text that the calculation reads.
constexpr std::size_t kCountedChars = 9;

// Why --strict refuses a field's text, as "<name>: "<text>" is ...", or an
// empty string when it passes. A text passes when it is blank, or when it
// has at most 9 characters and ParseDecimal's scan reads a decimal number
// that ends exactly where the text does: white space before the number is
// the conversion's own, white space after it is text the conversion would
// ignore. "+INF" and "-NAN" are the conversion's words, not decimal numbers,
// and are refused; an exponent out of range is a decimal number (its value
// is the conversion's). `text` may hold only the start of a longer text whose
// full length is `length`; the quote is cut after kQuotedChars characters.
constexpr std::size_t kQuotedChars = 40;
std::string StrictRefusal(std::string_view name, std::string_view text, std::size_t length);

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
