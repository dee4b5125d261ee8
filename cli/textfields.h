// The three field operations over strings, and the names quelbor-calc gives
// the input fields on its command line and as CSV columns.
#ifndef QUELBOR_CLI_TEXTFIELDS_H
#define QUELBOR_CLI_TEXTFIELDS_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "calculation.h"
#include "loanreport.h"

namespace quelbor {

struct InputField {
  const char* name;  // option without its dashes, and CSV column: the field's name
  Field field;
  const char* help;
};
extern const InputField kInputFields[kInputFieldCount];

// The other spelling of "principle", accepted wherever that name is.
extern const char kPrincipalAlias[];

// The field named `name` (or its alias), or nullptr.
const InputField* FindInputField(std::string_view name) noexcept;

// Why --strict refuses a field's text, as "<name>: "<text>" is ...", or an
// empty string when it passes. A text passes when it is blank, or when it
// has at most kCountedChars characters (a UTF-8 sequence is one, and so is
// each byte of none, as the dialog's 8-bit text has a byte a character) and
// ParseDecimal's scan reads a
// decimal number that ends exactly where the text does: white space before the number is
// the conversion's own, white space after it is text the conversion would
// ignore. "+INF" and "-NAN" are the conversion's words, not decimal numbers,
// and are refused; an exponent out of range is a decimal number (its value
// is the conversion's). An exponent letter needs digits after it: the
// conversion reads "1e" as 1, and the grammar refuses it. `text` may hold only
// the start of a longer text whose full length is `length`: kQuotedBytes
// are enough for the quote.
std::string StrictRefusal(std::string_view name, std::string_view text, std::size_t length);

// What a field's text says beyond what the calculation reads of it, as
// "<name> "<text>" was read as <number>: <why>", or an empty string when
// the whole text is read. The number is the text's leading number as typed
// (0 when it has none), within its first 9 characters: "10,000" was read as
// 10, "$5" as 0, "1234567890" as 123456789.
std::string ReadingNote(std::string_view name, std::string_view text);

// `text` in double quotes, as a message shows it: printable UTF-8 as it is,
// '"' and '\\' after a backslash, and every other byte (control characters,
// C1 ones included, and bytes that are no UTF-8) as \xNN, so that the quote
// is valid UTF-8 and nothing in it moves a terminal. At most kQuotedChars
// characters (an escaped byte is one), cut between two of them; "..." after
// the closing quote says that `length`, the full text's, is longer.
constexpr std::size_t kQuotedChars = 40;
constexpr std::size_t kQuotedBytes = 4 * kQuotedChars;  // the most that kQuotedChars characters take
std::string MessageQuote(std::string_view text, std::size_t length);
inline std::string MessageQuote(std::string_view text) { return MessageQuote(text, text.size()); }

// `text` whole and unquoted, as a message shows a name from the command
// line: what MessageQuote escapes as \xNN is escaped so, the rest (a '"'
// or a '\\' too) is as it is. "x\x1B]0;T\x07.csv" moves no terminal.
std::string MessageText(std::string_view text);

// The text of the largest principal FindMaxPrinciple allows with the other
// inputs of `in`, into `out` of kCentsTextSize bytes: the report's cents,
// or kNoMaxPrinciple when no principal of 0 or more is affordable.
extern const char kNoMaxPrinciple[];
void MaxPrincipleText(const LoanInputs& in, char* out);

// The report's share, total paid and total interest of the loan a run
// judged; `refusal` is TotalsRefusal's, why the totals are missing beside a
// verdict ("" otherwise), kept with its capacity from row to row.
struct LoanTotalsText : LoanReport {
  std::string refusal;
};
// `figures` are ComputeFigures(in), where the caller has them already.
void LoanTotals(const LoanInputs& in, const LoanFigures& figures, LoanTotalsText& out);
inline void LoanTotals(const LoanInputs& in, LoanTotalsText& out) { LoanTotals(in, ComputeFigures(in), out); }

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
