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

using quelbor::Field;

namespace {

// The inputs in reading order, the order the fuzz input gives their texts in.
constexpr Field kReadOrder[] = {
    Field::Child,    Field::Car,      Field::Income,   Field::Interest, Field::Mastercard,
    Field::Other,    Field::Principle, Field::StoreCr1, Field::StoreCr2, Field::StoreCr3,
    Field::Student,  Field::Term,     Field::Visa,
};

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

// A field's value as the run must read it: its first 9 characters.
double Value(const std::string& text, double blank) {
  const std::string cut = text.substr(0, 9);
  return cut.empty() ? blank : ParseDecimal(cut.c_str());
}

}  // namespace

// Input: the thirteen texts in reading order, separated by NUL bytes (no
// field text holds one); missing ones are blank.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  RecordingFields fields;
  fields[Field::Solution] = quelbor::kNotAffordable;  // an earlier verdict, to be replaced
  const char* next = reinterpret_cast<const char*>(data);
  const char* const end = next + size;
  for (const Field field : kReadOrder) {
    if (next >= end) break;
    const void* nul = std::memchr(next, '\0', static_cast<std::size_t>(end - next));
    const char* stop = nul != nullptr ? static_cast<const char*>(nul) : end;
    fields[field].assign(next, stop);
    next = stop + 1;
  }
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
  for (const Field field : kReadOrder) {
    if (fields[field] != given.text[static_cast<int>(field)]) RecordingFields::Fail("an input field was changed");
  }

  quelbor::LoanInputs in;
  const auto value = [&](Field field, double blank) { return Value(given.text[static_cast<int>(field)], blank); };
  in.childnum = value(Field::Child, 0);
  in.carnum = value(Field::Car, 0);
  in.incomenum = value(Field::Income, 1);
  in.interestnum = value(Field::Interest, 1);
  in.mcnum = value(Field::Mastercard, 0);
  in.othernum = value(Field::Other, 0);
  in.principlenum = value(Field::Principle, 1);
  in.storecr1num = value(Field::StoreCr1, 0);
  in.storecr2num = value(Field::StoreCr2, 0);
  in.storecr3num = value(Field::StoreCr3, 0);
  in.studentnum = value(Field::Student, 0);
  in.termnum = value(Field::Term, 1);
  in.visanum = value(Field::Visa, 0);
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
  if (solution != (share > 0.36 ? quelbor::kNotAffordable : quelbor::kAffordable)) {
    RecordingFields::Fail("the verdict \"" + solution + "\" for a share of " + std::to_string(share));
  }
  return 0;
}
