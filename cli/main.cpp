// quelbor-calc: the Calculate run for one scenario given as options, or for
// a CSV batch of them (batch.cpp).
#include <signal.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "batch.h"
#include "calculation.h"
#include "jsonwriter.h"
#include "output.h"
#include "quelbor_version.h"
#include "textfields.h"

namespace {

using quelbor::Field;

// Headings end in a colon and their text is indented, which help2man
// turns into sub-sections of the manual page.
const char kFooter[] = R"(One scenario:
  Without --csv, the options are one scenario's field texts, taken as typed
  (an absent or empty one is blank: --visa= and --visa "" are the same). It
  prints "Total: ...", "Payment: ..." and the verdict, "You can afford this
  loan." or "You can NOT afford this loan", or an empty line when the figures
  allow none; each warning goes to standard error as "ERROR: " and its text.

CSV batch:
  With --csv, CSV (RFC 4180) is read from standard input and written to
  standard output. The first row is the header: a column named like an
  option above (principal counts as principle) gives that field's text; a
  column that differs from such a name only in case or white space is an
  error; any other column passes through as it is. Each row is written with
  all its cells and then total, payment, verdict and warnings (the row's
  warnings joined with |). Cells are taken exactly as written, spaces
  included; a field counts by its first 9 characters. A row with fewer cells
  than the header has the rest empty; empty lines are skipped. Lines may end
  in LF, CRLF or CR, and messages count each as a line; output lines end in
  CRLF when the header's ends in CR or CRLF, else in LF. Output is written in
  whole rows: a batch ended by SIGINT or SIGTERM, or by a write that failed,
  leaves output that ends at a row boundary.

Strict:
  With --strict, a field text must be blank, or at most 9 characters that
  read as one decimal number to their end: [+|-] digits [. digits] [(e|E)
  [+|-] digits], after white space if any. So 200,000, $200000, 8%,
  1234567890, +INF and a number followed by a space are refused, naming the
  field and quoting the text. A scenario with a refused field prints the
  reasons to standard error and nothing to standard output; a refused row is
  written with empty total, payment and verdict and the reasons as its
  warnings.

Max principle:
  With --max-principle, one more line "Max principle: X", or a column
  max_principle after warnings: the largest principal in whole cents for
  which the calculation, with every other field as given, says "You can
  afford this loan."; "none" when none from 0 up is (or the loan cannot
  be judged). The principal given counts only for the usual results. X is
  exact (X is affordable, X + 0.01 is not), written with two decimals, and
  may be longer than the 9 characters the dialog reads: such an X could not
  be typed into the dialog as it stands. The search ends at
  90071992547409.92 (2^53 cents), the figure of a loan still affordable
  there.

JSON:
  With --json, one scenario writes one JSON object: total, payment, verdict
  (null when none), warnings (an array, in order; not on standard error)
  and, with --max-principle, max_principle (null for none). With --csv
  --json, JSON Lines: one object per row, every input column by its header
  name, then the same keys; a refused row has null total, payment and
  verdict. Invalid UTF-8 is written as U+FFFD. Header columns that would be
  the same key are an error. Lines end in LF.

Exit status:
  0  done
  1  input that is malformed (every row before the fault is written, the
     line is named), has no header row, has a row longer than the header or
     a header naming a field twice or a result column (or, with --json, a
     column twice), or could not be read
     or written; or a scenario that --strict refused
  2  a wrong command line
  3  a batch in which --strict refused at least one row (every row is
     written))";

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

int RunScenario(const std::string (&texts)[quelbor::kInputFieldCount], const quelbor::RunOptions& options) {
  if (options.strict) {
    bool refused = false;
    for (int i = 0; i < quelbor::kInputFieldCount; ++i) {
      const std::string reason =
          quelbor::StrictRefusal(std::string("--") + quelbor::kInputFields[i].name, texts[i], texts[i].size());
      if (reason.empty()) continue;
      std::fprintf(stderr, "quelbor-calc: %s\n", reason.c_str());
      refused = true;
    }
    if (refused) return quelbor::kExitBadInput;
  }
  // JSON carries the warnings in its object; text sends them to stderr.
  ScenarioFields textFields;
  quelbor::TextFields jsonFields;
  quelbor::TextFields& fields = options.json ? jsonFields : textFields;
  for (int i = 0; i < quelbor::kInputFieldCount; ++i) {
    fields.SetInput(quelbor::kInputFields[i].field, texts[i]);
  }
  const quelbor::LoanInputs inputs = quelbor::Calculate(fields);
  char maxPrinciple[quelbor::kCentsTextSize];
  if (options.maxPrinciple) quelbor::MaxPrincipleText(inputs, maxPrinciple);
  if (options.json) {
    return WriteOutput(quelbor::ScenarioJson({true, fields.Output(Field::Total), fields.Output(Field::Payment),
                                              fields.Output(Field::Solution), &fields.Warnings(),
                                              options.maxPrinciple ? maxPrinciple : nullptr}));
  }
  std::string text = "Total: " + fields.Output(Field::Total) + "\nPayment: " + fields.Output(Field::Payment) +
                     "\n" + fields.Output(Field::Solution) + "\n";
  if (options.maxPrinciple) text += std::string("Max principle: ") + maxPrinciple + "\n";
  return WriteOutput(text);
}

