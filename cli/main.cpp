// quelbor-calc: the Calculate run for one scenario given as options, or for
// a CSV batch of them (batch.cpp).
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "batch.h"
#include "calculation.h"
#include "fieldnames.h"
#include "jsonwriter.h"
#include "maxprinciple.h"
#include "messagequote.h"
#include "optionsuggest.h"
#include "output.h"
#include "quelbor_version.h"
#include "reporttext.h"
#include "schedule.h"
#include "scheduletext.h"
#include "strictcheck.h"
#include "textfields.h"

namespace {

using quelbor::Field;

// Headings end in a colon and their text is indented, which help2man
// turns into sub-sections of the manual page; "Exit status:" becomes a
// section of its own there, so it stays the last heading before "Examples:".
// Footer() puts in the figures for the names in braces.
const char kFooter[] = R"(How it decides:
  Total is the sum of the nine debts, Payment the loan's level monthly
  payment rounded to cents. Total plus Payment is compared with {share} per cent
  of the income: "You can afford this loan." or "You can NOT afford this
  loan". Figures that describe no loan that can be judged (a term or an
  income of 0 or less, say) get an empty line and a warning instead. Each
  warning goes to standard error as "ERROR: " and its text. The line "Share
  of income: X %" shows Total plus Payment over the income with two
  decimals, or "none" where there is no verdict. The verdict compares the
  unrounded share, so a share a hair above {share} per cent reads {share}.00 % beside
  "You can NOT afford this loan". The line "Headroom: X" is the most, in
  whole cents, that the debts could grow by with the loan still affordable
  (0.01 more is not), found under the verdict's own arithmetic; below 0,
  the cut that would make the loan affordable; "none" without a verdict.

Field texts:
  An absent option is a blank field, as are --visa= and --visa "". A blank
  debt counts as 0; a blank principle, interest, term or income counts as
  1, with a warning. Only the first {counted} characters of a text count, and a text
  is read as the decimal number it begins with: 10,000 is 10, 8% is 8 and $5
  is 0. A note on standard error then says what was read; in a batch, for
  the first ten such cells (the line, the column and the reading), then one
  line with how many more.

Strict:
  With --strict, a text must be blank, or at most {counted} characters that read as
  one decimal number to their end, after white space if any:
  [+|-] (digits [. [digits]] | . digits) [(e|E) [+|-] digits]
  so 5. and .5 pass, 1e and 1e+ do not. A refused field is named and its
  text quoted; a scenario then prints nothing to standard output.

CSV batch:
  With --csv, CSV (RFC 4180) is read from FILE, or from standard input when
  FILE is - or not given, and written to standard output. The header row
  names the fields' columns like the options above (principal counts as
  principle); a header naming none is an error, and so is a column that
  differs from such a name only in case or white space. Other columns pass
  through. Each row is written with its cells, then total, payment, verdict
  and warnings (joined with |); a row refused by --strict has empty results
  and the reasons as its warnings. Lines may end in LF, CRLF or CR. A row
  holds at most --max-row-bytes bytes before its line end ({rows} unless
  given; K, M and G count 1024s). Each row is answered as soon as it has
  come whole. Output is written in whole rows, also when SIGINT, SIGTERM,
  SIGHUP, SIGPIPE, a failed write (a full disk, a file size limit), a
  read error or a fault in the input (memory running out among them) ends
  the batch: every whole row before it is answered. A reader that went
  away ends it quietly.

Threads:
  A batch is calculated on every core the process may use, or on N threads
  with --jobs N: the input is cut into blocks of whole rows, calculated side
  by side and written in input order. The output, the messages and the exit
  status are those of --jobs 1, which reads, calculates and writes on one
  thread. The threads' blocks and output stay within {budget}, however long
  the batch, however wide its output and however slowly it is read, plus a
  few times the longest row; fewer threads run where more would need more.

Many processes:
  With --omit-header, a CSV batch is written without its header row, so
  that the output of many runs, each given the header and a part of the
  rows, adds up to the output of one. With GNU parallel (see the README):

  $ head -n 1 loans.csv | quelbor-calc --csv > answers.csv
  $ parallel --pipe --csv --keep-order --header : -j 4 \
      quelbor-calc --csv --jobs 1 --omit-header < loans.csv >> answers.csv

Max principle:
  With --max-principle, one more line "Max principle: X", or a column
  max_principle: the largest principal in whole cents that is affordable
  with every other field as given, or "none" (an empty cell in a batch,
  where no value is always empty in CSV and null in JSON). X is exact and
  may be longer than the {counted} characters a field reads.

