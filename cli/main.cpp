// quelbor-calc: the Calculate run for one scenario given as options, or for
// a CSV batch of them (batch.cpp).
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>

#include "batch.h"
#include "calculation.h"
#include "quelbor_version.h"
#include "textfields.h"

namespace {

using quelbor::Field;

const char kFooter[] = R"(Without --csv, the options are one scenario's field texts, taken as typed
(an absent or empty one is blank). It prints "Total: ...", "Payment: ..." and
the verdict (an empty line when the figures allow none); each warning goes to
standard error as "ERROR: " and its text.

With --csv, CSV (RFC 4180, LF or CRLF) is read from standard input and
written to standard output. The first row is the header: a column named like
an option above (principal counts as principle) gives that field's text, any
other column passes through as it is. Each row is written with all its cells
and then total, payment, verdict and warnings (the row's warnings joined
with |). Cells are taken exactly as written, spaces included; a field counts
by its first 9 characters. A row with fewer cells than the header has the
rest empty; empty lines are skipped; output lines end as the header's do.

Exit status: 0 done; 1 input that is malformed (every row before the fault
is written, the line is named), has no header row, has a row longer than the
header or a header naming a field twice or a result column, or could not be
read or written; 2 a wrong command line.)";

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

int RunScenario(const std::string (&texts)[quelbor::kInputFieldCount]) {
  ScenarioFields fields;
  for (int i = 0; i < quelbor::kInputFieldCount; ++i) {
    fields.SetInput(quelbor::kInputFields[i].field, texts[i]);
  }
  quelbor::Calculate(fields);
  std::printf("Total: %s\nPayment: %s\n%s\n", fields.Output(Field::Total).c_str(),
              fields.Output(Field::Payment).c_str(), fields.Output(Field::Solution).c_str());
  if (std::fflush(stdout) != 0) {
    std::perror("quelbor-calc: cannot write the output");
    return quelbor::kExitBadInput;
  }
  return quelbor::kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Tells whether a proposed loan is affordable.", "quelbor-calc"};
  app.footer(kFooter);
  app.set_version_flag("--version", VersionText(), "Print the version and exit");

  std::string texts[quelbor::kInputFieldCount];
  bool csv = false;
  app.add_flag("--csv", csv, "Calculate every row of CSV from standard input");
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
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return app.exit(error);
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
    return quelbor::RunBatch(STDIN_FILENO, stdout);
  }
  return RunScenario(texts);
}