// CLI11 reads "--visa=" as "--visa" alone, which then takes the next
// argument for its value; an empty value after '=' is the empty text, so it
// goes on as an argument of its own.
std::vector<std::string> SeparateEmptyValues(const CLI::App& app, int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  std::vector<std::string> separated;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    separated.push_back(arg);
    if (i == 0 || arg.rfind("--", 0) != 0) continue;
    if (arg == "--") {
      separated.insert(separated.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
      break;
    }
    const size_t equals = arg.find('=');
    const CLI::Option* option = app.get_option_no_throw(arg.substr(0, equals));
    if (option == nullptr || option->get_items_expected_max() == 0) continue;
    if (equals == std::string::npos) {
      // The next argument is this option's value, whatever it looks like.
      if (i + 1 < args.size()) separated.push_back(args[++i]);
    } else if (equals + 1 == arg.size()) {
      separated.back().pop_back();
      separated.emplace_back();
    }
  }
  return separated;
}

// A stop request ends the batch after a whole row; a second one ends the
// program at once, as the handler is reset by the first.
extern "C" void OnStopSignal(int signal) { quelbor::gBatchStop = signal; }

void CatchStopSignals() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a read waiting for input must return to see the request.
  action.sa_flags = SA_RESETHAND;
  for (const int signal : {SIGINT, SIGTERM}) {
    // A signal ignored from the start (a background job's SIGINT) stays so.
    struct sigaction inherited {};
    if (sigaction(signal, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) continue;
    sigaction(signal, &action, nullptr);
  }
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Tells whether a proposed loan is affordable.", "quelbor-calc"};
  app.footer(kFooter);
  app.set_version_flag("--version", VersionText(), "Print the version and exit");

  std::string texts[quelbor::kInputFieldCount];
  bool csv = false;
  quelbor::RunOptions options;
  app.add_flag("--csv", csv, "Calculate every row of CSV from standard input");
  app.add_flag("--strict", options.strict,
               "Refuse a field text that is not one decimal number (see Strict)");
  app.add_flag("--max-principle,--max-principal", options.maxPrinciple,
               "Also give the largest principal, in whole cents, that is still affordable");
  app.add_flag("--json", options.json, "Write JSON (with --csv, JSON Lines) instead of text");
  CLI::Option* fieldOptions[quelbor::kInputFieldCount] = {};
  for (int i = 0; i < quelbor::kInputFieldCount; ++i) {
    const quelbor::InputField& input = quelbor::kInputFields[i];
    std::string names = std::string("--") + input.name;
    if (input.field == Field::Principle) names += std::string(",--") + quelbor::kPrincipalAlias;
    // A value may begin with '-': a required value takes the next argument
    // whatever it looks like, so --income -3000 is a negative income.
    fieldOptions[i] = app.add_option(names, texts[i], input.help)->type_name("TEXT");
  }

  try {
    std::vector<std::string> args = SeparateEmptyValues(app, argc, argv);
    std::vector<const char*> words;
    for (const std::string& arg : args) words.push_back(arg.c_str());
    app.parse(static_cast<int>(words.size()), words.data());
  } catch (const CLI::ParseError& error) {
    if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
      // --help and --version: written as any output is, so a failure shows.
      std::ostringstream text;
      std::ostringstream ignored;
      app.exit(error, text, ignored);
      return WriteOutput(text.str());
    }
    std::fprintf(stderr, "quelbor-calc: %s (see --help)\n", error.what());
    return quelbor::kExitUsage;
  }

  if (csv) {
    for (const CLI::Option* option : fieldOptions) {
      if (option->count() == 0) continue;
      std::fprintf(stderr, "quelbor-calc: --csv takes the fields from its input, not from %s (see --help)\n",
                   option->get_name().c_str());
      return quelbor::kExitUsage;
    }
    CatchStopSignals();
    quelbor::FdSink output(STDOUT_FILENO);
    const int status = quelbor::RunBatch(STDIN_FILENO, output, options);
    if (quelbor::gBatchStop != 0) {
      // End as the signal would have ended the program, for the shell to see.
      std::signal(quelbor::gBatchStop, SIG_DFL);
      std::raise(quelbor::gBatchStop);
    }
    return status;
  }
  return RunScenario(texts, options);
}