Totals and schedule:
  With --totals, the lines "Total paid: X" and "Total interest: Y" follow, or
  with --csv the columns share_percent, headroom, total_paid and
  total_interest. With --schedule, the totals and then a table of every
  payment: number, payment, interest, principal repaid and balance after
  it; --schedule=csv writes the table alone as CSV (so not beside --totals
  or --max-principle: --schedule or --schedule --json give both), and
  --schedule=yearly a row a year of the sums and the balance at its end.
  Amounts are whole cents, exact on the texts' decimal values: the balance
  starts at the principal rounded half up to cents; each month's interest
  is the balance times the rate (as the decimal its text reads as) over
  1200, worked out exactly in integers and rounded half up, a tie going
  away from zero (1003 at 6 % earns 5.015, so 5.02); the payment is the
  one the verdict judges; the last payment is what is left plus its
  interest, so the balance ends at 0.00. A last payment more than twice the
  others (a balloon) or below 0 (a refund) gets a note on standard error.
  --extra AMOUNT pays AMOUNT more every month (the schedule ends once paid,
  and the totals add the interest saved and the months sooner); --start
  YYYY-MM gives each payment its month and the totals "Paid off: YYYY-MM".
  Both are for one scenario, with --totals or --schedule. A loan without
  a verdict, a principal below 0, a term that is not a whole number of
  months (0.7 years) or of more than {months} months, or amounts beyond
  {largest} have no schedule and no totals ("none", and a warning or,
  with --schedule, a line on standard error and exit status 4).

JSON:
  With --json, one scenario writes one JSON object: total, payment, verdict
  (null when none), warnings (an array), max_principle with
  --max-principle, share_percent, headroom, then total_paid,
  total_interest, interest_saved and months_sooner (with --extra), paid_off
  (with --start) and notes with --totals or --schedule, and schedule (or
  years) with --schedule. Figures are JSON
  numbers with the digits the text shows; one that is not finite (+INF) or
  missing is null, and a warning says why. With --csv, JSON Lines: one object
  per row, every input column by its header name, then the same keys
  (share_percent and headroom with --totals). Invalid UTF-8 is written as
  U+FFFD.

Exit status:
  0  done
  1  input that is malformed, longer than --max-row-bytes or too large for
     memory (the line is named, every row before it is written), unreadable
     or unwritable; or a scenario that --strict refused
  2  a wrong command line
  3  a batch in which --strict refused rows (every row is written)
  4  --schedule for a loan that has none (the figures are written)

Examples:
  One scenario, answered "Total: 0", "Payment: 182.49", "You can afford
  this loan.", "Share of income: 20.28 %" and "Headroom: 141.51":

  $ quelbor-calc --principle 9000 --interest 8 --term 5 --income 900

  The same loan's payments, month by month:

  $ quelbor-calc --principle 9000 --interest 8 --term 5 --income 900 --schedule

  Every row of loans.csv with its results, into answers.csv:

  $ quelbor-calc --csv loans.csv > answers.csv)";

// kFooter with the program's own figures, so that the help and the manual
// page made from it say what the code does.
std::string Footer() {
  char largest[quelbor::kCentsTextSize];
  quelbor::FormatCents(quelbor::kMaxPrincipleCents, largest);
  static_assert(quelbor::kDefaultMaxRowBytes % (std::size_t{1} << 20) == 0, "the default is whole MiB");
  static_assert(quelbor::kParallelMemoryBudget % (std::size_t{1} << 20) == 0, "the budget is whole MiB");
  const std::pair<const char*, std::string> figures[] = {
      {"{share}", std::to_string(std::lround(quelbor::kIncomeShare * 100))},
      {"{counted}", std::to_string(quelbor::kCountedChars)},
      {"{rows}", std::to_string(quelbor::kDefaultMaxRowBytes >> 20) + "MiB"},
      {"{months}", std::to_string(quelbor::kMaxSchedulePayments)},
      {"{largest}", largest},
      {"{budget}", std::to_string(quelbor::kParallelMemoryBudget >> 20) + "MiB"},
  };
  std::string footer = kFooter;
  for (const auto& [name, figure] : figures) {
    for (std::size_t at = footer.find(name); at != std::string::npos; at = footer.find(name, at + figure.size())) {
      footer.replace(at, std::strlen(name), figure);
    }
  }
  return footer;
}

// What a bare quelbor-calc prints: running no scenario beats running a
// blank one.
const char kShortUsage[] = R"(Usage: quelbor-calc [OPTIONS]
  quelbor-calc --principle 9000 --interest 8 --term 5 --income 900
  quelbor-calc --csv loans.csv
Every option and the rules: quelbor-calc --help
)";

