// Field texts held as strings for quelbor-calc.
#include "textfields.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>

#include "decimalscan.h"

namespace quelbor {

// In the dialog's order of labels, which is how --help lists them.
const InputField kInputFields[kInputFieldCount] = {
  {FactsOf(Field::Visa).name,       Field::Visa,       "first credit card's minimum payment per month"},
  {FactsOf(Field::Mastercard).name, Field::Mastercard, "second credit card's minimum payment per month"},
  {FactsOf(Field::Car).name,        Field::Car,        "car payment per month"},
  {FactsOf(Field::StoreCr1).name,   Field::StoreCr1,   "first store-credit account, per month"},
  {FactsOf(Field::StoreCr2).name,   Field::StoreCr2,   "second store-credit account, per month"},
  {FactsOf(Field::StoreCr3).name,   Field::StoreCr3,   "third store-credit account, per month"},
  {FactsOf(Field::Student).name,    Field::Student,    "student loan payments per month"},
  {FactsOf(Field::Child).name,      Field::Child,      "child-care payment per month"},
  {FactsOf(Field::Other).name,      Field::Other,      "any other debt payment per month"},
  {FactsOf(Field::Principle).name,  Field::Principle,  "principal (amount borrowed) of the loan"},
  {FactsOf(Field::Interest).name,   Field::Interest,   "yearly interest rate in per cent"},
  {FactsOf(Field::Term).name,       Field::Term,       "term of the loan in years"},
  {FactsOf(Field::Income).name,     Field::Income,     "estimated pre-tax income per month"},
};

const char kPrincipalAlias[] = "principal";

const InputField* FindInputField(std::string_view name) noexcept {
  if (name == kPrincipalAlias) name = FactsOf(Field::Principle).name;
  for (const InputField& input : kInputFields) {
    if (name == input.name) return &input;
  }
  return nullptr;
}

namespace {

// The length of the valid UTF-8 sequence at the start of `text`, or 0:
// no overlong form, no surrogate, nothing above U+10FFFF.
std::size_t Utf8Length(std::string_view text) noexcept {
  const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned lead = byte(0);
  if (lead < 0x80) return 1;
  const std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
  if (length == 0 || text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
  }
  const unsigned second = byte(1);
  if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90) ||
      (lead == 0xF4 && second > 0x8F)) {
    return 0;
  }
  return length;
}

void AppendEscaped(std::string& out, unsigned char byte) {
  char escape[5];
  std::snprintf(escape, sizeof escape, "\\x%02X", byte);
  out += escape;
}

bool IsOneDecimalNumber(std::string_view text) noexcept {
  char buffer[kCountedChars + 1];
  if (text.size() > static_cast<std::size_t>(kCountedChars) || std::memchr(text.data(), '\0', text.size()) != nullptr) {
    return false;
  }
  std::memcpy(buffer, text.data(), text.size());
  buffer[text.size()] = '\0';
  const DecimalScan scan = ScanDecimal(buffer);
  if (scan.outcome == ScanOutcome::kNoNumber || scan.outcome == ScanOutcome::kInfinity ||
      scan.outcome == ScanOutcome::kNaN || scan.end != buffer + text.size()) {
    return false;
  }
  // The scan takes a dangling exponent letter or sign ("1e", "2E+") as part
  // of the number; the grammar needs digits after it, and an exponent is
  // what such a number ends with.
  const bool exponent = std::memchr(buffer, 'e', text.size()) != nullptr ||
                        std::memchr(buffer, 'E', text.size()) != nullptr;
  return !exponent || IsDigit(text.back());
}

// Appends at most `most` characters of `text` as a message shows them (see
// MessageQuote; '"' and '\\' after a backslash only when `quoted`); returns
// the bytes of `text` shown.
std::size_t AppendShown(std::string& out, std::string_view text, std::size_t most, bool quoted) {
  std::size_t i = 0;
  for (std::size_t shown = 0; i < text.size() && shown < most; ++shown) {
    const auto c = static_cast<unsigned char>(text[i]);
    const std::size_t sequence = Utf8Length(text.substr(i));
    if (quoted && (c == '"' || c == '\\')) {
      out += '\\';
      out += static_cast<char>(c);
    } else if (sequence == 1 && c >= 0x20 && c != 0x7F) {
      out += static_cast<char>(c);
    } else if (sequence > 1 && !(c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0)) {
      out.append(text, i, sequence);
    } else {
      // A control character, U+0080 to U+009F included, or a byte of no character.
      for (std::size_t b = 0; b < std::max<std::size_t>(sequence, 1); ++b) {
        AppendEscaped(out, static_cast<unsigned char>(text[i + b]));
      }
    }
    i += std::max<std::size_t>(sequence, 1);
  }
  return i;
}

