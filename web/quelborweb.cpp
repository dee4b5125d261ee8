// The page's view of the calculation: fields are byte buffers, and what the
// run does to them is recorded as steps for the page to replay.
#include "quelborweb.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "calculation.h"
#include "loanreport.h"

namespace {

using quelbor::Field;

struct Step {
  int field;           // a Field number, or QUELBOR_WEB_WARNING
  std::size_t offset;  // of its text in the run's texts
};

bool InRange(int field) { return field >= 0 && field < quelbor::kFieldCount; }

bool IsInput(int field) { return InRange(field) && quelbor::kFields[field].input; }

// The page gets the warnings as steps rather than boxes: it shows each one and
// writes the steps after it only once the user has closed it. The steps and
// their texts keep their room from run to run, so that a run allocates nothing.
class RecordedFields : public quelbor::FieldOperations {
 public:
  char* Buffer(int field) { return inputs_[field]; }
  const std::vector<Step>& Steps() const { return steps_; }
  const char* TextOf(const Step& step) const { return texts_.data() + step.offset; }
  void Begin() {
    steps_.clear();
    texts_.clear();
  }

  void Read(Field field, char* buffer, int count) override {
    if (count <= 0) return;
    const char* text = inputs_[static_cast<int>(field)];
    // A text that the page left without its zero ends at the buffer's end.
    const void* zero = std::memchr(text, '\0', QUELBOR_WEB_FIELD_CAPACITY);
    const size_t length = zero != nullptr ? static_cast<size_t>(static_cast<const char*>(zero) - text)
                                          : QUELBOR_WEB_FIELD_CAPACITY;
    const size_t kept = length < static_cast<size_t>(count - 1) ? length : static_cast<size_t>(count - 1);
    std::memcpy(buffer, text, kept);
    buffer[kept] = '\0';
  }
  void Write(Field field, const char* text) override { Record(static_cast<int>(field), text); }
  void Warn(const char* text) override { Record(QUELBOR_WEB_WARNING, text); }

 private:
  void Record(int field, const char* text) {
    steps_.push_back({field, texts_.size()});
    texts_.append(text, std::strlen(text) + 1);  // with its zero
  }

  char inputs_[quelbor::kFieldCount][QUELBOR_WEB_FIELD_CAPACITY] = {};
  std::vector<Step> steps_;
  std::string texts_;
};

RecordedFields fields;
quelbor::LoanInputs lastInputs{};  // what the last run read
bool calculated = false;

// The figures below the dialog, of the last run and of its last schedule:
// a report a part, so that each text stays until the next run asks for it.
quelbor::LoanReport shareReport;
quelbor::LoanReport maxPrincipleReport;
quelbor::LoanReport scheduleReport;
const char* scheduleRefusal = "";
std::string rowText;

// A field's text as the page left it, up to its zero or the buffer's end.
std::string_view TextOf(Field field) {
  const char* text = fields.Buffer(static_cast<int>(field));
  const void* zero = std::memchr(text, '\0', QUELBOR_WEB_FIELD_CAPACITY);
  return {text, zero != nullptr ? static_cast<size_t>(static_cast<const char*>(zero) - text)
                                : static_cast<size_t>(QUELBOR_WEB_FIELD_CAPACITY)};
}

// The report's `part` of the last run; before the first, every text is empty.
const quelbor::LoanReport& Report(quelbor::LoanReport& report, unsigned part) {
  if (!calculated) return report;
  quelbor::ReportRequest request;
  request.parts = part;
  request.exact = quelbor::ExactLoanOf(TextOf(Field::Principle), TextOf(Field::Interest));
  quelbor::ReportLoan(lastInputs, request, report);
  return report;
}

const Step* StepAt(int step) {
  const std::vector<Step>& steps = fields.Steps();
  if (step < 0 || static_cast<size_t>(step) >= steps.size()) return nullptr;
  return &steps[static_cast<size_t>(step)];
}

}  // namespace

extern "C" const char* quelbor_web_field_name(int field) {
  return InRange(field) ? quelbor::kFields[field].name : nullptr;
}

extern "C" const char* quelbor_web_field_key(int field) {
  return InRange(field) ? quelbor::kFields[field].key : nullptr;
}

extern "C" int quelbor_web_counted_chars(void) { return quelbor::kCountedChars; }

extern "C" char* quelbor_web_field(int field) { return IsInput(field) ? fields.Buffer(field) : nullptr; }

extern "C" int quelbor_web_calculate(void) {
  fields.Begin();
  lastInputs = quelbor::Calculate(fields);
  calculated = true;
  return static_cast<int>(fields.Steps().size());
}

extern "C" int quelbor_web_step_field(int step) {
  const Step* found = StepAt(step);
  return found != nullptr ? found->field : QUELBOR_WEB_WARNING;
}

extern "C" const char* quelbor_web_step_text(int step) {
  const Step* found = StepAt(step);
  return found != nullptr ? fields.TextOf(*found) : "";
}

extern "C" const char* quelbor_web_share(void) { return Report(shareReport, quelbor::kReportShare).share; }

extern "C" const char* quelbor_web_max_principle(void) {
  return Report(maxPrincipleReport, quelbor::kReportMaxPrinciple).maxPrinciple;
}

extern "C" int quelbor_web_schedule(void) {
  const quelbor::LoanReport& report = Report(scheduleReport, quelbor::kReportScheduleRows);
  scheduleRefusal = calculated ? quelbor::ScheduleRefusal(report.schedule) : "";
  return static_cast<int>(report.rows.size());
}

extern "C" const char* quelbor_web_schedule_refusal(void) { return scheduleRefusal; }
extern "C" const char* quelbor_web_total_paid(void) { return scheduleReport.totalPaid; }
extern "C" const char* quelbor_web_total_interest(void) { return scheduleReport.totalInterest; }

extern "C" const char* quelbor_web_schedule_column_key(int column) {
  return column >= 0 && static_cast<std::size_t>(column) < quelbor::kScheduleColumns
             ? quelbor::kScheduleColumnKeys[column]
             : nullptr;
}

extern "C" const char* quelbor_web_schedule_row(int row) {
  rowText.clear();
  const std::vector<quelbor::ScheduleRow>& rows = scheduleReport.rows;
  if (row < 0 || static_cast<std::size_t>(row) >= rows.size()) return rowText.c_str();
  const quelbor::ScheduleRowTexts texts = quelbor::TextsOfRow(rows[static_cast<std::size_t>(row)]);
  for (std::size_t i = 0; i < quelbor::kScheduleColumns; ++i) {
    if (i > 0) rowText += ' ';
    rowText += texts[i];
  }
  return rowText.c_str();
}