// The version header keeps the copyright in Latin-1, as the About box shows it.
std::string Latin1ToUtf8(const char* text) {
  std::string utf8;
  for (const char* c = text; *c != '\0'; ++c) {
    const auto byte = static_cast<unsigned char>(*c);
    if (byte < 0x80) {
      utf8 += *c;
    } else {
      utf8 += static_cast<char>(0xC0 | (byte >> 6));
      utf8 += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return utf8;
}

std::string VersionText() {
  return std::string("quelbor-calc (" QUELBOR_DISPLAY_NAME ") " QUELBOR_VERSION_TEXT "\n") +
         Latin1ToUtf8(QUELBOR_LEGAL_COPYRIGHT);
}

// Warnings go out at once, in the order the run raises them.
class ScenarioFields : public quelbor::TextFields {
 public:
  void Warn(const char* text) override { std::fprintf(stderr, "ERROR: %s\n", text); }
};

// Writes `text` to standard output; a failure is reported and makes the
// status kExitBadInput.
int WriteOutput(const std::string& text) {
  const int code = quelbor::WriteAll(STDOUT_FILENO, text.data(), text.size());
  if (code == 0) return quelbor::kExitOk;
  std::fprintf(stderr, "quelbor-calc: cannot write the output: %s\n", std::strerror(code));
  return quelbor::kExitBadInput;
}

// A figure's text and its unit, or "none" where there is no figure.
std::string NoneIfEmpty(const char* figure, const char* unit) {
  return figure[0] == '\0' ? std::string("none") : std::string(figure) + unit;
}

// `names` are the fields' options as typed (--principal or --principle).
int RunScenario(const std::string (&texts)[quelbor::kInputFieldCount],
                const std::string (&names)[quelbor::kInputFieldCount], const quelbor::RunOptions& options) {
  if (options.strict) {
    bool refused = false;
    for (int i = 0; i < quelbor::kInputFieldCount; ++i) {
      const std::string reason = quelbor::StrictRefusal(names[i], texts[i], texts[i].size());
      if (reason.empty()) continue;
      std::fprintf(stderr, "quelbor-calc: %s\n", reason.c_str());
      refused = true;
    }
    if (refused) {
      std::fprintf(stderr,
                   "quelbor-calc: --strict takes a blank or a plain decimal number of at most %d characters, "
                   "such as 10000 or 10000.50\n",
                   quelbor::kCountedChars);
      return quelbor::kExitBadInput;
    }
  } else {
    for (int i = 0; i < quelbor::kInputFieldCount; ++i) {
      const std::string note = quelbor::ReadingNote(names[i], texts[i]);
      if (!note.empty()) std::fprintf(stderr, "quelbor-calc: note: %s (--strict refuses such a text)\n", note.c_str());
    }
  }
  // JSON carries the warnings in its object; text sends them to stderr.
  ScenarioFields textFields;
  quelbor::TextFields jsonFields;
  quelbor::TextFields& fields = options.json ? jsonFields : textFields;
  for (int i = 0; i < quelbor::kInputFieldCount; ++i) {
    fields.SetInput(quelbor::kInputFields[i].field, texts[i]);
  }
  const quelbor::LoanInputs inputs = quelbor::Calculate(fields);
  const bool totalsShown = options.totals || options.schedule != quelbor::ScheduleFormat::kNone;
  quelbor::ReportRequest request;
  request.parts = quelbor::kReportShare | quelbor::kReportHeadroom;
  if (options.maxPrinciple) request.parts |= quelbor::kReportMaxPrinciple;
  if (totalsShown) request.parts |= quelbor::kReportTotals;
  if (options.schedule == quelbor::ScheduleFormat::kTable || options.schedule == quelbor::ScheduleFormat::kCsv) {
    request.parts |= quelbor::kReportScheduleRows;
  }
  if (options.schedule == quelbor::ScheduleFormat::kYearly) request.parts |= quelbor::kReportYearRows;
  const auto textOf = [&texts](Field field) -> std::string_view {
    for (int i = 0; i < quelbor::kInputFieldCount; ++i) {
      if (quelbor::kInputFields[i].field == field) return texts[i];
    }
    return {};
  };
  request.exact = quelbor::ExactLoanOf(textOf(Field::Principle), textOf(Field::Interest));
  request.extraCents = options.extraCents;
  request.firstMonth = options.firstMonth;
  quelbor::LoanReport report;
  quelbor::ReportLoan(inputs, request, report);
  std::string noSchedule;  // why there is no schedule, when one is asked for
  if (options.schedule != quelbor::ScheduleFormat::kNone && report.schedule != quelbor::ScheduleOutcome::kListed) {
    noSchedule = quelbor::ScheduleRefusal(report.schedule);
  }
  // The schedule's refusal says all that the totals' would.
  if (options.schedule == quelbor::ScheduleFormat::kNone && options.totals) {
    const std::string refusal = quelbor::TotalsRefusal(report.schedule);
    if (!refusal.empty()) fields.Warn(refusal.c_str());
  }
  const int status = noSchedule.empty() ? quelbor::kExitOk : quelbor::kExitNoSchedule;
  if (!options.json) {
    if (!noSchedule.empty()) std::fprintf(stderr, "quelbor-calc: no schedule: %s\n", noSchedule.c_str());
    for (const std::string& note : report.notes) std::fprintf(stderr, "quelbor-calc: note: %s\n", note.c_str());
  }
  if (options.schedule == quelbor::ScheduleFormat::kCsv) {
    if (!noSchedule.empty()) return status;
    const int code = WriteOutput(quelbor::ScheduleCsv(report.rows, report.firstMonth));
    return code != quelbor::kExitOk ? code : status;
  }
  const bool listed = report.schedule == quelbor::ScheduleOutcome::kListed;
  const bool extraShown = totalsShown && options.extraCents > 0;
  const bool paidOffShown = totalsShown && options.firstMonth != quelbor::kNoMonth;
  int code;
  if (options.json) {
    if (!noSchedule.empty()) fields.Warn(("No schedule: " + noSchedule).c_str());
    std::string more;
    if (extraShown) {
      more += std::string(",\"interest_saved\":") + (report.interestSaved[0] != '\0' ? report.interestSaved : "null");
      more += ",\"months_sooner\":" +
              (report.interestSaved[0] != '\0' ? std::to_string(report.monthsSooner) : std::string("null"));
    }
    if (paidOffShown) {
      more += ",\"paid_off\":" + (report.paidOff[0] != '\0' ? '"' + std::string(report.paidOff) + '"' : std::string("null"));
    }
    if (totalsShown) more += quelbor::StringsMember("notes", report.notes);
    if (options.schedule == quelbor::ScheduleFormat::kTable) {
      more += quelbor::ScheduleMember(listed ? &report.rows : nullptr, report.firstMonth);
    } else if (options.schedule == quelbor::ScheduleFormat::kYearly) {
      more += quelbor::YearsMember(listed ? &report.years : nullptr);
    }
    code = WriteOutput(quelbor::ScenarioJson({true, fields.Output(Field::Total), fields.Output(Field::Payment),
                                              fields.Output(Field::Solution), &fields.Warnings(),
                                              options.maxPrinciple ? report.maxPrinciple : nullptr, report.share,
                                              report.headroom, totalsShown ? &report : nullptr},
                                             more));
  } else {
    std::string text = "Total: " + fields.Output(Field::Total) + "\nPayment: " + fields.Output(Field::Payment) +
                       "\n" + fields.Output(Field::Solution) + "\n";
    text += "Share of income: " + NoneIfEmpty(report.share, " %") + "\n";
    text += "Headroom: " + NoneIfEmpty(report.headroom, "") + "\n";
    if (options.maxPrinciple) text += "Max principle: " + NoneIfEmpty(report.maxPrinciple, "") + "\n";
    if (totalsShown) {
      text += "Total paid: " + NoneIfEmpty(report.totalPaid, "") + "\nTotal interest: " +
              NoneIfEmpty(report.totalInterest, "") + "\n";
    }
    if (extraShown) {
      text += "Interest saved: " + NoneIfEmpty(report.interestSaved, "") + "\nMonths sooner: " +
              (report.interestSaved[0] != '\0' ? std::to_string(report.monthsSooner) : std::string("none")) + "\n";
    }
    if (paidOffShown) text += "Paid off: " + NoneIfEmpty(report.paidOff, "") + "\n";
    if (listed && options.schedule == quelbor::ScheduleFormat::kTable) {
      text += "\n" + quelbor::ScheduleTable(report.rows, report.firstMonth);
    } else if (listed && options.schedule == quelbor::ScheduleFormat::kYearly) {
      text += "\n" + quelbor::YearTable(report.years);
    }
    code = WriteOutput(text);
  }
  return code != quelbor::kExitOk ? code : status;
}

// How an option's whole number reads, value by value.
enum class ValueRead {
  kRead,       // the value is within its bounds
  kMalformed,  // not digits (and a unit), or below 1
  kBeyond,     // digits beyond the most the option takes
};

// A whole number of at least 1 and at most `most`, in decimal digits only:
// no sign, no space. With `units`, K, M or G (either case) may follow, for
// 1024, 1024^2 or 1024^3 times the digits: "256M" is 268435456.
ValueRead ReadWhole(std::string_view text, std::uint64_t most, bool units, std::uint64_t& value) {
  std::size_t digits = 0;
  std::uint64_t number = 0;
  bool beyond = false;
  for (; digits < text.size() && text[digits] >= '0' && text[digits] <= '9'; ++digits) {
    const auto digit = static_cast<std::uint64_t>(text[digits] - '0');
    if (number > (UINT64_MAX - digit) / 10) beyond = true;
    number = number * 10 + digit;
  }
  if (digits == 0) return ValueRead::kMalformed;
  unsigned shift = 0;
  if (units && digits + 1 == text.size()) {
    const char unit = static_cast<char>(std::toupper(static_cast<unsigned char>(text.back())));
    shift = unit == 'K' ? 10 : unit == 'M' ? 20 : unit == 'G' ? 30 : 0;
    if (shift == 0) return ValueRead::kMalformed;
  } else if (digits != text.size()) {
    return ValueRead::kMalformed;
  }
  if (beyond || number > (most >> shift)) return ValueRead::kBeyond;
  if (number == 0) return ValueRead::kMalformed;
  value = number << shift;
  return ValueRead::kRead;
}

// No row can be longer than memory can address.
constexpr std::uint64_t kMostRowBytes = PTRDIFF_MAX;
// Larger blocks only hold more input in memory at a time.
constexpr std::uint64_t kMostBlockSize = std::uint64_t{64} << 20;

// Texts of a size: the words after "takes a size ...: ".
const char kSizeForm[] = "a whole number of bytes, or of 1024s with K, M or G after it (64K, 256M)";

// Each reads its option's text into the value it sets, and returns "", or
// why the text is no value of the option.
std::string ReadMaxRowBytes(const std::string& text, std::size_t& bytes) {
  std::uint64_t value = 0;
  switch (ReadWhole(text, kMostRowBytes, true, value)) {
    case ValueRead::kRead:
      bytes = static_cast<std::size_t>(value);
      return {};
    case ValueRead::kMalformed:
      return std::string("--max-row-bytes takes a size of 1 byte or more: ") + kSizeForm + ", not " +
             quelbor::MessageQuote(text);
    case ValueRead::kBeyond:
      break;
  }
  return "--max-row-bytes " + quelbor::MessageQuote(text) + " is more bytes than memory can address";
}

std::string ReadJobs(const std::string& text, unsigned& jobs) {
  std::uint64_t value = 0;
  if (ReadWhole(text, 1024, false, value) != ValueRead::kRead) {
    return "--jobs takes a whole number of threads from 1 to 1024, not " + quelbor::MessageQuote(text);
  }
  jobs = static_cast<unsigned>(value);
  return {};
}

std::string ReadBlockSize(const std::string& text, std::size_t& bytes) {
  std::uint64_t value = 0;
  if (ReadWhole(text, kMostBlockSize, true, value) != ValueRead::kRead) {
    return std::string("--block-size takes a size from 1 byte to 64M: ") + kSizeForm + ", not " +
           quelbor::MessageQuote(text);
  }
  bytes = static_cast<std::size_t>(value);
  return {};
}

// The words CLI11 parses, and each option's name as the user typed it.
struct Arguments {
  std::vector<std::string> words;
  std::vector<std::pair<const CLI::Option*, std::string>> typed;
  std::string flagWithValue;  // the first flag given as --flag=value

  // As a message shows it.
  std::string TypedName(const CLI::Option* option) const {
    for (const auto& [known, name] : typed) {
      if (known == option) return quelbor::MessageText(name);
    }
    return option->get_name();
  }
};

// CLI11 reads "--visa=" as "--visa" alone, which then takes the next
// argument for its value; an empty value after '=' is the empty text, so it
// goes on as an argument of its own.
Arguments SeparateEmptyValues(const CLI::App& app, int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  Arguments separated;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    separated.words.push_back(arg);
    if (i == 0 || arg.rfind("--", 0) != 0) continue;
    if (arg == "--") {
      separated.words.insert(separated.words.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
      break;
    }
    const size_t equals = arg.find('=');
    const CLI::Option* option = app.get_option_no_throw(arg.substr(0, equals));
    if (option == nullptr) continue;
    separated.typed.emplace_back(option, arg.substr(0, equals));
    if (option->get_items_expected_max() == 0) {
      // CLI11 would read "--strict=0" as false: a flag is given or not.
      if (equals != std::string::npos && separated.flagWithValue.empty()) {
        separated.flagWithValue = arg.substr(0, equals);
      }
      continue;
    }
    // --csv, whose file is optional: CLI11 decides what follows.
    if (option->get_items_expected_min() == 0) continue;
    if (equals == std::string::npos) {
      // The next argument is this option's value, whatever it looks like.
      if (i + 1 < args.size()) separated.words.push_back(args[++i]);
    } else if (equals + 1 == arg.size()) {
      separated.words.back().pop_back();
      separated.words.emplace_back();
    }
  }
  return separated;
}

// Every long name of the options, for the nearest to a mistyped one.
std::vector<std::string> LongNames(const CLI::App& app) {
  std::vector<std::string> names;
  for (const CLI::Option* option : app.get_options()) {
    for (const std::string& name : option->get_lnames()) names.push_back(name);
  }
  return names;
}

// The line for arguments no option took, in the order given: an unknown
// option is named first (what follows it is likely its value).
std::string UnexpectedArguments(const CLI::App& app, const std::vector<std::string>& remaining) {
  for (const std::string& arg : remaining) {
    if (arg.size() < 2 || arg[0] != '-') continue;
    std::string line = "unknown option " + quelbor::MessageText(arg.substr(0, arg.find('=')));
    const std::string nearest = quelbor::NearestOption(arg, LongNames(app));
    if (!nearest.empty()) line += "; did you mean " + nearest + "?";
    return line;
  }
  std::string line = remaining.size() > 1 ? "unexpected arguments" : "unexpected argument";
  for (const std::string& arg : remaining) line += " " + quelbor::MessageText(arg);
  return line + ": each field is given by its option, as in --principle 10000";
}

// The option given more than once, or nullptr.
const CLI::Option* RepeatedOption(const CLI::App& app) {
  for (const CLI::Option* option : app.get_options()) {
    if (option->count() > 1) return option;
  }
  return nullptr;
}

// A stop request ends the batch after a whole row; a second one ends the
// program at once, as the handler is reset by the first. A closed terminal
// (SIGHUP) and a reader gone away (SIGPIPE) are stop requests too.
extern "C" void OnStopSignal(int signal) { quelbor::gBatchStop = signal; }

void CatchStopSignals() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a read waiting for input must return to see the request.
  action.sa_flags = SA_RESETHAND;
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
    // A signal ignored from the start (a background job's SIGINT) stays so.
    struct sigaction inherited {};
    if (sigaction(signal, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) continue;
    sigaction(signal, &action, nullptr);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Past a file size limit a write fails with EFBIG, as on a full disk,
  // instead of the signal ending the program inside a row.
  std::signal(SIGXFSZ, SIG_IGN);
  if (argc <= 1) {
    std::fputs(kShortUsage, stderr);
    return quelbor::kExitUsage;
  }
  CLI::App app{"Tells whether a proposed loan is affordable.", "quelbor-calc"};
  app.footer(Footer());
  app.set_version_flag("--version", VersionText(), "Print the version and exit");
  // Left-over arguments are reported here, in the order given.
  app.allow_extras();

  std::string texts[quelbor::kInputFieldCount];
  std::string csvFile;
  quelbor::RunOptions options;
  CLI::Option* csv = app.add_option("--csv", csvFile, "Calculate each row of CSV in FILE (- or none: stdin)")
                         ->expected(0, 1)
                         ->type_name("[FILE]");
  app.add_flag("--strict", options.strict, "Refuse a text that is not one number (see Strict)");
  app.add_flag("--max-principle,--max-principal", options.maxPrinciple,
               "Also give the largest affordable principal");
  app.add_flag("--json", options.json, "Write JSON (with --csv, JSON Lines), not text");
  app.add_flag("--totals", options.totals,
               "Also give the total paid and the total interest (with --csv: and the share)");
  std::string scheduleFormat;
  CLI::Option* schedule =
      app.add_option("--schedule", scheduleFormat,
                     "Also list every payment of the loan (csv: only them, as CSV; yearly: a row a year)")
          ->expected(0, 1)
          ->type_name("[csv|yearly]");
  std::string extraText;
  std::string startText;
  CLI::Option* extra =
      app.add_option("--extra", extraText, "Pay AMOUNT more every month: the schedule and totals (see Totals and schedule)")
          ->type_name("AMOUNT");
  CLI::Option* start =
      app.add_option("--start", startText, "The month of the first payment: a month on each payment, and the "
                                           "payoff month")
          ->type_name("YYYY-MM");
  // Taken as texts and read by ReadSize and ReadCount below, which say in
  // their own words what a bad value should have been.
  std::string maxRowBytesText;
  std::string jobsText;
  std::string blockSizeText;
  CLI::Option* maxRowBytes =
      app.add_option("--max-row-bytes", maxRowBytesText, "The most bytes a CSV row holds (see CSV batch)")
          ->type_name("SIZE");
  CLI::Option* omitHeader = app.add_flag("--omit-header", options.omitHeader,
                                         "Write a --csv batch's rows without the header row (see Many processes)");
  CLI::Option* jobs = app.add_option("--jobs", jobsText, "Threads that calculate a --csv batch, 1 to 1024 "
                                                         "(default: every core)")
                          ->type_name("N");
  // The most input one read takes; for tests, so that a small input
  // crosses many blocks.
  CLI::Option* blockSize = app.add_option("--block-size", blockSizeText)->group("");
  const CLI::Option* batchOptions[] = {omitHeader, jobs, blockSize};
  options.jobs = quelbor::AvailableCores();
  CLI::Option* fieldOptions[quelbor::kInputFieldCount] = {};
  for (int i = 0; i < quelbor::kInputFieldCount; ++i) {
    const quelbor::InputField& input = quelbor::kInputFields[i];
    std::string names = std::string("--") + input.name;
    if (input.field == Field::Principle) names += std::string(",--") + quelbor::kPrincipalAlias;
    // A value may begin with '-': a required value takes the next argument
    // whatever it looks like, so --income -3000 is a negative income.
    fieldOptions[i] = app.add_option(names, texts[i], input.help)->type_name("TEXT");
  }

  const Arguments args = SeparateEmptyValues(app, argc, argv);
  if (!args.flagWithValue.empty()) {
    std::fprintf(stderr, "quelbor-calc: %s takes no value (see --help)\n",
                 quelbor::MessageText(args.flagWithValue).c_str());
    return quelbor::kExitUsage;
  }
  try {
    std::vector<const char*> words;
    for (const std::string& word : args.words) words.push_back(word.c_str());
    app.parse(static_cast<int>(words.size()), words.data());
  } catch (const CLI::ParseError& error) {
    if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
      // --help and --version: written as any output is, so a failure shows.
      std::ostringstream text;
      std::ostringstream ignored;
      app.exit(error, text, ignored);
      return WriteOutput(text.str());
    }
    const CLI::Option* repeated = RepeatedOption(app);
    // A value is taken whatever follows, so only a last option can lack one.
    const bool lastLacksValue = !args.typed.empty() && args.typed.back().second == args.words.back() &&
                                args.typed.back().first->get_items_expected_min() > 0;
    if (repeated != nullptr) {
      std::fprintf(stderr, "quelbor-calc: %s is given more than once; it may be given once (see --help)\n",
                   args.TypedName(repeated).c_str());
    } else if (lastLacksValue) {
      const std::string name = quelbor::MessageText(args.typed.back().second);
      const bool field = std::find(std::begin(fieldOptions), std::end(fieldOptions), args.typed.back().first) !=
                         std::end(fieldOptions);
      // A field's text may be empty, as a blank field is.
      std::fprintf(stderr, "quelbor-calc: %s needs a value after it%s%s%s (see --help)\n", name.c_str(),
                   field ? "; an empty one is " : "", field ? name.c_str() : "", field ? "=" : "");
    } else {
      std::fprintf(stderr, "quelbor-calc: %s (see --help)\n", quelbor::MessageText(error.what()).c_str());
    }
    return quelbor::kExitUsage;
  }
  std::string wrongValue;
  if (maxRowBytes->count() > 0) wrongValue = ReadMaxRowBytes(maxRowBytesText, options.maxRowBytes);
  if (wrongValue.empty() && jobs->count() > 0) wrongValue = ReadJobs(jobsText, options.jobs);
  if (wrongValue.empty() && blockSize->count() > 0) wrongValue = ReadBlockSize(blockSizeText, options.blockSize);
  if (!wrongValue.empty()) {
    std::fprintf(stderr, "quelbor-calc: %s (see --help)\n", wrongValue.c_str());
    return quelbor::kExitUsage;
  }
  if (!app.remaining().empty()) {
    std::fprintf(stderr, "quelbor-calc: %s (see --help)\n", UnexpectedArguments(app, app.remaining()).c_str());
    return quelbor::kExitUsage;
  }

  if (schedule->count() > 0) {
    if (scheduleFormat.empty()) {
      options.schedule = quelbor::ScheduleFormat::kTable;
    } else if (scheduleFormat == "csv" && !options.json) {
      options.schedule = quelbor::ScheduleFormat::kCsv;
    } else if (scheduleFormat == "yearly") {
      options.schedule = quelbor::ScheduleFormat::kYearly;
    } else {
      std::fprintf(stderr, "quelbor-calc: --schedule takes csv, yearly or nothing, and no csv beside --json "
                           "(see --help)\n");
      return quelbor::kExitUsage;
    }
    // CSV holds one table: the figures beside it would make it no CSV.
    if (options.schedule == quelbor::ScheduleFormat::kCsv && (options.totals || options.maxPrinciple)) {
      std::fprintf(stderr, "quelbor-calc: --schedule=csv writes the payments alone; for %s and the payments "
                           "together use --schedule, or --schedule --json (see --help)\n",
                   options.totals ? "--totals" : "--max-principle");
      return quelbor::kExitUsage;
    }
    if (csv->count() > 0) {
      std::fprintf(stderr, "quelbor-calc: --schedule lists the payments of one scenario, not of a --csv batch "
                           "(see --help)\n");
      return quelbor::kExitUsage;
    }
  }
  for (const CLI::Option* option : {extra, start}) {
    if (option->count() == 0) continue;
    if (csv->count() > 0) {
      std::fprintf(stderr, "quelbor-calc: %s is for one scenario's schedule, not for a --csv batch (see --help)\n",
                   args.TypedName(option).c_str());
      return quelbor::kExitUsage;
    }
    if (!options.totals && options.schedule == quelbor::ScheduleFormat::kNone) {
      std::fprintf(stderr, "quelbor-calc: %s changes only the schedule and its totals: add --totals or --schedule "
                           "(see --help)\n",
                   args.TypedName(option).c_str());
      return quelbor::kExitUsage;
    }
  }
  if (extra->count() > 0) {
    const std::string refusal = quelbor::StrictRefusal("--extra", extraText, extraText.size());
    quelbor::ExactDecimal value = quelbor::ExactDecimalOf(extraText);
    if (!refusal.empty() || extraText.empty() || value.negative ||
        !quelbor::CentsOfDecimal(value, options.extraCents)) {
      std::fprintf(stderr, "quelbor-calc: --extra takes an amount of 0 or more as a field does, a plain decimal "
                           "number of at most %d characters such as 150 or 99.50, not %s (see --help)\n",
                   quelbor::kCountedChars, quelbor::MessageQuote(extraText).c_str());
      return quelbor::kExitUsage;
    }
  }
  if (start->count() > 0) {
    options.firstMonth = quelbor::MonthOfText(startText);
    if (options.firstMonth == quelbor::kNoMonth) {
      std::fprintf(stderr, "quelbor-calc: --start takes the month of the first payment as YYYY-MM, from 0001-01 "
                           "to 9999-12, such as 2027-02, not %s (see --help)\n",
                   quelbor::MessageQuote(startText).c_str());
      return quelbor::kExitUsage;
    }
  }
  if (maxRowBytes->count() > 0 && csv->count() == 0) {
    std::fprintf(stderr, "quelbor-calc: --max-row-bytes bounds the rows of a --csv batch; a scenario has none "
                         "(see --help)\n");
    return quelbor::kExitUsage;
  }
  for (const CLI::Option* option : batchOptions) {
    if (option->count() == 0 || csv->count() > 0) continue;
    std::fprintf(stderr, "quelbor-calc: %s is for a --csv batch (see --help)\n", args.TypedName(option).c_str());
    return quelbor::kExitUsage;
  }
  if (csv->count() > 0) {
    for (const CLI::Option* option : fieldOptions) {
      if (option->count() == 0) continue;
      std::fprintf(stderr, "quelbor-calc: --csv takes the fields from its input, not from %s (see --help)\n",
                   args.TypedName(option).c_str());
      return quelbor::kExitUsage;
    }
    int input = STDIN_FILENO;
    if (!csvFile.empty() && csvFile != "-") {
      input = open(csvFile.c_str(), O_RDONLY | O_CLOEXEC);
      if (input < 0) {
        const int code = errno;
        std::fprintf(stderr, "quelbor-calc: cannot open %s: %s\n", quelbor::MessageText(csvFile).c_str(),
                     std::strerror(code));
        return quelbor::kExitBadInput;
      }
      // The batch's messages begin with it.
      options.inputName = quelbor::MessageText(csvFile);
    }
    CatchStopSignals();
    quelbor::FdSink output(STDOUT_FILENO);
    const int status = quelbor::RunBatch(input, output, options);
    if (quelbor::gBatchStop != 0) {
      // End as the signal would have ended the program, for the shell to see.
      std::signal(quelbor::gBatchStop, SIG_DFL);
      std::raise(quelbor::gBatchStop);
    }
    return status;
  }
  std::string names[quelbor::kInputFieldCount];
  for (int i = 0; i < quelbor::kInputFieldCount; ++i) names[i] = args.TypedName(fieldOptions[i]);
  return RunScenario(texts, names, options);
}