// Characters as MessageQuote counts them: a UTF-8 sequence is one, and so
// is each byte of none, as the dialog's 8-bit text has one byte a character.
std::size_t CharacterCount(std::string_view text) noexcept {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++count) i += std::max<std::size_t>(Utf8Length(text.substr(i)), 1);
  return count;
}

}  // namespace

std::string MessageQuote(std::string_view text, std::size_t length) {
  std::string out = "\"";
  const std::size_t shown = AppendShown(out, text, kQuotedChars, true);
  out += '"';
  if (length > shown) out += "...";
  return out;
}

std::string MessageText(std::string_view text) {
  std::string out;
  AppendShown(out, text, text.size(), false);
  return out;
}

std::string StrictRefusal(std::string_view name, std::string_view text, std::size_t length) {
  if (length == 0) return {};
  // Characters, as the dialog counts a field's: a kept start that is cut
  // holds kQuotedChars of them, more than count.
  assert(text.size() == length || text.size() >= kQuotedBytes);
  const bool tooLong = text.size() < length || CharacterCount(text) > static_cast<std::size_t>(kCountedChars);
  if (!tooLong && IsOneDecimalNumber(text)) return {};
  std::string reason(name);
  reason += ": ";
  reason += MessageQuote(text, length);
  reason += tooLong ? " is longer than the " + std::to_string(kCountedChars) + " characters that count"
                    : " is not one decimal number";
  return reason;
}

std::string ReadingNote(std::string_view name, std::string_view text) {
  if (text.empty()) return {};
  // The field holds at most kCountedChars characters, as Read copies them.
  char buffer[kCountedChars + 1];
  const std::size_t kept = std::min(text.size(), static_cast<std::size_t>(kCountedChars));
  std::memcpy(buffer, text.data(), kept);
  buffer[kept] = '\0';
  const char* end = ScanDecimal(buffer).end;
  const auto readLength = static_cast<std::size_t>(end - buffer);
  if (readLength == text.size()) return {};
  const char* number = buffer;
  while (number < end && (*number == ' ' || (*number >= '\t' && *number <= '\r'))) ++number;
  std::string note(name);
  note += ' ';
  note += MessageQuote(text);
  note += " was read as ";
  note += number == end ? std::string_view("0") : std::string_view(number, static_cast<std::size_t>(end - number));
  note += readLength < kept ? ": a text is read as the number it begins with"
                            : ": only the first " + std::to_string(kCountedChars) + " characters count";
  return note;
}

const char kNoMaxPrinciple[] = "none";

void MaxPrincipleText(const LoanInputs& in, char* out) {
  LoanReport report;
  ReportLoan(in, kReportMaxPrinciple, report);
  if (report.maxPrinciple[0] == '\0') {
    std::memcpy(out, kNoMaxPrinciple, sizeof kNoMaxPrinciple);
  } else {
    std::memcpy(out, report.maxPrinciple, kCentsTextSize);
  }
}

void LoanTotals(const LoanInputs& in, const LoanFigures& figures, LoanTotalsText& out) {
  ReportLoan(in, figures, kReportShare | kReportTotals, out);
  out.refusal.clear();
  if (out.schedule != ScheduleOutcome::kListed) out.refusal = TotalsRefusal(out.schedule);
}

void TextList::Add(std::string_view text) {
  if (!ends_.empty()) joined_ += '|';
  joined_ += text;
  ends_.push_back(joined_.size());
}

std::string_view TextList::Item(std::size_t index) const {
  const std::size_t start = index == 0 ? 0 : ends_[index - 1] + 1;
  return std::string_view(joined_).substr(start, ends_[index] - start);
}

void TextFields::Clear() noexcept {
  for (std::string_view& text : input_) text = {};
  for (std::string& text : output_) text.clear();
  warnings_.Clear();
}

void TextFields::Read(Field field, char* buffer, int count) {
  if (count <= 0) return;
  const std::string_view text = input_[Index(field)];
  const size_t length = std::min(text.size(), static_cast<size_t>(count - 1));
  if (length > 0) std::memcpy(buffer, text.data(), length);  // a blank view has no data
  buffer[length] = '\0';
}

void TextFields::Write(Field field, const char* text) { output_[Index(field)].assign(text); }

void TextFields::Warn(const char* text) { warnings_.Add(text); }

}  // namespace quelbor
