// The page's view of the calculation: fields are byte buffers, and what the
// run does to them is recorded as steps for the page to replay.
#include "quelborweb.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "calculation.h"
#include "decimalscan.h"
#include "loanreport.h"

namespace {

using quelbor::Field;

struct Step {
  int field;           // a Field number, or QUELBOR_WEB_WARNING
  std::size_t offset;  // of its text in the run's texts
};

bool InRange(int field) { return field >= 0 && field < quelbor::kFieldCount; }

// The range test must come first, as it guards the index into kFields.
bool IsInput(int field) { return InRange(field) && quelbor::kFields[field].input; }

// A buffer's text as the page left it, up to its zero or the buffer's end.
std::string_view TextIn(const char* buffer) {
  const void* zero = std::memchr(buffer, '\0', QUELBOR_WEB_FIELD_CAPACITY);
  return {buffer, zero != nullptr ? static_cast<size_t>(static_cast<const char*>(zero) - buffer)
                                  : static_cast<size_t>(QUELBOR_WEB_FIELD_CAPACITY)};
}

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
    // A text that the page left without its zero ends at the buffer's end.
    const std::string_view text = TextIn(inputs_[static_cast<int>(field)]);
    const size_t kept = text.size() < static_cast<size_t>(count - 1) ? text.size() : static_cast<size_t>(count - 1);
    std::memcpy(buffer, text.data(), kept);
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
// Tells a real run from the zeroed lastInputs at start-up; the share, the largest principal and
// the schedule stay empty until it is set.
bool calculated = false;

// The figures below the dialog, of the last run and of its last schedule:
// a report a part, so that each text stays until the next run asks for it.
quelbor::LoanReport shareReport;
quelbor::LoanReport headroomReport;
quelbor::LoanReport maxPrincipleReport;
quelbor::LoanReport scheduleReport;
const char* scheduleRefusal = "";
bool scheduleYearly = false;
std::string rowText;

// The schedule's own texts, which the region has beside the dialog: the
// extra payment and the first payment's month.
char optionTexts[QUELBOR_WEB_OPTION_COUNT][QUELBOR_WEB_FIELD_CAPACITY] = {};
const char* optionRefusal = "";

std::string_view TextOf(Field field) { return TextIn(fields.Buffer(static_cast<int>(field))); }

// The extra payment as quelbor-calc's --extra takes it, blank for none, and
// the first month as --start does, blank for none; false, with
// optionRefusal saying why, for a text that is neither.
bool ReadOptions(quelbor::ReportRequest& request) {
  const std::string_view extra = TextIn(optionTexts[QUELBOR_WEB_OPTION_EXTRA]);
  if (!quelbor::IsBlankText(extra)) {
    const quelbor::ExactDecimal value = quelbor::ExactDecimalOf(extra);
    if (extra.size() > static_cast<size_t>(quelbor::kCountedChars) || !quelbor::IsOneDecimalNumber(extra) ||
        value.negative || !quelbor::CentsOfDecimal(value, request.extraCents)) {
      optionRefusal = "The extra payment is an amount of 0 or more, such as 150 or 99.50.";
      return false;
    }
  }
  const std::string_view start = TextIn(optionTexts[QUELBOR_WEB_OPTION_START]);
  if (!quelbor::IsBlankText(start)) {
    request.firstMonth = quelbor::MonthOfText(start);
    if (request.firstMonth == quelbor::kNoMonth) {
      optionRefusal = "The first payment is a month from 0001-01 to 9999-12, such as 2027-02.";
      return false;
    }
  }
  return true;
}

// The report's `parts` of the last run; before the first, every text is empty.
const quelbor::LoanReport& Report(quelbor::LoanReport& report, unsigned parts,
                                  const quelbor::ReportRequest& options = {}) {
  if (!calculated) return report;
  quelbor::ReportRequest request = options;
  request.parts = parts;
  request.exact = quelbor::ExactLoanOf(TextOf(Field::Principle), TextOf(Field::Interest));
  quelbor::ReportLoan(lastInputs, request, report);
  return report;
}

const Step* StepAt(int step) {
  const std::vector<Step>& steps = fields.Steps();
  // The sign is tested before the cast, which would turn a negative step into a large index.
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
  // Without this the new steps would be appended to those of the previous run. The listed schedule
  // is not cleared here: it stays that of the earlier run until quelbor_web_schedule is called.
  fields.Begin();
  lastInputs = quelbor::Calculate(fields);
  calculated = true;
  return static_cast<int>(fields.Steps().size());
}

extern "C" int quelbor_web_step_field(int step) {
  const Step* found = StepAt(step);
  // Out of range looks the same as a warning, so callers must keep to the count that
  // quelbor_web_calculate returned.
  return found != nullptr ? found->field : QUELBOR_WEB_WARNING;
}

extern "C" const char* quelbor_web_step_text(int step) {
  const Step* found = StepAt(step);
  return found != nullptr ? fields.TextOf(*found) : "";
}

extern "C" const char* quelbor_web_share(void) { return Report(shareReport, quelbor::kReportShare).share; }

extern "C" const char* quelbor_web_headroom(void) {
  return Report(headroomReport, quelbor::kReportHeadroom).headroom;
}

extern "C" const char* quelbor_web_max_principle(void) {
  return Report(maxPrincipleReport, quelbor::kReportMaxPrinciple).maxPrinciple;
}

extern "C" char* quelbor_web_option(int option) {
  return option >= 0 && option < QUELBOR_WEB_OPTION_COUNT ? optionTexts[option] : nullptr;
}

extern "C" const char* quelbor_web_option_refusal(void) { return optionRefusal; }

extern "C" int quelbor_web_schedule(int yearly) {
  quelbor::ReportRequest options;
  optionRefusal = "";
  scheduleYearly = yearly != 0;
  if (!ReadOptions(options)) {
    // No schedule for options that say none: the last one's rows go too.
    Report(scheduleReport, 0);
    scheduleRefusal = "";
    return 0;
  }
  const unsigned parts = scheduleYearly ? quelbor::kReportYearRows : quelbor::kReportScheduleRows;
  const quelbor::LoanReport& report = Report(scheduleReport, parts, options);
  scheduleRefusal = calculated ? quelbor::ScheduleRefusal(report.schedule) : "";
  return static_cast<int>(scheduleYearly ? report.years.size() : report.rows.size());
}

extern "C" const char* quelbor_web_schedule_refusal(void) { return scheduleRefusal; }
extern "C" const char* quelbor_web_total_paid(void) { return scheduleReport.totalPaid; }
extern "C" const char* quelbor_web_total_interest(void) { return scheduleReport.totalInterest; }
extern "C" const char* quelbor_web_interest_saved(void) { return scheduleReport.interestSaved; }
extern "C" int quelbor_web_months_sooner(void) { return scheduleReport.monthsSooner; }
extern "C" const char* quelbor_web_paid_off(void) { return scheduleReport.paidOff; }

extern "C" const char* quelbor_web_schedule_note(int note) {
  const std::vector<std::string>& notes = scheduleReport.notes;
  return note >= 0 && static_cast<std::size_t>(note) < notes.size() ? notes[static_cast<std::size_t>(note)].c_str()
                                                                    : nullptr;
}

namespace {

// Whether the rows of the last listed schedule carry their months.
bool WithMonths() { return !scheduleYearly && scheduleReport.firstMonth != quelbor::kNoMonth; }

}  // namespace

extern "C" const char* quelbor_web_schedule_column_key(int column) {
  const std::size_t columns = quelbor::kScheduleColumns + (WithMonths() ? 1 : 0);
  if (column < 0 || static_cast<std::size_t>(column) >= columns) return nullptr;
  if (scheduleYearly) return quelbor::kYearColumnKeys[column];
  // The month goes after the number, as in quelbor-calc's CSV.
  if (WithMonths() && column >= 1) return column == 1 ? quelbor::kMonthColumnKey : quelbor::kScheduleColumnKeys[column - 1];
  return quelbor::kScheduleColumnKeys[column];
}

extern "C" const char* quelbor_web_schedule_row(int row) {
  rowText.clear();
  const std::size_t count = scheduleYearly ? scheduleReport.years.size() : scheduleReport.rows.size();
  if (row < 0 || static_cast<std::size_t>(row) >= count) return rowText.c_str();
  const auto at = static_cast<std::size_t>(row);
  const quelbor::ScheduleRowTexts texts = scheduleYearly
                                              ? quelbor::TextsOfYear(scheduleReport.years[at])
                                              : quelbor::TextsOfRow(scheduleReport.rows[at], scheduleReport.firstMonth);
  for (std::size_t i = 0; i < quelbor::kScheduleColumns; ++i) {
    if (i > 0) rowText += ' ';
    rowText += texts[i];
    if (i == 0 && WithMonths()) (rowText += ' ') += texts.month;
  }
  return rowText.c_str();
}
