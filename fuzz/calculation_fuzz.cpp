// The Calculate run over any thirteen field texts: no fault, the figures as
// written are those of the arithmetic, and a verdict only for a loan the
// annuity describes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "calculation.h"
#include "decimaltext.h"
#include "extended.h"
#include "fieldtexts.h"

using quelbor::Field;
using quelbor::kReadOrder;

namespace {

class RecordingFields : public quelbor::FieldOperations {
 public:
  std::string text[quelbor::kFieldCount];
  std::vector<std::string> events;  // "warn ..." and "write <field>" in order

  std::string& operator[](Field field) { return text[static_cast<int>(field)]; }

  void Read(Field field, char* buffer, int count) override {
    const std::string& t = text[static_cast<int>(field)];
    const std::size_t n = t.size() < static_cast<std::size_t>(count - 1) ? t.size() : static_cast<std::size_t>(count - 1);
    std::memcpy(buffer, t.data(), n);
    buffer[n] = '\0';
  }
  void Write(Field field, const char* value) override {
    if (field != Field::Solution && std::strlen(value) > 14) Fail("a figure longer than 14 characters: " + std::string(value));
    text[static_cast<int>(field)] = value;
    events.push_back("write " + std::to_string(static_cast<int>(field)));
  }
  void Warn(const char* message) override { events.push_back(std::string("warn ") + message); }

  [[noreturn]] static void Fail(const std::string& why) {
    std::fprintf(stderr, "Calculate: %s\n", why.c_str());
    std::abort();
  }
};

}  // namespace

// Input: the thirteen texts in reading order, separated by NUL bytes (no
// field text holds one); missing ones are blank.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  RecordingFields fields;
  fields[Field::Solution] = quelbor::kNotAffordable;  // an earlier verdict, to be replaced
  quelbor::fuzz::SplitFieldTexts(reinterpret_cast<const char*>(data), size, fields.text);
  const RecordingFields given = fields;
  quelbor::Calculate(fields);

  // Blank loan and income fields warn in reading order, as 1.
  std::vector<std::string> expected;
  const struct { Field field; const char* name; } loanFields[] = {
      {Field::Income, "Income"}, {Field::Interest, "Interest"}, {Field::Principle, "Principle"}, {Field::Term, "Term"}};
  for (const auto& loan : loanFields) {
    if (given.text[static_cast<int>(loan.field)].empty()) {
      expected.push_back(std::string("warn ") + loan.name + " has been set to 1, because you have left it blank!");
    }
  }
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (i >= fields.events.size() || fields.events[i] != expected[i]) RecordingFields::Fail("the blank-field warnings are not in reading order");
  }
  for (const quelbor::FieldRead& read : kReadOrder) {
    if (fields[read.field] != given.text[static_cast<int>(read.field)]) RecordingFields::Fail("an input field was changed");
  }

  const quelbor::LoanInputs in = quelbor::fuzz::InputsOfTexts(given.text);
  const quelbor::LoanFigures figures = quelbor::ComputeFigures(in);

  char text[16];
  if (fields[Field::Total] != FormatSignificant(figures.totalnum, 7, text)) RecordingFields::Fail("Total is not the total's text");
  if (fields[Field::Payment] != FormatSignificant(figures.paymentrnd, 7, text)) RecordingFields::Fail("Payment is not the payment's text");

  const std::string& solution = fields[Field::Solution];
  if (solution.empty()) {
    // No verdict: Solution is emptied, then the box comes, and last.
    const std::size_t n = fields.events.size();
    if (n < 2 || fields.events[n - 2] != "write " + std::to_string(static_cast<int>(Field::Solution)) ||
        fields.events[n - 1] != std::string("warn ") + quelbor::kCannotJudge) {
      RecordingFields::Fail("no verdict, yet not Solution emptied and then the box");
    }
    return 0;
  }
  if (fields.events.back() != "write " + std::to_string(static_cast<int>(Field::Solution))) {
    RecordingFields::Fail("the verdict is not the last thing written");
  }

  // A verdict stands only on a loan the annuity describes and a sound share.
  const double base = static_cast<double>(1 + quelbor::Extended{in.interestnum} / 100 / 12);
  const double payments = static_cast<double>(quelbor::Extended{in.termnum} * 12);
  const double growth = std::pow(base, payments);
  const double share = static_cast<double>(
      static_cast<double>(quelbor::Extended{figures.totalnum} + figures.paymentrnd) / quelbor::Extended{in.incomenum});
  if (!(payments > 0)) RecordingFields::Fail("a verdict on no positive number of payments");
  if (!(base > 0)) RecordingFields::Fail("a verdict on a base that is not positive");
  if (!(growth > 0)) RecordingFields::Fail("a verdict on a growth factor that is not positive");
  if (!(in.incomenum > 0)) RecordingFields::Fail("a verdict on an income that is not positive");
  if (!std::isfinite(share)) RecordingFields::Fail("a verdict on a share that is not finite");
  if (solution != (share > quelbor::kIncomeShare ? quelbor::kNotAffordable : quelbor::kAffordable)) {
    RecordingFields::Fail("the verdict \"" + solution + "\" for a share of " + std::to_string(share));
  }
  return 0;
}
