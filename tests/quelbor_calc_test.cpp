// quelbor-calc run as a process: options, CSV batches, and its failures.
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "quelbor_version.h"

extern char** environ;

namespace {

struct Outcome {
  int status;  // exit status, or -1 when the program did not exit normally
  std::string out;
  std::string err;
};

// Where the program's standard output goes instead of the pipe the test
// reads: a file, optionally under a limit on file size (in 512-byte blocks)
// that makes a write come up short as on a full disk, with SIGXFSZ ignored
// from the start or left to the program. Standard input may be a file
// instead of the test's pipe, and the program may run under a limit on its
// address space (in KiB) and a limit on its time (in seconds), which only
// guards against a hang.
struct Redirect {
  std::string stdoutPath;
  int fileSizeBlocks = 0;
  bool fileSizeSignalIgnored = true;
  std::string stdinPath = "";
  long addressSpaceKib = 0;
  int timeoutSeconds = 0;
};

// Runs quelbor-calc with `args`, feeding `input` to its standard input while
// collecting both outputs, so that a large batch cannot stall on a full pipe.
Outcome RunCalc(const std::vector<std::string>& args, const std::string& input = "",
                const Redirect& redirect = {}) {
  int in[2], out[2], err[2];
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) {
    ADD_FAILURE() << "pipe failed";
    return {-1, "", ""};
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (redirect.stdinPath.empty()) {
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, redirect.stdinPath.c_str(), O_RDONLY, 0);
  }
  if (redirect.stdoutPath.empty()) {
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, redirect.stdoutPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  for (const int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) {
    posix_spawn_file_actions_addclose(&actions, fd);
  }
  std::string limits;
  if (redirect.fileSizeBlocks > 0) {
    // Past the limit a write is cut short, then fails with EFBIG once
    // SIGXFSZ is ignored.
    if (redirect.fileSizeSignalIgnored) limits += "trap '' XFSZ; ";
    limits += "ulimit -f " + std::to_string(redirect.fileSizeBlocks) + "; ";
  }
  if (redirect.addressSpaceKib > 0) limits += "ulimit -v " + std::to_string(redirect.addressSpaceKib) + "; ";
  std::vector<std::string> words;
  if (!limits.empty() || redirect.timeoutSeconds > 0) {
    words = {"/bin/sh", "-c", limits + "exec \"$0\" \"$@\""};
    if (redirect.timeoutSeconds > 0) words.insert(words.end(), {"timeout", std::to_string(redirect.timeoutSeconds)});
  }
  words.push_back(QUELBOR_CALC_PATH);
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  close(out[1]);
  close(err[1]);
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << argv[0];
    close(in[1]);
    close(out[0]);
    close(err[0]);
    return {-1, "", ""};
  }

  // The program may stop reading early (a fault in its input).
  std::signal(SIGPIPE, SIG_IGN);
  Outcome outcome{-1, "", ""};
  size_t written = 0;
  int toChild = in[1];
  // A blocking write would wait for the whole piece while the child waits
  // for its output to be read.
  fcntl(toChild, F_SETFL, fcntl(toChild, F_GETFL) | O_NONBLOCK);
  if (input.empty()) {
    close(toChild);
    toChild = -1;
  }
  int fromChild[2] = {out[0], err[0]};
  std::string* sinks[2] = {&outcome.out, &outcome.err};
  while (toChild >= 0 || fromChild[0] >= 0 || fromChild[1] >= 0) {
    pollfd fds[3] = {{toChild, POLLOUT, 0}, {fromChild[0], POLLIN, 0}, {fromChild[1], POLLIN, 0}};
    if (poll(fds, 3, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (toChild >= 0 && fds[0].revents != 0) {
      const ssize_t n = write(toChild, input.data() + written, input.size() - written);
      if (n > 0) written += static_cast<size_t>(n);
      if ((n < 0 && errno != EAGAIN && errno != EINTR) || written == input.size()) {
        close(toChild);
        toChild = -1;
      }
    }
    for (int i = 0; i < 2; ++i) {
      if (fromChild[i] < 0 || fds[i + 1].revents == 0) continue;
      char buffer[65536];
      const ssize_t n = read(fromChild[i], buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<size_t>(n));
      } else {
        close(fromChild[i]);
        fromChild[i] = -1;
      }
    }
  }
  int wstatus = 0;
  if (waitpid(pid, &wstatus, 0) == pid && WIFEXITED(wstatus)) outcome.status = WEXITSTATUS(wstatus);
  return outcome;
}

const std::string kIncome = "Income has been set to 1, because you have left it blank!";
const std::string kInterest = "Interest has been set to 1, because you have left it blank!";
const std::string kPrinciple = "Principle has been set to 1, because you have left it blank!";
const std::string kTerm = "Term has been set to 1, because you have left it blank!";
const std::string kCannotJudge =
    "This loan can not be judged from these figures. Check Principle, Interest, Term and Income!";
const std::string kAllFour = kIncome + "|" + kInterest + "|" + kPrinciple + "|" + kTerm;

const std::vector<std::string> kFirstExample = {"--visa", "50", "--car", "200", "--principle", "10000",
                                                "--interest", "8", "--term", "5", "--income", "3000"};

struct ScenarioCase {
  const char* name;
  std::vector<std::string> args;
  std::string out;
  std::string err;
};

void ExpectScenario(const ScenarioCase& c) {
  SCOPED_TRACE(c.name);
  const Outcome outcome = RunCalc(c.args);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, c.out);
  EXPECT_EQ(outcome.err, c.err);
}

TEST(QuelborCalc, ScenarioPrintsFiguresAndVerdictWithWarningsOnStderr) {
  const ScenarioCase cases[] = {
      {"first example", kFirstExample,
       "Total: 250\nPayment: 202.76\nYou can afford this loan.\nShare of income: 15.09 %\nHeadroom: 627.24\n", ""},
      {"second example, equals signs, the other spelling of principle",
       {"--visa=100", "--car=350", "--principal=200000", "--interest=7.5", "--term=30", "--income=4000"},
       "Total: 450\nPayment: 1398.43\nYou can NOT afford this loan\nShare of income: 46.21 %\nHeadroom: -408.43\n", ""},
      {"all blank: four warnings in reading order", {"--visa", ""},
       "Total: 0\nPayment: 0.08\nYou can afford this loan.\nShare of income: 8.00 %\nHeadroom: 0.27\n",
       "ERROR: " + kIncome + "\nERROR: " + kInterest + "\nERROR: " + kPrinciple + "\nERROR: " + kTerm + "\n"},
      {"an empty value is blank",
       {"--principle", "10000", "--interest", "8", "--term", "", "--income", "3000"},
       "Total: 0\nPayment: 869.88\nYou can afford this loan.\nShare of income: 29.00 %\nHeadroom: 210.12\n", "ERROR: " + kTerm + "\n"},
      // Negative numbers are inputs, not options.
      {"values that begin with a minus sign",
       {"--visa", "-50", "--principle", "-10000", "--interest", "8", "--term", "5", "--income", "3000"},
       "Total: -50\nPayment: 202.76\nYou can afford this loan.\nShare of income: 5.09 %\nHeadroom: 927.24\n", ""},
      {"a negative income: no verdict", {"--principle", "10000", "--interest", "8", "--term", "5", "--income", "-3000"},
       "Total: 0\nPayment: 202.76\n\nShare of income: none\nHeadroom: none\n", "ERROR: " + kCannotJudge + "\n"},
      // Figures the annuity does not describe: the payment is still shown.
      {"a rate of -1200 per cent: no verdict", {"--principle", "10000", "--interest", "-1200", "--term", "5",
       "--income", "3000"}, "Total: 0\nPayment: 0\n\nShare of income: none\nHeadroom: none\n", "ERROR: " + kCannotJudge + "\n"},
      {"a negative term: no verdict", {"--principle", "10000", "--interest", "8", "--term", "-5",
       "--income", "3000"}, "Total: 0\nPayment: 136.1\n\nShare of income: none\nHeadroom: none\n", "ERROR: " + kCannotJudge + "\n"},
      // A space is a text, not a blank: no warning, and it reads as 0.
      {"a field of a space is not blank",
       {"--principle", "10000", "--interest", "8", "--term", "5", "--income", " "},
       "Total: 0\nPayment: 202.76\n\nShare of income: none\nHeadroom: none\n",
       "quelbor-calc: note: --income \" \" was read as 0: a text is read as the number it begins with "
       "(--strict refuses such a text)\nERROR: " + kCannotJudge + "\n"},
      {"only nine characters count", {"--visa", "1234567890", "--principle", "0", "--interest", "8", "--term", "5",
       "--income", "1e12"}, "Total: 1.234568e+08\nPayment: 0\nYou can afford this loan.\nShare of income: 0.01 %\nHeadroom: 359876543211.00\n",
       "quelbor-calc: note: --visa \"1234567890\" was read as 123456789: only the first 9 characters count "
       "(--strict refuses such a text)\n"},
      // An empty value after '=' must not take the next option as its text.
      {"an empty value after an equals sign is blank",
       {"--visa=", "--car=5", "--principle=0", "--interest=8", "--term=5", "--income=1000"},
       "Total: 5\nPayment: 0\nYou can afford this loan.\nShare of income: 0.50 %\nHeadroom: 355.00\n", ""},
      {"an empty loan field after an equals sign warns as blank",
       {"--principle", "10000", "--interest=8", "--term=", "--income", "3000"},
       "Total: 0\nPayment: 869.88\nYou can afford this loan.\nShare of income: 29.00 %\nHeadroom: 210.12\n", "ERROR: " + kTerm + "\n"},
  };
  for (const ScenarioCase& c : cases) ExpectScenario(c);
}

TEST(QuelborCalc, HelpAndVersionGoToStdout) {
  const Outcome help = RunCalc({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  // The rules a user needs to trust an answer, and how to start.
  for (const char* word : {"Usage: quelbor-calc", "--store-credit-3", "--principle,--principal", "--csv [FILE]",
                           "--max-principle,--max-principal", "--json", "U+FFFD", "36 per cent", "counts as\n  1",
                           "10,000 is 10", "$5\n  is 0", "first 9 characters", "Exit status:", "Examples:",
                           "$ quelbor-calc --csv loans.csv"}) {
    EXPECT_NE(help.out.find(word), std::string::npos) << word;
  }

  const Outcome version = RunCalc({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.err, "");
  // The copyright sign is Latin-1 in the version data and UTF-8 on a terminal.
  EXPECT_EQ(version.out, "quelbor-calc (" QUELBOR_DISPLAY_NAME ") " QUELBOR_VERSION_TEXT
                         "\nCopyright \xC2\xA9 1995 " QUELBOR_COMPANY_NAME "\n");
}

TEST(QuelborCalc, WrongCommandLineIsAUsageError) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> words;  // each in the message
    const char* absent = nullptr;     // not in it
  };
  const Case cases[] = {
      {{"10000", "8", "5", "3000"}, {"unexpected arguments 10000 8 5 3000:", "--principle 10000"}},
      {{"3000"}, {"unexpected argument 3000:"}},
      {{"--salary", "3000"}, {"unknown option --salary;", "did you mean --income?"}, "3000"},
      {{"--intrest=8"}, {"unknown option --intrest;", "did you mean --interest?"}},
      {{"--Income", "3000"}, {"did you mean --income?"}},
      {{"-income", "3000"}, {"unknown option -income;", "did you mean --income?"}},
      {{"--store-credit", "5"}, {"did you mean --store-credit-1?"}},
      {{"--max-principal-of", "5"}, {"did you mean --max-principal?"}},
      {{"--xyzzy"}, {"unknown option --xyzzy"}, "did you mean"},
      {{"--interest", "1", "--interest", "2"}, {"--interest is given more than once; it may be given once"}},
      {{"--principal", "1", "--principle", "2"}, {"--principal is given more than once"}},
      {{"--income"}, {"--income needs a value after it; an empty one is --income="}},
      {{"--visa", "5", "--principal"}, {"--principal needs a value"}},
      {{"--csv", "--max-row-bytes"}, {"--max-row-bytes needs a value after it"}, "empty"},
      {{"--csv", "--principal", "50"}, {"not from --principal"}},
      {{"--csv", "a.csv", "b.csv"}, {"unexpected argument b.csv:"}},
      // A flag is given or not: CLI11 alone would read --strict=0 as false.
      {{"--strict=0", "--visa", "50"}, {"--strict takes no value"}},
      {{"--json=true"}, {"--json takes no value"}},
      {{"--max-principal=no"}, {"--max-principal takes no value"}},
      {{"--max-row-bytes", "1M", "--visa", "5"}, {"--max-row-bytes bounds the rows of a --csv batch"}},
  };
  for (const Case& c : cases) {
    std::string name;
    for (const std::string& arg : c.args) name += arg + " ";
    SCOPED_TRACE(name);
    const Outcome outcome = RunCalc(c.args);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    ASSERT_FALSE(outcome.err.empty());
    EXPECT_EQ(outcome.err.rfind("quelbor-calc: ", 0), 0u) << outcome.err;
    EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << "one line: " << outcome.err;
    for (const std::string& word : c.words) EXPECT_NE(outcome.err.find(word), std::string::npos) << outcome.err;
    if (c.absent != nullptr) {
      EXPECT_EQ(outcome.err.find(c.absent), std::string::npos) << outcome.err;
    }
  }
}

// With nothing to calculate, a bare quelbor-calc shows how to start.
TEST(QuelborCalc, NoArgumentsPrintsAShortUsage) {
  const Outcome outcome = RunCalc({});
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err.rfind("Usage: quelbor-calc", 0), 0u) << outcome.err;
  for (const char* word : {"quelbor-calc --principle", "quelbor-calc --csv", "quelbor-calc --help"}) {
    EXPECT_NE(outcome.err.find(word), std::string::npos) << word;
  }
  EXPECT_EQ(outcome.err.find("ERROR"), std::string::npos);
}

// A text that goes on past what is read gets a note, and is calculated as
// the text of what was read alone: same output, same status.
TEST(QuelborCalc, ScenarioNotesATextReadOnlyInPart) {
  struct Case {
    const char* option;
    const char* text;
    const char* read;  // a text that is read whole and gives the same figures
    const char* note;  // after "was read as", or nullptr for none
  };
  const std::string leading = ": a text is read as the number it begins with";
  const std::string cut = ": only the first 9 characters count";
  const Case cases[] = {
      {"--principal", "10,000",     "10",        "--principal \"10,000\" was read as 10"},
      {"--interest",  "8%",         "8",         "--interest \"8%\" was read as 8"},
      {"--visa",      "$5",         "",          "--visa \"$5\" was read as 0"},
      {"--income",    "3000 ",      "3000",      "--income \"3000 \" was read as 3000"},
      {"--term",      "5 years",    "5",         "--term \"5 years\" was read as 5"},
      {"--car",       "-",          "0",         "--car \"-\" was read as 0"},
      {"--other",     "12\t3",      "12",        "--other \"12\\x093\" was read as 12"},
      {"--student",   "1234567890", "123456789", "--student \"1234567890\" was read as 123456789"},
      {"--child",     "  12345678", "  1234567", "--child \"  12345678\" was read as 1234567"},
      // The number is ASCII, so the first 9 bytes read as the first 9 characters.
      {"--visa",      "12345678\u00E9", "12345678", "--visa \"12345678\u00E9\" was read as 12345678"},
      {"--visa",      "123456789\u00E9", "123456789", "--visa \"123456789\u00E9\" was read as 123456789"},
      // Read to the end: no note.
      {"--principal", "  10000",    "  10000",   nullptr},
      {"--income",    "-INF",       "-INF",      nullptr},
      {"--interest",  "8e0",        "8e0",       nullptr},
  };
  const std::vector<std::string> loan = {"--principal", "10000", "--interest", "8", "--term", "5",
                                         "--income", "3000"};
  auto with = [&loan](const std::string& option, const std::string& text) {
    std::vector<std::string> args;
    for (std::size_t i = 0; i < loan.size(); i += 2) {
      if (loan[i] != option) args.insert(args.end(), {loan[i], loan[i + 1]});
    }
    args.insert(args.end(), {option, text});
    return args;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.option) + " " + c.text);
    const Outcome asTyped = RunCalc(with(c.option, c.text));
    const Outcome asRead = RunCalc(with(c.option, c.read));
    EXPECT_EQ(asTyped.status, asRead.status);
    EXPECT_EQ(asTyped.out, asRead.out);
    std::string note;
    if (c.note != nullptr) {
      const bool wasCut = std::strlen(c.text) > 9 && std::strlen(c.read) == 9;
      note = std::string("quelbor-calc: note: ") + c.note + (wasCut ? cut : leading) +
             " (--strict refuses such a text)\n";
    }
    EXPECT_EQ(asTyped.err, note + asRead.err);
  }
}

struct BatchCase {
  const char* name;
  std::string in;
  std::string out;
  std::string err;
  int status;
};

void ExpectBatch(const BatchCase& c) {
  SCOPED_TRACE(c.name);
  const Outcome outcome = RunCalc({"--csv"}, c.in);
  EXPECT_EQ(outcome.status, c.status);
  EXPECT_EQ(outcome.out, c.out);
  EXPECT_EQ(outcome.err, c.err);
}

// A full set of loan fields, so that rows raise no warning unless meant to.
const std::string kLoanHeader = "id,principle,interest,term,income";
const std::string kLoanResults = ",total,payment,verdict,warnings\n";
const std::string kLoanRow = "10000,8,5,3000";
const std::string kLoanRowOut = "10000,8,5,3000,0,202.76,You can afford this loan.,\n";

// Each bad value of a number option is named in the program's own words,
// quoted and escaped; a good one is taken.
TEST(QuelborCalc, BadOptionValueIsAUsageErrorInItsOwnWords) {
  const std::string size = ": a whole number of bytes, or of 1024s with K, M or G after it (64K, 256M), not ";
  const std::string rowBytes = "--max-row-bytes takes a size of 1 byte or more" + size;
  const std::string blockSize = "--block-size takes a size from 1 byte to 64M" + size;
  const std::string jobs = "--jobs takes a whole number of threads from 1 to 1024, not ";
  const std::string memory = " is more bytes than memory can address";
  struct Case {
    const char* option;
    std::string value;
    std::string message;  // "" for a value that is taken
  };
  const Case cases[] = {
      {"--max-row-bytes", "-1",                    rowBytes + "\"-1\""},
      {"--max-row-bytes", "-5",                    rowBytes + "\"-5\""},
      {"--max-row-bytes", "0",                     rowBytes + "\"0\""},
      {"--max-row-bytes", "0K",                    rowBytes + "\"0K\""},
      {"--max-row-bytes", "1X",                    rowBytes + "\"1X\""},
      {"--max-row-bytes", "1GiB",                  rowBytes + "\"1GiB\""},
      {"--max-row-bytes", "1 K",                   rowBytes + "\"1 K\""},
      {"--max-row-bytes", "+5",                    rowBytes + "\"+5\""},
      {"--max-row-bytes", "",                      rowBytes + "\"\""},
      {"--max-row-bytes", "\x1B]0;T\a",            rowBytes + "\"\\x1B]0;T\\x07\""},
      // Past 2^64, and past what a size_t of memory can address.
      {"--max-row-bytes", "18446744073709551616",  "--max-row-bytes \"18446744073709551616\"" + memory},
      {"--max-row-bytes", "99999999999999999999",  "--max-row-bytes \"99999999999999999999\"" + memory},
      {"--max-row-bytes", "8589934592G",           "--max-row-bytes \"8589934592G\"" + memory},
      {"--max-row-bytes", "9223372036854775807",   ""},
      {"--max-row-bytes", "100",                   ""},
      {"--max-row-bytes", "64k",                   ""},
      {"--max-row-bytes", "1G",                    ""},
      {"--jobs",          "abc",                   jobs + "\"abc\""},
      {"--jobs",          "0",                     jobs + "\"0\""},
      {"--jobs",          "1025",                  jobs + "\"1025\""},
      {"--jobs",          "-1",                    jobs + "\"-1\""},
      {"--jobs",          "2K",                    jobs + "\"2K\""},
      {"--jobs",          "18446744073709551617",  jobs + "\"18446744073709551617\""},
      {"--jobs",          "1",                     ""},
      {"--jobs",          "1024",                  ""},
      {"--block-size",    "0",                     blockSize + "\"0\""},
      {"--block-size",    "-1",                    blockSize + "\"-1\""},
      {"--block-size",    "65537K",                blockSize + "\"65537K\""},
      {"--block-size",    "1G",                    blockSize + "\"1G\""},
      {"--block-size",    "64M",                   ""},
      {"--block-size",    "4096",                  ""},
  };
  const std::string in = kLoanHeader + "\n1," + kLoanRow + "\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.option) + " " + c.value);
    const Outcome outcome = RunCalc({"--csv", c.option, c.value}, in);
    if (c.message.empty()) {
      EXPECT_EQ(outcome.status, 0) << outcome.err;
      EXPECT_EQ(outcome.out, kLoanHeader + kLoanResults + "1," + kLoanRowOut);
      EXPECT_EQ(outcome.err, "");
    } else {
      EXPECT_EQ(outcome.status, 2);
      EXPECT_EQ(outcome.out, "");
      EXPECT_EQ(outcome.err, "quelbor-calc: " + c.message + " (see --help)\n");
    }
  }
}

// Text from the command line reaches standard error escaped as data does:
// control bytes and bytes of no UTF-8 character as \xNN.
TEST(QuelborCalc, CommandLineTextInMessagesIsEscaped) {
  const std::string dir = testing::TempDir();
  const std::string name = "x\x1B]0;T\a.csv";
  const std::string shown = "x\\x1B]0;T\\x07.csv";
  const std::string badPath = dir + "/" + name;
  std::ofstream(badPath, std::ios::binary) << kLoanHeader << "\n1,\"open\n";
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  const Case cases[] = {
      {{"--csv", dir + "/absent" + name}, 1,
       "cannot open " + dir + "/absent" + shown + ": No such file or directory"},
      {{"--csv", badPath}, 1, dir + "/" + shown + ": line 2: unterminated quoted cell"},
      {{"--csv=" + dir + "/\xFF\xFE"}, 1, "cannot open " + dir + "/\\xFF\\xFE: No such file or directory"},
      {{"--vi\x1Bsa", "5"}, 2, "unknown option --vi\\x1Bsa; did you mean --visa? (see --help)"},
      {{"--visa", "5", "\x1B[31m"}, 2,
       "unexpected argument \\x1B[31m: each field is given by its option, as in --principle 10000 (see --help)"},
      {{"--visa", "5", "--csv", "\x9B"}, 2, "--csv takes the fields from its input, not from --visa (see --help)"},
      // A printable name is written as it is, quotes and backslashes too.
      {{"--csv", dir + "/a\"b\\c"}, 1, "cannot open " + dir + "/a\"b\\c: No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const Outcome outcome = RunCalc(c.args);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.err, "quelbor-calc: " + c.err + "\n");
  }
  std::remove(badPath.c_str());
}

TEST(QuelborCalc, BatchWritesEachRowWithItsResults) {
  const BatchCase cases[] = {
      {"quoted cells and pass-through columns in any order",
       "note,income,term,id,interest,principle,car,visa\n"
       "\"a, \"\"quoted\"\"\nnote\",3000,5,A1,8,10000,200,50\n"
       "plain,4000,30,A2,7.5,200000,350,100\n",
       "note,income,term,id,interest,principle,car,visa,total,payment,verdict,warnings\n"
       "\"a, \"\"quoted\"\"\nnote\",3000,5,A1,8,10000,200,50,250,202.76,You can afford this loan.,\n"
       "plain,4000,30,A2,7.5,200000,350,100,450,1398.43,You can NOT afford this loan,\n",
       "", 0},
      // CRLF in, CRLF out; spaces and tabs at either end are kept and quoted.
      {"byte-order mark, CRLF, spaces, a short row, an empty line, principal",
       "\xEF\xBB\xBFid,visa,principal,interest,term,income,note\r\n"
       "\" x \",  50 ,10000,8,5,3000,tab\t\r\n"
       "\r\n"
       "short,1\r\n"
       "sp,50,0,8,5, \r\n",
       "id,visa,principal,interest,term,income,note,total,payment,verdict,warnings\r\n"
       "\" x \",\"  50 \",10000,8,5,3000,\"tab\t\",50,202.76,You can afford this loan.,\r\n"
       "short,1,,,,,,1,0.08,You can NOT afford this loan,\"" + kAllFour + "\"\r\n"
       "sp,50,0,8,5,\" \",,50,0,,\"" + kCannotJudge + "\"\r\n",
       "quelbor-calc: note: line 2: visa \"  50 \" was read as 50: a text is read as the number it begins with "
       "(--strict refuses such a text)\nquelbor-calc: note: line 5: income \" \" was read as 0: a text is read as the "
       "number it begins with (--strict refuses such a text)\n", 0},
      {"a header alone; no line end at the end", "visa,Total", "visa,Total,total,payment,verdict,warnings\n", "", 0},
      {"a last row without a line end", kLoanHeader + "\n1," + kLoanRow,
       kLoanHeader + kLoanResults + "1," + kLoanRowOut, "", 0},
      // Bytes below '#' that need no quotes, in a row of every column.
      {"'!', control bytes and an inner space", kLoanHeader + "\na!\x01 b\x7F," + kLoanRow + "\n",
       kLoanHeader + kLoanResults + "a!\x01 b\x7F," + kLoanRowOut, "", 0},
  };
  for (const BatchCase& c : cases) ExpectBatch(c);
}

TEST(QuelborCalc, BatchFaultWritesTheRowsBeforeItAndNamesTheLine) {
  const std::string before = kLoanHeader + "\n1," + kLoanRow + "\n2," + kLoanRow + "\n";
  const std::string written = kLoanHeader + kLoanResults + "1," + kLoanRowOut + "2," + kLoanRowOut;
  const BatchCase cases[] = {
      {"unterminated quote", before + "3,\"10000,8,5,3000\n4," + kLoanRow + "\n", written,
       "quelbor-calc: line 4: unterminated quoted cell\n", 1},
      {"unterminated quote after a closed multi-line cell", before + "\"a\nb\",x,\"c\n\n", written,
       "quelbor-calc: line 5: unterminated quoted cell\n", 1},
      {"quote inside an unquoted cell", before + "\"3\n\",1\"0,8,5,3000\n", written,
       "quelbor-calc: line 5: quote inside an unquoted cell\n", 1},
      {"text after a closing quote", before + "\"3\" ,10000,8,5,3000\n", written,
       "quelbor-calc: line 4: text after a closing quote\n", 1},
      {"more cells than the header", before + "\"3\n\",10000,8,5,3000,extra\n", written,
       "quelbor-calc: line 4: row has more cells than the header's 5\n", 1},
      {"more cells than the header, a run of commas", before + "3," + kLoanRow + ",,,,,,,,,,,\n", written,
       "quelbor-calc: line 4: row has more cells than the header's 5\n", 1},
      {"more cells than the header after a tab", before + "3\t," + kLoanRow + ",x\n", written,
       "quelbor-calc: line 4: row has more cells than the header's 5\n", 1},
      {"empty input", "", "", "quelbor-calc: no header row in the input\n", 1},
      {"only empty lines", "\n\r\n\n", "", "quelbor-calc: no header row in the input\n", 1},
      {"a result column in the header", "id,total\n1,2\n", "",
       "quelbor-calc: line 1: the header already has a column \"total\", which the results would repeat\n", 1},
      {"a field twice", "\nvisa,id,visa\n", "", "quelbor-calc: line 2: the header has the column \"visa\" twice\n", 1},
      {"a field in both spellings", "principle,principal\n", "",
       "quelbor-calc: line 1: the header has both \"principle\" and \"principal\", which name the same field\n", 1},
      // Such columns would pass through and leave their fields blank unseen.
      {"a field's name in other case", "id,Visa\n1,2\n", "",
       "quelbor-calc: line 1: the header column \"Visa\" differs from the field \"visa\" only in case or white space\n", 1},
      {"a field's name in capitals", "INCOME\n", "",
       "quelbor-calc: line 1: the header column \"INCOME\" differs from the field \"income\" only in case or white space\n",
       1},
      {"a field's name after a space", "id, visa\n", "",
       "quelbor-calc: line 1: the header column \" visa\" differs from the field \"visa\" only in case or white space\n", 1},
      {"the other spelling with a tab after it, on a line after a lone CR", "\rid,Principal\t\r", "",
       "quelbor-calc: line 2: the header column \"Principal\\x09\" differs from the field \"principal\" only in case or "
       "white space\n", 1},
      // Every row would be calculated as all blank.
      {"a header naming no field", "id,note\n1,x\n", "",
       "quelbor-calc: line 1: the header names no field (such as principle, interest, term or income)\n", 1},
      {"a header separated by semicolons", "visa;principle;interest;term;income\n1;2;3;4;5\n", "",
       "quelbor-calc: line 1: the header names no field (such as principle, interest, term or income); "
       "is the file separated by semicolons?\n", 1},
      {"a header separated by tabs", "\nvisa\tprinciple\n", "",
       "quelbor-calc: line 2: the header names no field (such as principle, interest, term or income); "
       "is the file separated by tabs?\n", 1},
      // Shown escaped, a byte cannot move the terminal nor hide what differs.
      {"a field's name and a vertical tab", "id,visa\v\n", "",
       "quelbor-calc: line 1: the header column \"visa\\x0B\" differs from the field \"visa\" only in case or white "
       "space\n", 1},
      {"a long name, cut after 40 characters", "id,visa" + std::string(50, ' ') + "\n", "",
       "quelbor-calc: line 1: the header column \"visa" + std::string(36, ' ') +
           "\"... differs from the field \"visa\" only in case or white space\n", 1},
  };
  for (const BatchCase& c : cases) ExpectBatch(c);
}

// A lone CR ends a line as LF and CRLF do; a header ended by CR makes the
// output lines end in CRLF.
TEST(QuelborCalc, BatchCountsEveryKindOfLineEnd) {
  const std::string before = kLoanHeader + "\r1," + kLoanRow + "\r\n2," + kLoanRow + "\r";
  const std::string rowOut = kLoanRowOut.substr(0, kLoanRowOut.size() - 1) + "\r\n";
  const std::string written = kLoanHeader + ",total,payment,verdict,warnings\r\n1," + rowOut + "2," + rowOut;
  const BatchCase cases[] = {
      {"unterminated quote after CR, CRLF and CR", before + "3,\"open\r4," + kLoanRow + "\r", written,
       "quelbor-calc: line 4: unterminated quoted cell\n", 1},
      {"quote inside an unquoted cell after a quoted lone CR", before + "\"3\r\",1\"0,8,5,3000\r", written,
       "quelbor-calc: line 5: quote inside an unquoted cell\n", 1},
      {"more cells than the header, LF after lone CRs", before + "\n\n3," + kLoanRow + ",x\n", written,
       "quelbor-calc: line 5: row has more cells than the header's 5\n", 1},
  };
  for (const BatchCase& c : cases) ExpectBatch(c);
}

// Input is read in blocks of 1 MiB: a line end whose first byte is the
// block's last counts once, CRLF split across the blocks included.
TEST(QuelborCalc, BatchCountsALineEndAtTheBlockBoundaryOnce) {
  constexpr size_t kBlock = size_t{1} << 20;
  for (const std::string lineEnd : {"\r\n", "\r", "\n"}) {
    SCOPED_TRACE(lineEnd == "\n" ? "LF" : lineEnd == "\r" ? "CR" : "CRLF");
    const std::string header = "note,visa" + lineEnd;
    const std::string outEnd = lineEnd == "\n" ? "\n" : "\r\n";
    const std::string note(kBlock - 1 - header.size() - 2, 'n');
    const std::string in = header + note + ",1" + lineEnd + "2,1" + lineEnd + "\"open,1" + lineEnd;
    ASSERT_EQ(in[kBlock - 1], lineEnd[0]);
    const std::string results = ",1,0.08,You can NOT afford this loan,\"" + kAllFour + "\"" + outEnd;
    const Outcome outcome = RunCalc({"--csv"}, in);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "quelbor-calc: line 4: unterminated quoted cell\n");
    EXPECT_TRUE(outcome.out == "note,visa,total,payment,verdict,warnings" + outEnd + note + ",1" + results + "2,1" +
                                   results)
        << "output differs; size " << outcome.out.size();
  }
}

// Several megabytes, so that reads end inside rows, inside quoted line
// breaks and between the CR and LF of a line end.
TEST(QuelborCalc, BatchLongerThanItsBuffersKeepsEveryRow) {
  const std::string header = "note,visa,principle,interest,term,income\r\n";
  const std::string rowIn = "\"a\r\nb, \"\"c\"\"\",50,10000,8,5,3000\r\n";
  const std::string rowOut = "\"a\r\nb, \"\"c\"\"\",50,10000,8,5,3000,50,202.76,You can afford this loan.,\r\n";
  constexpr int kRows = 150000;
  std::string in = header;
  std::string out = header.substr(0, header.size() - 2) + ",total,payment,verdict,warnings\r\n";
  for (int i = 0; i < kRows; ++i) {
    in += rowIn;
    out += rowOut;
  }
  const Outcome good = RunCalc({"--csv"}, in);
  EXPECT_EQ(good.status, 0);
  EXPECT_EQ(good.err, "");
  EXPECT_TRUE(good.out == out) << "output differs; sizes " << good.out.size() << " and " << out.size();

  // Each row takes two lines, so the quote left open is on line 2 * kRows + 2.
  const Outcome bad = RunCalc({"--csv"}, in + "\"open,1\r\n");
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.err, "quelbor-calc: line " + std::to_string(2 * kRows + 2) + ": unterminated quoted cell\n");
  EXPECT_TRUE(bad.out == out) << "output differs; sizes " << bad.out.size() << " and " << out.size();
}

// --csv FILE reads the file as standard input would be read, - is standard
// input, and a message about the input names the file.
// A scratch file's path, named for this process: other runs of the suite,
// and the same test under another build, may share the directory.
std::string TempCsvPath(const std::string& stem) {
  return testing::TempDir() + "quelbor_calc_" + stem + "_" + std::to_string(getpid()) + ".csv";
}

TEST(QuelborCalc, BatchReadsTheNamedFile) {
  const std::string good = kLoanHeader + "\n1," + kLoanRow + "\n";
  const std::string goodOut = kLoanHeader + kLoanResults + "1," + kLoanRowOut;
  const std::string goodPath = TempCsvPath("good");
  const std::string badPath = TempCsvPath("bad");
  const std::string absentPath = TempCsvPath("absent");
  const std::string dir = testing::TempDir();
  std::ofstream(goodPath, std::ios::binary) << good;
  std::ofstream(badPath, std::ios::binary) << good << "2,\"open\n";
  struct Case {
    std::vector<std::string> args;
    std::string in;
    int status;
    std::string out;
    std::string err;
  };
  const Case cases[] = {
      {{"--csv", goodPath}, "", 0, goodOut, ""},
      {{"--csv=" + goodPath, "--strict"}, "", 0, goodOut, ""},
      {{"--strict", "--csv", "-"}, good, 0, goodOut, ""},
      {{"--csv", "--strict"}, good, 0, goodOut, ""},
      {{"--csv", badPath}, "", 1, goodOut, "quelbor-calc: " + badPath + ": line 3: unterminated quoted cell\n"},
      {{"--csv", absentPath}, "", 1, "", "quelbor-calc: cannot open " + absentPath + ": No such file or directory\n"},
      {{"--csv", dir}, "", 1, "", "quelbor-calc: " + dir + ": cannot read the input: Is a directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args.back());
    const Outcome outcome = RunCalc(c.args, c.in);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.out, c.out);
    EXPECT_EQ(outcome.err, c.err);
  }
  std::remove(goodPath.c_str());
  std::remove(badPath.c_str());
}

TEST(QuelborCalc, FailedWriteIsReportedInEveryMode) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string input;
  };
  const Case cases[] = {
      {"help", {"--help"}, ""},
      {"version", {"--version"}, ""},
      {"one scenario", kFirstExample, ""},
      {"a batch", {"--csv"}, kLoanHeader + "\n1," + kLoanRow + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = RunCalc(c.args, c.input, {"/dev/full"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, std::string("quelbor-calc: cannot write the output: ") + std::strerror(ENOSPC) + "\n");
  }
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A write that comes up short, as on a disk that fills up, leaves the file
// with the whole rows that fitted and none cut. A file size limit is such a
// fault, whether SIGXFSZ was ignored before the program started or not.
TEST(QuelborCalc, OutputCutShortEndsAtARowBoundary) {
  std::string in = kLoanHeader + "\n";
  std::string full = kLoanHeader + kLoanResults;
  for (int i = 10; i < 40; ++i) {
    in += std::to_string(i) + "," + kLoanRow + "\n";
    full += std::to_string(i) + "," + kLoanRowOut;
  }
  const std::string path = TempCsvPath("cut_short");
  constexpr size_t kLimit = 512;  // one block of ulimit -f
  for (const bool ignored : {true, false}) {
    SCOPED_TRACE(ignored ? "SIGXFSZ ignored" : "SIGXFSZ by default");
    Redirect redirect{path, 1};
    redirect.fileSizeSignalIgnored = ignored;
    const Outcome outcome = RunCalc({"--csv"}, in, redirect);
    const std::string written = ReadFile(path);
    std::remove(path.c_str());
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, std::string("quelbor-calc: cannot write the output: ") + std::strerror(EFBIG) + "\n");
    const size_t header = kLoanHeader.size() + kLoanResults.size();
    const size_t row = 3 + kLoanRowOut.size();
    EXPECT_EQ(written, full.substr(0, header + (kLimit - header) / row * row));
  }
}

// The count of whole rows at the start of CSV output whose rows end in LF
// and hold no line break, and whether nothing follows them.
struct WholeRows {
  size_t count;
  bool endsOnRow;
};
WholeRows CountRows(const std::string& out) {
  const size_t count = static_cast<size_t>(std::count(out.begin(), out.end(), '\n'));
  return {count, out.empty() || out.back() == '\n'};
}

// A row too long for its bound is a fault of the input, named with its line
// and the option that raises the bound; the bound counts the line breaks
// inside a row and not the line end that ends it.
TEST(QuelborCalc, RowLongerThanTheBoundIsAnInputFault) {
  const std::string header = "id,visa";
  const std::string row = "1,abcdefghijklmn";  // 16 bytes
  const std::string tooLong = "quelbor-calc: note: line 2: visa \"abcdefghijklmn\" was read as 0: a text is read as the number it begins with (--strict refuses such a text)\nquelbor-calc: line 3: the row is longer than 16 bytes (--max-row-bytes raises the limit)\n";
  const struct {
    const char* name;
    const char* bound;
    std::string in;
    int status;
    size_t rows;  // written whole, the header counted
    std::string err;
  } cases[] = {
      {"rows of the bound, CRLF", "16", header + "\r\n" + row + "\r\n" + row + "\r\n", 0, 3,
       "quelbor-calc: note: line 2: visa \"abcdefghijklmn\" was read as 0: a text is read as the number it begins with "
       "(--strict refuses such a text)\nquelbor-calc: note: line 3: visa \"abcdefghijklmn\" was read as 0: a text is read "
       "as the number it begins with (--strict refuses such a text)\n"},
      {"rows of the bound, lone CR", "16", header + "\r" + row + "\r" + row + "\r", 0, 3,
       "quelbor-calc: note: line 2: visa \"abcdefghijklmn\" was read as 0: a text is read as the number it begins with "
       "(--strict refuses such a text)\nquelbor-calc: note: line 3: visa \"abcdefghijklmn\" was read as 0: a text is read "
       "as the number it begins with (--strict refuses such a text)\n"},
      {"a row a byte longer", "16", header + "\n" + row + "\n" + row + "o\n" + row + "\n", 1, 2, tooLong},
      {"a row a byte longer at the end of the input", "16", header + "\n" + row + "\n" + row + "o", 1, 2, tooLong},
      {"a line break inside quotes counts", "16", header + "\n" + row + "\n\"1\n\",abcdefghijkl\n", 1, 2, tooLong},
      {"the header", "6", header + "\n", 1, 0,
       "quelbor-calc: line 1: the header is longer than 6 bytes (--max-row-bytes raises the limit)\n"},
      {"the bound in KiB", "1K", "visa\n" + std::string(1024, 'n') + "\n" + std::string(1025, 'n') + "\n", 1, 2,
       "quelbor-calc: note: line 2: visa \"nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn\"... was read as 0: a text is read as the number it begins with (--strict refuses such a text)\nquelbor-calc: line 3: the row is longer than 1024 bytes (--max-row-bytes raises the limit)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = RunCalc({"--csv", "--max-row-bytes", c.bound}, c.in);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.err, c.err);
    const WholeRows rows = CountRows(outcome.out);
    EXPECT_EQ(rows.count, c.rows);
    EXPECT_TRUE(rows.endsOnRow);
  }
}

// An endless line ends in an error, in memory of a few times the bound:
// under a limit on the address space that a line kept whole would pass.
// The timeout only guards against a hang.
TEST(QuelborCalc, EndlessLineEndsAtTheBoundInBoundedMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer needs more address space than the limit";
#endif
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"--csv", "--max-row-bytes", "16M"},
       "quelbor-calc: line 1: the header is longer than 16777216 bytes (--max-row-bytes raises the limit)\n"},
      {{"--csv", "--json", "--max-row-bytes", "16M"},
       "quelbor-calc: line 1: the header is longer than 16777216 bytes (--max-row-bytes raises the limit)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.size());
    Redirect redirect;
    redirect.stdinPath = "/dev/zero";
    redirect.addressSpaceKib = 100000;
    redirect.timeoutSeconds = 60;
    const Outcome outcome = RunCalc(c.args, "", redirect);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, c.err);
  }
}

// Memory running out is a fault of the row it happened in: the rows before
// it are written whole, and the line is named. The cell would fit the bound
// on rows, not the limit on the address space.
TEST(QuelborCalc, OutOfMemoryIsAnInputFault) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer needs more address space than the limit";
#endif
  const std::string huge(std::size_t{60} << 20, 'x');
  const std::string before = kLoanHeader + "\n1," + kLoanRow + "\n2," + kLoanRow + "\n";
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string in;
    size_t rows;  // written whole, the header counted for CSV
    std::string err;
  } cases[] = {
      {"a huge cell after two rows", {"--csv"}, before + "3,\"" + huge + "\",8,5,3000\n4," + kLoanRow + "\n", 3,
       "quelbor-calc: line 4: not enough memory for the row\n"},
      {"a huge plain cell after two rows", {"--csv"}, before + "3," + huge + ",8,5,3000\n", 3,
       "quelbor-calc: line 4: not enough memory for the row\n"},
      {"the same in JSON Lines", {"--csv", "--json"}, before + "3," + huge + ",8,5,3000\n", 2,
       "quelbor-calc: line 4: not enough memory for the row\n"},
      {"a huge header cell", {"--csv"}, "id," + huge + "\n1,2\n", 0,
       "quelbor-calc: line 1: not enough memory for the header\n"},
      {"a huge header cell in JSON Lines", {"--csv", "--json"}, "id," + huge + "\n1,2\n", 0,
       "quelbor-calc: line 1: not enough memory for the header\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Redirect redirect;
    redirect.addressSpaceKib = 100000;
    const Outcome outcome = RunCalc(c.args, c.in, redirect);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, c.err);
    const WholeRows rows = CountRows(outcome.out);
    EXPECT_EQ(rows.count, c.rows);
    EXPECT_TRUE(rows.endsOnRow);
    EXPECT_EQ(outcome.out.substr(0, std::min<size_t>(outcome.out.size(), 2)), c.rows == 0 ? "" : c.args.size() == 1 ? "id" : "{\"");
  }
}

// Starts quelbor-calc with `args` on these descriptors, which it gets as its
// standard input, output and error, and with the stop signals at their
// default actions however the test was started; returns its pid or -1.
// The caller's other descriptors must be close-on-exec: a child holding
// the read end of its own output would never see its reader go away.
pid_t SpawnCalc(const std::vector<std::string>& args, int in, int out, int err) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in, STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err, STDERR_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGPIPE}) sigaddset(&defaults, signal);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  std::vector<std::string> words = {QUELBOR_CALC_PATH};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return spawned == 0 ? pid : -1;
}

// Reads `fd` until `got` holds `lines` line feeds or the writer closed it;
// false when nothing came for a minute, which only guards against a hang.
bool ReadLines(int fd, size_t lines, std::string& got) {
  while (static_cast<size_t>(std::count(got.begin(), got.end(), '\n')) < lines) {
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, 60000) <= 0) return false;
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return n == 0;
    got.append(buffer, static_cast<size_t>(n));
  }
  return true;
}

std::string ReadToEnd(int fd) {
  std::string got;
  char buffer[65536];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) got.append(buffer, static_cast<size_t>(n));
  return got;
}

// A producer that sends some rows and pauses has their results at once; a
// stop then keeps every whole row that came and drops the one still open,
// and the program ends by the signal. A closed terminal (SIGHUP) and
// SIGPIPE sent by hand are stops like Ctrl+C.
TEST(QuelborCalc, BatchAnswersRowsAsTheyComeAndAStopKeepsThem) {
  std::string rows = kLoanHeader + "\n";
  std::string answered = kLoanHeader + kLoanResults;
  for (int i = 1; i <= 5; ++i) {
    rows += std::to_string(i) + "," + kLoanRow + "\n";
    answered += std::to_string(i) + "," + kLoanRowOut;
  }
  const struct {
    int signal;
    std::string open;  // sent after the whole rows
  } cases[] = {
      {SIGINT, ""},
      {SIGTERM, "6,10000,8"},
      {SIGHUP, "6,\"open\n"},
      {SIGPIPE, "6"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(strsignal(c.signal));
    int in[2], out[2];
    ASSERT_EQ(pipe2(in, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
    const pid_t pid = SpawnCalc({"--csv"}, in[0], out[1], STDERR_FILENO);
    close(in[0]);
    close(out[1]);
    ASSERT_GT(pid, 0);
    const std::string sent = rows + c.open;
    ASSERT_EQ(write(in[1], sent.data(), sent.size()), static_cast<ssize_t>(sent.size()));
    std::string got;
    EXPECT_TRUE(ReadLines(out[0], 6, got)) << "no answer while the input paused";
    kill(pid, c.signal);
    got += ReadToEnd(out[0]);
    close(in[1]);
    close(out[0]);
    int wstatus = 0;
    ASSERT_EQ(waitpid(pid, &wstatus, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(wstatus) && WTERMSIG(wstatus) == c.signal) << "status " << wstatus;
    EXPECT_EQ(got, answered);
  }
}

bool WriteWhole(int fd, const std::string& data) {
  for (size_t sent = 0; sent < data.size();) {
    const ssize_t n = write(fd, data.data() + sent, data.size() - sent);
    if (n < 0 && errno != EINTR) return false;
    if (n > 0) sent += static_cast<size_t>(n);
  }
  return true;
}

// A producer or consumer may hand over a non-blocking pipe: the batch then
// waits for input and for room as a blocking one would, and loses nothing.
TEST(QuelborCalc, BatchWaitsOnNonBlockingPipes) {
  std::string first = kLoanHeader + "\n";
  std::string rest;
  std::string expected = kLoanHeader + kLoanResults;
  for (int i = 1; i <= 100000; ++i) {
    (i <= 5 ? first : rest) += std::to_string(i) + "," + kLoanRow + "\n";
    expected += std::to_string(i) + "," + kLoanRowOut;
  }
  // One thread reads on its own; more threads read through the blocks' reader.
  for (const char* jobs : {"1", "4"}) {
    SCOPED_TRACE(std::string("--jobs ") + jobs);
    int in[2], out[2];
    ASSERT_EQ(pipe2(in, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
    // The flag belongs to the open pipe, so the child's copies carry it.
    ASSERT_EQ(fcntl(in[0], F_SETFL, O_NONBLOCK), 0);
    ASSERT_EQ(fcntl(out[1], F_SETFL, O_NONBLOCK), 0);
    const pid_t pid = SpawnCalc({"--csv", "--jobs", jobs}, in[0], out[1], STDERR_FILENO);
    close(in[0]);
    close(out[1]);
    ASSERT_GT(pid, 0);
    std::thread producer([&] {
      ASSERT_TRUE(WriteWhole(in[1], first));
      // The batch finds the pipe empty before the rest comes.
      usleep(200000);
      ASSERT_TRUE(WriteWhole(in[1], rest));
      close(in[1]);
    });
    // Nothing is read for a while, so the batch finds the output pipe full.
    usleep(400000);
    const std::string got = ReadToEnd(out[0]);
    producer.join();
    close(out[0]);
    int wstatus = 0;
    ASSERT_EQ(waitpid(pid, &wstatus, 0), pid);
    EXPECT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0) << "status " << wstatus;
    EXPECT_EQ(got.size(), expected.size());
    EXPECT_TRUE(got == expected);
  }
}

// A reader that went away ends the batch by SIGPIPE, with nothing on
// standard error, as a pipeline expects.
TEST(QuelborCalc, BatchWhoseReaderWentAwayEndsQuietly) {
  std::string in = kLoanHeader + "\n";
  for (int i = 0; i < 100000; ++i) in += "1," + kLoanRow + "\n";
  const std::string inPath = TempCsvPath("reader_gone");
  {
    std::ofstream file(inPath, std::ios::binary);
    file << in;
  }
  for (const bool json : {false, true}) {
    SCOPED_TRACE(json ? "JSON Lines" : "CSV");
    int out[2], err[2];
    ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(err, O_CLOEXEC), 0);
    const int input = open(inPath.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(input, 0);
    std::vector<std::string> args = {"--csv"};
    if (json) args.push_back("--json");
    const pid_t pid = SpawnCalc(args, input, out[1], err[1]);
    close(input);
    close(out[1]);
    close(err[1]);
    ASSERT_GT(pid, 0);
    std::string got;
    EXPECT_TRUE(ReadLines(out[0], 1, got));
    close(out[0]);
    const std::string messages = ReadToEnd(err[0]);
    close(err[0]);
    int wstatus = 0;
    ASSERT_EQ(waitpid(pid, &wstatus, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(wstatus) && WTERMSIG(wstatus) == SIGPIPE) << "status " << wstatus;
    EXPECT_EQ(messages, "");
  }
  std::remove(inPath.c_str());
}

// A stop request while the batch waits to write its first megabyte: the
// block goes out whole, then the program ends by the signal.
TEST(QuelborCalc, StoppedBatchEndsAtARowBoundary) {
  std::string in = kLoanHeader + "\n";
  constexpr int kRows = 100000;
  for (int i = 0; i < kRows; ++i) in += "1," + kLoanRow + "\n";
  const std::string inPath = TempCsvPath("stopped");
  {
    std::ofstream file(inPath, std::ios::binary);
    file << in;
  }
  const std::string header = kLoanHeader + kLoanResults;
  const std::string rowOut = "1," + kLoanRowOut;
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(strsignal(signal));
    int out[2];
    ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
    // A small pipe fills long before the first block of rows is written.
    fcntl(out[0], F_SETPIPE_SZ, 4096);
    const int pipeSize = fcntl(out[0], F_GETPIPE_SZ);
    const int input = open(inPath.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(input, 0);
    const pid_t pid = SpawnCalc({"--csv"}, input, out[1], STDERR_FILENO);
    close(input);
    close(out[1]);
    ASSERT_GT(pid, 0);

    // A full pipe means the child is inside the write of its first block.
    int pending = 0;
    int wstatus = 0;
    bool exited = false;
    while (ioctl(out[0], FIONREAD, &pending) == 0 && pending < pipeSize) {
      if (waitpid(pid, &wstatus, WNOHANG) == pid) {
        exited = true;
        break;
      }
      poll(nullptr, 0, 1);
    }
    ASSERT_FALSE(exited) << "the batch ended before its output was read";
    kill(pid, signal);
    std::string got;
    char buffer[65536];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) got.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    ASSERT_EQ(waitpid(pid, &wstatus, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(wstatus) && WTERMSIG(wstatus) == signal) << "status " << wstatus;
    ASSERT_GT(got.size(), header.size());
    EXPECT_LT(got.size(), header.size() + kRows * rowOut.size());
    EXPECT_EQ((got.size() - header.size()) % rowOut.size(), 0u) << "size " << got.size();
    EXPECT_EQ(got.substr(0, header.size() + rowOut.size()), header + rowOut);
    EXPECT_EQ(got.substr(got.size() - rowOut.size()), rowOut);
  }
  std::remove(inPath.c_str());
}

const std::vector<std::string> kLoanFields = {"--principle", "10000", "--interest", "8", "--term", "5",
                                              "--income", "3000"};

std::vector<std::string> Strictly(std::vector<std::string> args) {
  args.insert(args.begin(), "--strict");
  return args;
}

std::string Repeated(const std::string& text, int count) {
  std::string repeated;
  for (int i = 0; i < count; ++i) repeated += text;
  return repeated;
}

TEST(QuelborCalc, StrictScenarioRefusesAFieldThatIsNotOneNumber) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{"--principle", "200,000"}, "--principle: \"200,000\" is not one decimal number\n"},
      // Named as typed.
      {{"--principal", "$200000"}, "--principal: \"$200000\" is not one decimal number\n"},
      {{"--interest", "8%"}, "--interest: \"8%\" is not one decimal number\n"},
      {{"--visa", "1234567890"}, "--visa: \"1234567890\" is longer than the 9 characters that count\n"},
      {{"--car", "50 "}, "--car: \"50 \" is not one decimal number\n"},
      // The conversion's words for infinity and NaN are not figures.
      {{"--income", "+INF"}, "--income: \"+INF\" is not one decimal number\n"},
      {{"--term", "-NAN"}, "--term: \"-NAN\" is not one decimal number\n"},
      // Not blank, and read as 0 without it.
      {{"--income", " "}, "--income: \" \" is not one decimal number\n"},
      {{"--other", "0x1A"}, "--other: \"0x1A\" is not one decimal number\n"},
      {{"--child", "-"}, "--child: \"-\" is not one decimal number\n"},
      {{"--student", "1.5.3"}, "--student: \"1.5.3\" is not one decimal number\n"},
      // The conversion reads them as 1, yet an exponent letter needs digits.
      {{"--car", "1e"}, "--car: \"1e\" is not one decimal number\n"},
      {{"--car", "1e+"}, "--car: \"1e+\" is not one decimal number\n"},
      {{"--car", "1E-"}, "--car: \"1E-\" is not one decimal number\n"},
      {{"--car", "."}, "--car: \".\" is not one decimal number\n"},
      {{"--car", "e5"}, "--car: \"e5\" is not one decimal number\n"},
      {{"--mastercard", "1\n2\"\\"}, "--mastercard: \"1\\x0A2\\\"\\\\\" is not one decimal number\n"},
      // Characters count, as the dialog counts its 8-bit text: a UTF-8
      // sequence is one, and so is a byte of none.
      {{"--visa", "12345678\u00E9"}, "--visa: \"12345678\u00E9\" is not one decimal number\n"},
      {{"--visa", "12345678\xE9"}, "--visa: \"12345678\\xE9\" is not one decimal number\n"},
      {{"--visa", "\u20AC12345678"}, "--visa: \"\u20AC12345678\" is not one decimal number\n"},
      {{"--visa", "\u20AC123456789"}, "--visa: \"\u20AC123456789\" is longer than the 9 characters that count\n"},
      {{"--visa", "123456789\u00E9"}, "--visa: \"123456789\u00E9\" is longer than the 9 characters that count\n"},
      {{"--store-credit-1", std::string(45, '7')},
       "--store-credit-1: \"" + std::string(40, '7') + "\"... is longer than the 9 characters that count\n"},
      // Every refused field is named, in the order --help lists them.
      {{"--income", "3,000", "--visa", "5o"},
       "--visa: \"5o\" is not one decimal number\nquelbor-calc: --income: \"3,000\" is not one decimal number\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    const Outcome outcome = RunCalc(Strictly(c.args));
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "quelbor-calc: " + c.err +
                               "quelbor-calc: --strict takes a blank or a plain decimal number of at most 9 "
                               "characters, such as 10000 or 10000.50\n");
  }
}

// The dialog reads a typed text as 8-bit Latin-1, a character a byte; the
// command line has it in UTF-8. Both give the same figures, and --strict
// gives both the same reason, whichever bytes a character takes.
TEST(QuelborCalc, Utf8TextReadsAsTheDialogsLatin1Text) {
  struct Case {
    const char* utf8;
    const char* latin1;  // the dialog's text of the same characters
  };
  const Case cases[] = {
      {"12345678\u00E9",  "12345678\xE9"},
      {"1234567\u00E99",  "1234567\xE9" "9"},
      {"123456789\u00E9", "123456789\xE9"},
      {"\u00E9123",       "\xE9" "123"},
      {"5\u00A0",         "5\xA0"},  // no-break space: no white space
      {"\u00BD",          "\xBD"},
      {"\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9",
       "\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9"},
      {"\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9",
       "\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9"},
  };
  auto reason = [](const std::string& err) {
    for (const char* kind : {"not one decimal number", "longer than the 9 characters"}) {
      if (err.find(kind) != std::string::npos) return std::string(kind);
    }
    return std::string("none");
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.latin1);
    const std::vector<std::string> loan = {"--principal", "10000", "--term", "5", "--income", "3000", "--interest"};
    std::vector<std::string> utf8 = loan;
    utf8.push_back(c.utf8);
    std::vector<std::string> latin1 = loan;
    latin1.push_back(c.latin1);
    EXPECT_EQ(RunCalc(utf8).out, RunCalc(latin1).out);
    EXPECT_EQ(reason(RunCalc(Strictly(utf8)).err), reason(RunCalc(Strictly(latin1)).err));
  }
}

// What --strict lets through is calculated exactly as without it.
TEST(QuelborCalc, StrictScenarioCalculatesWhatItAccepts) {
  const char* const accepted[] = {
      "50", "  50", "\t-3.25", "5.", ".5", "+0", "123456789", "1e3", "1E-3", "-.5e+2",
      // Out of range, yet one decimal number: its value is the conversion's.
      "1e99999", "",
  };
  for (const char* text : accepted) {
    SCOPED_TRACE(text);
    std::vector<std::string> args = kLoanFields;
    args.insert(args.end(), {"--visa", text});
    const Outcome plain = RunCalc(args);
    const Outcome strict = RunCalc(Strictly(args));
    EXPECT_EQ(strict.status, 0);
    EXPECT_EQ(strict.out, plain.out);
    EXPECT_EQ(strict.err, plain.err);
  }
  const Outcome blank = RunCalc(Strictly({"--visa", "50", "--income="}));
  EXPECT_EQ(blank.status, 0);
  EXPECT_EQ(blank.err, "ERROR: " + kIncome + "\nERROR: " + kInterest + "\nERROR: " + kPrinciple + "\nERROR: " +
                           kTerm + "\n");
}

// A quote is cut between characters, never inside one, and shows every
// byte that is no printable character escaped: valid UTF-8 in, valid UTF-8
// out, and nothing that moves a terminal.
TEST(QuelborCalc, StrictQuotesOnCharacterBoundaries) {
  const std::string e = "\xC3\xA9";  // U+00E9, two bytes
  std::string es;
  for (int i = 0; i < 40; ++i) es += e;
  const struct {
    std::string text;
    std::string quote;  // as the message shows it, "..." included
  } cases[] = {
      {es + e + e, "\"" + es + "\"..."},
      {std::string(39, 'a') + "\xE2\x82\xAC" + "b", "\"" + std::string(39, 'a') + "\xE2\x82\xAC\"..."},
      {std::string(38, 'a') + "\xF0\x9F\x98\x80" + "bc", "\"" + std::string(38, 'a') + "\xF0\x9F\x98\x80" "b\"..."},
      // Latin-1, not UTF-8: each byte is a character, shown escaped.
      {"caf\xE9 cr\xE8me", "\"caf\\xE9 cr\\xE8me\""},
      // Control characters: C0, DEL and C1 (U+0085 in UTF-8).
      {"1\x1B[2J\x7F\xC2\x85", "\"1\\x1B[2J\\x7F\\xC2\\x85\""},
      // An overlong form, a surrogate and a sequence cut short are no UTF-8.
      {"\xC0\xAF\xED\xA0\x80\xE2\x82", "\"\\xC0\\xAF\\xED\\xA0\\x80\\xE2\\x82\""},
      {std::string(39, 'a') + "\xFF\xFF", "\"" + std::string(39, 'a') + "\\xFF\"..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.quote);
    const Outcome outcome = RunCalc(Strictly({"--visa", c.text}));
    EXPECT_EQ(outcome.status, 1);
    // The reason's line; a hint on what passes follows it.
    EXPECT_EQ(outcome.err.substr(0, outcome.err.find('\n') + 1), "quelbor-calc: --visa: " + c.quote + " is " +
                               (c.text.size() > 9 ? "longer than the 9 characters that count" : "not one decimal number") +
                               "\n");
  }
}

// The quote undone (its escapes read back) is the start of the text, cut
// after a whole character, and nlohmann's strict serializer, which refuses
// invalid UTF-8, takes the reason as it is: on seeded random texts of
// ASCII, control bytes, UTF-8 and bytes that are none.
TEST(QuelborCalc, StrictQuoteIsTheTextsStartInValidUtf8) {
  using Json = nlohmann::ordered_json;
  const std::vector<std::string> pieces = {"a", "7", " ", ".", "\"", "\\", ",", "\n", "\r", "\t", "\v", "\x1B",
                                           "\x7F", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xC2\x85",
                                           "\xE9", "\xFF", "\x80", "\xC3", "\xE2\x82", "\xED\xA0\x80"};
  std::mt19937 random(17);
  std::vector<std::string> texts;
  std::string in = "n,visa\n";
  for (int row = 0; row < 2000; ++row) {
    std::string text;
    const int count = std::uniform_int_distribution<int>(2, 60)(random);
    for (int i = 0; i < count; ++i) text += pieces[std::uniform_int_distribution<size_t>(0, pieces.size() - 1)(random)];
    texts.push_back(text);
    std::string quoted;
    for (const char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    in += std::to_string(row) + ",\"" + quoted + "\"\n";
  }
  const Outcome outcome = RunCalc({"--csv", "--strict", "--json"}, in);
  EXPECT_EQ(outcome.status, 3);
  std::istringstream lines(outcome.out);
  std::string line;
  for (const std::string& text : texts) {
    ASSERT_TRUE(std::getline(lines, line));
    const Json object = Json::parse(line);
    ASSERT_EQ(object["warnings"].size(), 1u) << line;
    const std::string reason = object["warnings"][0].get<std::string>();
    EXPECT_NO_THROW((void)Json(reason).dump()) << reason;  // throws on invalid UTF-8
    const std::string prefix = "visa: \"";
    ASSERT_EQ(reason.rfind(prefix, 0), 0u) << reason;
    std::string undone;
    size_t i = prefix.size();
    for (; i < reason.size() && reason[i] != '"'; ++i) {
      const auto byte = static_cast<unsigned char>(reason[i]);
      EXPECT_TRUE(byte >= 0x20 && byte != 0x7F) << reason;
      if (reason[i] != '\\') {
        undone += reason[i];
      } else if (reason[i + 1] == 'x') {
        undone += static_cast<char>(std::stoi(reason.substr(i + 2, 2), nullptr, 16));
        i += 3;
      } else {
        undone += reason[++i];
      }
    }
    EXPECT_EQ(reason.find("\xC2\x85"), std::string::npos) << reason;
    const bool cut = reason.compare(i, 4, "\"...") == 0;
    EXPECT_EQ(text.compare(0, undone.size(), undone), 0) << reason;
    EXPECT_EQ(cut, undone.size() < text.size()) << reason;
  }
}

// --help states the grammar that --strict keeps, and each case reads as
// the grammar says.
TEST(QuelborCalc, StrictKeepsTheGrammarItsHelpStates) {
  const Outcome help = RunCalc({"--help"});
  EXPECT_NE(help.out.find("[+|-] (digits [. [digits]] | . digits) [(e|E) [+|-] digits]"), std::string::npos);
  const struct {
    const char* text;
    bool accepted;
  } cases[] = {
      {"5", true},     {"-5", true},     {"5.", true},   {".5", true},   {"+.5", true},  {"5.25", true},
      {"1e0", true},   {"1E+10", true},  {"2.e-3", true}, {".5e2", true}, {" 7", true},
      {".", false},    {"+", false},     {"1e", false},  {"1e+", false}, {"1E-", false}, {"e5", false},
      {".e5", false},  {"5.e", false},   {"--5", false}, {"5e5.5", false}, {"5..", false}, {"5 ", false},
      {"1e5e", false}, {"+-5", false},
  };
  std::string in = "n,visa\n";
  for (size_t i = 0; i < std::size(cases); ++i) in += std::to_string(i) + ",\"" + cases[i].text + "\"\n";
  const Outcome outcome = RunCalc({"--csv", "--strict"}, in);
  std::istringstream rows(outcome.out);
  std::string row;
  std::getline(rows, row);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_TRUE(std::getline(rows, row));
    EXPECT_EQ(row.find("is not one decimal number") == std::string::npos, c.accepted) << row;
  }
}

TEST(QuelborCalc, StrictBatchWritesARefusedRowWithItsReasons) {
  const std::string header = "id,principal,interest,term,income,visa";
  const std::string resultsHeader = header + kLoanResults;
  const struct {
    const char* name;
    std::string in;
    std::string out;
    std::string err;
    int status;
  } cases[] = {
      {"refused rows among good ones",
       header + "\n1,10000,8,5,3000,50\n2,\"200,000\",8%,5,3000,\n3,10000,8,5,3000, 50 \n4,,8,5,3000,\n",
       resultsHeader + "1,10000,8,5,3000,50,50,202.76,You can afford this loan.,\n"
                       "2,\"200,000\",8%,5,3000,,,,,\"principal: \"\"200,000\"\" is not one decimal number|"
                       "interest: \"\"8%\"\" is not one decimal number\"\n"
                       "3,10000,8,5,3000,\" 50 \",,,,\"visa: \"\" 50 \"\" is not one decimal number\"\n"
                       "4,,8,5,3000,,0,0.02,You can afford this loan.,\"" + kPrinciple + "\"\n",
       "", 3},
      {"characters count, not bytes",
       header + "\n1,10000,8,5,3000,12345678\u00E9\n2,10000,8,5,3000," + Repeated("\u00E9", 100) + "\n",
       resultsHeader + "1,10000,8,5,3000,12345678\u00E9,,,,\"visa: \"\"12345678\u00E9\"\" is not one decimal number\"\n"
                       "2,10000,8,5,3000," + Repeated("\u00E9", 100) + ",,,,\"visa: \"\"" + Repeated("\u00E9", 40) +
                       "\"\"... is longer than the 9 characters that count\"\n",
       "", 3},
      {"nothing refused", header + "\n1,10000,8,5,3000,50\n",
       resultsHeader + "1,10000,8,5,3000,50,50,202.76,You can afford this loan.,\n", "", 0},
      {"a fault after a refused row is the worse failure",
       header + "\n1,1e,8,5,3000,$5\n2,\"open\n",
       resultsHeader + "1,1e,8,5,3000,$5,,,,\"principal: \"\"1e\"\" is not one decimal number|"
                       "visa: \"\"$5\"\" is not one decimal number\"\n",
       "quelbor-calc: line 3: unterminated quoted cell\n", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = RunCalc({"--csv", "--strict"}, c.in);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.out, c.out);
    EXPECT_EQ(outcome.err, c.err);
  }
}

// strtod reads the same decimal grammar, so where it ends is where --strict
// must: on seeded random texts of number-like bytes, a text passes exactly
// when strtod reads it to its end. Texts that strtod reads as a word or in
// hexadecimal are left out: the alphabet cannot make them.
TEST(QuelborCalc, StrictAgreesWithStrtodOnWhereTheNumberEnds) {
  const char alphabet[] = "0123456789.eE+- \t,";
  std::mt19937 random(8);
  std::vector<std::string> texts;
  while (texts.size() < 3000) {
    std::string text;
    const int length = std::uniform_int_distribution<int>(1, 9)(random);
    for (int i = 0; i < length; ++i) {
      text += alphabet[std::uniform_int_distribution<size_t>(0, sizeof alphabet - 2)(random)];
    }
    texts.push_back(text);
  }
  std::string in = "n,visa\n";
  for (size_t i = 0; i < texts.size(); ++i) in += std::to_string(i) + ",\"" + texts[i] + "\"\n";
  const Outcome outcome = RunCalc({"--csv", "--strict"}, in);
  ASSERT_EQ(outcome.err, "");
  std::istringstream rows(outcome.out);
  std::string row;
  std::getline(rows, row);
  for (const std::string& text : texts) {
    ASSERT_TRUE(std::getline(rows, row));
    char* end = nullptr;
    std::strtod(text.c_str(), &end);
    const bool strtodReadsItAll = end != text.c_str() && *end == '\0';
    const bool refused = row.find("is not one decimal number") != std::string::npos;
    EXPECT_EQ(refused, !strtodReadsItAll) << "\"" << text << "\": " << row;
  }
}

TEST(QuelborCalc, MaxPrincipleIsTheLastAffordableCent) {
  std::vector<std::string> withMax = kFirstExample;
  withMax.push_back("--max-principle");
  const ScenarioCase cases[] = {
      {"the first example", withMax,
       "Total: 250\nPayment: 202.76\nYou can afford this loan.\nShare of income: 15.09 %\nHeadroom: 627.24\nMax principle: 40934.54\n", ""},
      // The usual lines are for the principal given; the search ignores it.
      {"the other spelling, a principal that is not affordable",
       {"--visa", "50", "--car", "200", "--principle", "99999999", "--interest", "8", "--term", "5", "--income",
        "3000", "--max-principal"},
       "Total: 250\nPayment: 2027639\nYou can NOT afford this loan\nShare of income: 67596.31 %\nHeadroom: -2026809.41\nMax principle: 40934.54\n", ""},
      {"0 %", {"--principle", "1", "--interest", "0", "--term", "5", "--income", "3000", "--max-principle"},
       "Total: 0\nPayment: 0.02\nYou can afford this loan.\nShare of income: 0.00 %\nHeadroom: 1079.98\nMax principle: 64800.29\n", ""},
      {"debts alone above 36 per cent",
       {"--visa", "1081", "--principle", "0", "--interest", "8", "--term", "5", "--income", "3000",
        "--max-principle"},
       "Total: 1081\nPayment: 0\nYou can NOT afford this loan\nShare of income: 36.03 %\nHeadroom: -1.00\nMax principle: none\n", ""},
      {"a loan that cannot be judged",
       {"--principle", "10000", "--interest", "8", "--term", "0", "--income", "3000", "--max-principle"},
       "Total: 0\nPayment: +INF\n\nShare of income: none\nHeadroom: none\nMax principle: none\n", "ERROR: " + kCannotJudge + "\n"},
      {"payments of nothing: the search's end",
       {"--principle", "1", "--interest", "0", "--term", "1e308", "--income", "3000", "--max-principle"},
       "Total: 0\nPayment: 0\nYou can afford this loan.\nShare of income: 0.00 %\nHeadroom: 1080.00\nMax principle: 90071992547409.92\n", ""},
  };
  for (const ScenarioCase& c : cases) ExpectScenario(c);

  // Typed into the principal, the figure is affordable and a cent more is not.
  const struct { const char* principle; const char* verdict; } typed[] = {
      {"40934.54", "You can afford this loan."},
      {"40934.55", "You can NOT afford this loan"},
  };
  for (const auto& t : typed) {
    std::vector<std::string> args = kFirstExample;
    args[5] = t.principle;
    const Outcome outcome = RunCalc(args);
    EXPECT_NE(outcome.out.find(std::string("\n") + t.verdict + "\n"), std::string::npos) << t.principle;
  }

  const BatchCase batch = {
      "a column after warnings",
      kLoanHeader + ",visa\n1," + kLoanRow + ",50\n2,10000,8,0,3000,\n3,10000,8,5,3000,2000\n",
      kLoanHeader + ",visa,total,payment,verdict,warnings,max_principle\n"
      "1,10000,8,5,3000,50,50,202.76,You can afford this loan.,,50798.23\n"
      "2,10000,8,0,3000,,0,+INF,,\"" + kCannotJudge + "\",\n"
      "3,10000,8,5,3000,2000,2000,202.76,You can NOT afford this loan,,\n",
      "", 0};
  SCOPED_TRACE(batch.name);
  const Outcome outcome = RunCalc({"--csv", "--max-principle"}, batch.in);
  EXPECT_EQ(outcome.status, batch.status);
  EXPECT_EQ(outcome.out, batch.out);
  EXPECT_EQ(outcome.err, batch.err);

  const Outcome strict = RunCalc({"--csv", "--max-principle", "--strict"}, kLoanHeader + "\n1,$5,8,5,3000\n");
  EXPECT_EQ(strict.status, 3);
  EXPECT_EQ(strict.out, kLoanHeader + ",total,payment,verdict,warnings,max_principle\n"
                                      "1,$5,8,5,3000,,,,\"principle: \"\"$5\"\" is not one decimal number\",\n");

  const Outcome repeated = RunCalc({"--csv", "--max-principle"}, "id,max_principle\n1,2\n");
  EXPECT_EQ(repeated.status, 1);
  EXPECT_EQ(repeated.err, "quelbor-calc: line 1: the header already has a column \"max_principle\", which the "
                          "results would repeat\n");
}

const std::string kAllFourJson = "[\"" + kIncome + "\",\"" + kInterest + "\",\"" + kPrinciple + "\",\"" + kTerm + "\"]";

TEST(QuelborCalc, JsonScenarioIsOneObject) {
  std::vector<std::string> first = kFirstExample;
  first.push_back("--json");
  std::vector<std::string> firstWithMax = first;
  firstWithMax.push_back("--max-principle");
  // Warnings are in the object, so standard error stays empty.
  const ScenarioCase cases[] = {
      {"the first example", first,
       "{\"total\":250,\"payment\":202.76,\"verdict\":\"You can afford this loan.\",\"warnings\":[],\"share_percent\":15.09,\"headroom\":627.24}\n", ""},
      {"with max_principle", firstWithMax,
       "{\"total\":250,\"payment\":202.76,\"verdict\":\"You can afford this loan.\",\"warnings\":[],"
       "\"max_principle\":40934.54,\"share_percent\":15.09,\"headroom\":627.24}\n", ""},
      {"all blank: the warnings in order", {"--json"},
       "{\"total\":0,\"payment\":0.08,\"verdict\":\"You can afford this loan.\",\"warnings\":" +
           kAllFourJson + ",\"share_percent\":8.00,\"headroom\":0.27}\n", ""},
      {"no verdict and no principal: nulls",
       {"--principle", "10000", "--interest", "8", "--term", "-5", "--income", "3000", "--json", "--max-principle"},
       "{\"total\":0,\"payment\":136.1,\"verdict\":null,\"warnings\":[\"" + kCannotJudge +
           "\"],\"max_principle\":null,\"share_percent\":null,\"headroom\":null}\n", ""},
  };
  for (const ScenarioCase& c : cases) ExpectScenario(c);
}

TEST(QuelborCalc, JsonBatchWritesOneObjectPerRow) {
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string in;
    std::string out;
    std::string err;
    int status;
  } cases[] = {
      {"quotes, commas, a backslash, a line break, UTF-8 valid and not, a short row",
       {"--csv", "--json"},
       "note,principal,interest,term,income\r\n"
       "\"a, \"\"b\"\"\\\nc\t\xC3\xA9\xFF\",10000,8,5,3000\r\n"
       "short\r\n",
       "{\"note\":\"a, \\\"b\\\"\\\\\\nc\\t\xC3\xA9\xEF\xBF\xBD\",\"principal\":\"10000\",\"interest\":\"8\","
       "\"term\":\"5\",\"income\":\"3000\",\"total\":0,\"payment\":202.76,"
       "\"verdict\":\"You can afford this loan.\",\"warnings\":[]}\n"
       "{\"note\":\"short\",\"principal\":\"\",\"interest\":\"\",\"term\":\"\",\"income\":\"\",\"total\":0,"
       "\"payment\":0.08,\"verdict\":\"You can afford this loan.\",\"warnings\":" + kAllFourJson + "}\n",
       "", 0},
      {"invalid UTF-8 in a header name", {"--csv", "--json"}, "n\xFE,visa\n1\n",
       "{\"n\xEF\xBF\xBD\":\"1\",\"visa\":\"\",\"total\":0,\"payment\":0.08,\"verdict\":\"You can afford this loan.\","
       "\"warnings\":" + kAllFourJson + "}\n",
       "", 0},
      {"--max-principle and a refused row", {"--csv", "--json", "--max-principle", "--strict"},
       "principle,interest,term,income,visa\n10000,8,5,3000,50\n10000,8,5,3000,2000\n10000,8%,5,3000,\n",
       "{\"principle\":\"10000\",\"interest\":\"8\",\"term\":\"5\",\"income\":\"3000\",\"visa\":\"50\","
       "\"total\":50,\"payment\":202.76,\"verdict\":\"You can afford this loan.\",\"warnings\":[],"
       "\"max_principle\":50798.23}\n"
       "{\"principle\":\"10000\",\"interest\":\"8\",\"term\":\"5\",\"income\":\"3000\",\"visa\":\"2000\","
       "\"total\":2000,\"payment\":202.76,\"verdict\":\"You can NOT afford this loan\",\"warnings\":[],"
       "\"max_principle\":null}\n"
       "{\"principle\":\"10000\",\"interest\":\"8%\",\"term\":\"5\",\"income\":\"3000\",\"visa\":\"\","
       "\"total\":null,\"payment\":null,\"verdict\":null,"
       "\"warnings\":[\"interest: \\\"8%\\\" is not one decimal number\"],\"max_principle\":null}\n",
       "", 3},
      {"a pass-through column twice", {"--csv", "--json"}, "id,note,id,visa\n1,2,3\n", "",
       "quelbor-calc: line 1: the header has the column \"id\" twice (or a name that is the same once invalid "
       "UTF-8 is replaced), which JSON keys cannot repeat\n", 1},
      {"two names that are one key once replaced", {"--csv", "--json"}, "a\xFE,a\xFF,visa\n1,2\n", "",
       "quelbor-calc: line 1: the header has the column \"a\\xFF\" twice (or a name that is the same once invalid "
       "UTF-8 is replaced), which JSON keys cannot repeat\n", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = RunCalc(c.args, c.in);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.out, c.out);
    EXPECT_EQ(outcome.err, c.err);
  }
}

// Appends a row of two cells under the header kDumpedHeader to a batch,
// each cell quoted so that any byte is a cell's, and nlohmann's own dump of
// the row's object to what the batch must write. The header names a field,
// left blank, for the batch to calculate.
const char kDumpedHeader[] = "a,b,visa\n";

void AddDumpedRow(const std::string (&cells)[2], std::string& in, std::string& expected) {
  using Json = nlohmann::ordered_json;
  static const Json warnings = Json::parse(kAllFourJson);
  for (const std::string& cell : cells) {
    std::string quoted = "\"";
    for (const char c : cell) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    in += quoted + (&cell == &cells[0] ? "\"," : "\"\n");
  }
  Json object = Json::object();
  object["a"] = cells[0];
  object["b"] = cells[1];
  object["visa"] = "";
  object["total"] = 0;
  object["payment"] = 0.08;
  object["verdict"] = "You can afford this loan.";
  object["warnings"] = warnings;
  expected += object.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

// nlohmann's own dump of the same object is the reference for every cell:
// seeded random cells of printable ASCII, quotes, backslashes, control
// characters and bytes above 127, valid UTF-8 or not.
TEST(QuelborCalc, JsonBatchWritesWhatNlohmannDumps) {
  std::mt19937 random(20240611);
  const std::string alphabet = std::string("ab ,.\"\\\t\x01\x7F\xC3\xA9\xE2\x82\xAC\xFF\x80", 17) + "\n\r";
  std::string in = kDumpedHeader;
  std::string expected;
  // The last rows' cells are long enough for the writer to dump them in
  // pieces, cut wherever the bytes fall.
  for (int row = 0; row < 2000; ++row) {
    std::string cells[2];
    for (std::string& cell : cells) {
      const int length = std::uniform_int_distribution<int>(0, row < 1996 ? 12 : 300000)(random);
      for (int i = 0; i < length; ++i) {
        cell += alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(random)];
      }
    }
    AddDumpedRow(cells, in, expected);
  }
  // A piece runs on past bytes above ASCII, valid UTF-8 or not.
  std::string euros;
  for (int i = 0; i < 50000; ++i) euros += "\xE2\x82\xAC";
  const std::string runs[2] = {"\x01" + euros + "\xE2\x82" + euros + "\x80\xFF", euros + "\xC3\n"};
  AddDumpedRow(runs, in, expected);
  const Outcome outcome = RunCalc({"--csv", "--json"}, in);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "");
  EXPECT_TRUE(outcome.out == expected) << "output differs; sizes " << outcome.out.size() << " and "
                                       << expected.size();
}

// Every byte, alone and between ASCII letters, each where the writer must
// tell whether nlohmann's serializer would copy it as it is.
TEST(QuelborCalc, JsonBatchWritesEveryByteAsNlohmannDoes) {
  std::string in = kDumpedHeader;
  std::string expected;
  for (int byte = 0; byte < 256; ++byte) {
    const std::string alone(1, static_cast<char>(byte));
    const std::string cells[2] = {alone, "x" + alone + "y"};
    AddDumpedRow(cells, in, expected);
  }
  const Outcome outcome = RunCalc({"--csv", "--json"}, in);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.out, expected);
}

}  // namespace

namespace {

// The value of a line "Name: text" of a scenario's text output, or "".
std::string LineValue(const std::string& out, const std::string& name) {
  const std::size_t start = out.find(name + ": ");
  if (start == std::string::npos) return "";
  const std::size_t value = start + name.size() + 2;
  return out.substr(value, out.find('\n', value) - value);
}

}  // namespace

TEST(QuelborCalc, ScheduleListsEveryPaymentOfOneScenario) {
  std::vector<std::string> args = kFirstExample;
  args.push_back("--schedule");
  const Outcome table = RunCalc(args);
  EXPECT_EQ(table.status, 0);
  EXPECT_EQ(table.err, "");
  EXPECT_NE(table.out.find("Share of income: 15.09 %\nHeadroom: 627.24\nTotal paid: 12165.92\nTotal interest: 2165.92\n\n"
                           "No.  Payment  Interest  Principal  Balance\n"
                           "  1   202.76     66.67     136.09  9863.91\n"),
            std::string::npos)
      << table.out;
  EXPECT_NE(table.out.find("\n 60   203.08      1.34     201.74     0.00\n"), std::string::npos) << table.out;

  args.back() = "--schedule=csv";
  const Outcome csv = RunCalc(args);
  EXPECT_EQ(csv.status, 0);
  EXPECT_EQ(csv.out.rfind("number,payment,interest,principal,balance\n1,202.76,66.67,136.09,9863.91\n2,", 0), 0u);
  EXPECT_EQ(std::count(csv.out.begin(), csv.out.end(), '\n'), 61);

  args.back() = "--schedule";
  args.push_back("--json");
  const Outcome json = RunCalc(args);
  EXPECT_EQ(json.status, 0);
  const nlohmann::json object = nlohmann::json::parse(json.out);
  ASSERT_EQ(object["schedule"].size(), 60u);
  EXPECT_EQ(object["schedule"][0].dump(),
            R"({"balance":9863.91,"interest":66.67,"number":1,"payment":202.76,"principal":136.09})");
  EXPECT_EQ(object["total_paid"].dump(), "12165.92");

  // No schedule: the figures are still written, the reason goes to stderr.
  const struct {
    std::vector<std::string> args;
    int status;
    std::string err;
  } refusals[] = {
      {{"--principle", "10000", "--interest", "8", "--term", "0.7", "--income", "3000", "--schedule"}, 4,
       "quelbor-calc: no schedule: the term does not make a whole number of monthly payments\n"},
      {{"--principle", "10000", "--interest", "8", "--term", "200", "--income", "3000", "--schedule=csv"}, 4,
       "quelbor-calc: no schedule: the term makes more than 1200 monthly payments (100 years)\n"},
      {{"--csv", "--schedule"}, 2,
       "quelbor-calc: --schedule lists the payments of one scenario, not of a --csv batch (see --help)\n"},
      {{"--principle", "1", "--schedule=html"}, 2,
       "quelbor-calc: --schedule takes csv, yearly or nothing, and no csv beside --json (see --help)\n"},
  };
  for (const auto& r : refusals) {
    const Outcome outcome = RunCalc(r.args);
    EXPECT_EQ(outcome.status, r.status);
    EXPECT_EQ(outcome.err, r.err);
  }
  const Outcome refusedJson = RunCalc({"--principle", "10000", "--interest", "8", "--term", "0.7", "--income", "3000",
                                       "--schedule", "--json"});
  EXPECT_EQ(refusedJson.status, 4);
  EXPECT_NE(refusedJson.out.find(R"("warnings":["No schedule: the term does not make a whole number of monthly )"
                                 R"(payments"],"share_percent":40.94,"headroom":-148.08,"total_paid":null,)"
                                 R"("total_interest":null,"notes":[],"schedule":null})"),
            std::string::npos)
      << refusedJson.out;
}

TEST(QuelborCalc, TotalsAddTheShareAndTotalsToEachBatchRow) {
  const Outcome outcome = RunCalc({"--csv", "--totals"}, kLoanHeader + "\n1," + kLoanRow + "\n2,10000,8,0.7,3000\n"
                                                         "3,10000,8,0,3000\n");
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, kLoanHeader + ",total,payment,verdict,warnings,share_percent,headroom,total_paid,total_interest\n"
                         "1,10000,8,5,3000,0,202.76,You can afford this loan.,,6.76,877.24,12165.92,2165.92\n"
                         "2,10000,8,0.7,3000,0,1228.08,You can NOT afford this loan,No totals paid: the term does "
                         "not make a whole number of monthly payments,40.94,-148.08,,\n"
                         "3,10000,8,0,3000,0,+INF,,\"" + kCannotJudge + "\",,,,\n");
  const Outcome json = RunCalc({"--csv", "--json", "--totals"}, kLoanHeader + "\n1," + kLoanRow + "\n2,10000,8,0.7,3000\n");
  EXPECT_EQ(json.out, R"({"id":"1","principle":"10000","interest":"8","term":"5","income":"3000","total":0,)"
                      R"("payment":202.76,"verdict":"You can afford this loan.","warnings":[],"share_percent":6.76,)"
                      R"("headroom":877.24,"total_paid":12165.92,"total_interest":2165.92})" "\n"
                      R"({"id":"2","principle":"10000","interest":"8","term":"0.7","income":"3000","total":0,)"
                      R"("payment":1228.08,"verdict":"You can NOT afford this loan","warnings":["No totals paid: )"
                      R"(the term does not make a whole number of monthly payments"],"share_percent":40.94,)"
                      R"("headroom":-148.08,"total_paid":null,"total_interest":null})" "\n");
  const Outcome scenario = RunCalc({"--principle", "10000", "--interest", "8", "--term", "5", "--income", "3000",
                                    "--totals"});
  EXPECT_EQ(scenario.out, "Total: 0\nPayment: 202.76\nYou can afford this loan.\nShare of income: 6.76 %\n"
                          "Headroom: 877.24\nTotal paid: 12165.92\nTotal interest: 2165.92\n");
}

// Every figure of the JSON is the number its text shows, read as strtod
// reads it; a figure that is no finite number is null, and a warning says so.
TEST(QuelborCalc, JsonFiguresAreTheNumbersTheTextShows) {
  const std::vector<std::vector<std::string>> scenarios = {
      kFirstExample,
      {"--visa", "12345678", "--principle", "99999999", "--interest", "8", "--term", "5", "--income", "1e9"},
      {"--visa", "-50", "--principle", "0.01", "--interest", "-6", "--term", "1", "--income", "0.5"},
      {"--principle", "10000", "--interest", "8", "--term", "0", "--income", "3000"},
      {"--visa", "1e308", "--car", "1e308", "--principle", "1", "--interest", "8", "--term", "1", "--income", "3"},
      {"--principle", "10000", "--interest", "0", "--term", "0.25", "--income", "1e-300"},
      // A share of 1e308 is 1e310 per cent: digits in the text, beyond any double.
      {"--visa", "1e308", "--principle", "1", "--interest", "8", "--term", "1", "--income", "1"},
      {"--visa", "1.7e306", "--principle", "1", "--interest", "8", "--term", "1", "--income", "1"},
  };
  const struct {
    const char* key;
    const char* line;
    const char* unit;
  } figures[] = {
      {"total", "Total", ""},
      {"payment", "Payment", ""},
      {"max_principle", "Max principle", ""},
      {"share_percent", "Share of income", " %"},
      {"total_paid", "Total paid", ""},
      {"total_interest", "Total interest", ""},
  };
  for (std::vector<std::string> args : scenarios) {
    args.insert(args.end(), {"--max-principle", "--totals"});
    const Outcome text = RunCalc(args);
    args.push_back("--json");
    const Outcome json = RunCalc(args);
    SCOPED_TRACE(json.out);
    const nlohmann::json object = nlohmann::json::parse(json.out);
    for (const auto& figure : figures) {
      SCOPED_TRACE(figure.key);
      std::string shown = LineValue(text.out, figure.line);
      const std::size_t unit = shown.rfind(figure.unit);
      if (*figure.unit != '\0' && unit != std::string::npos) shown.erase(unit);
      const nlohmann::json& value = object[figure.key];
      if (shown == "none" || shown.empty()) {
        EXPECT_TRUE(value.is_null());
        continue;
      }
      if (shown.find_first_of("IN") != std::string::npos) {
        EXPECT_TRUE(value.is_null());
        EXPECT_NE(json.out.find(std::string("The ") + figure.key + " is " + shown), std::string::npos);
        continue;
      }
      if (std::isinf(std::strtod(shown.c_str(), nullptr))) {
        EXPECT_TRUE(value.is_null());
        EXPECT_NE(json.out.find(std::string("The ") + figure.key + " is beyond the largest double, so it is null"),
                  std::string::npos);
        continue;
      }
      ASSERT_TRUE(value.is_number()) << shown;
      EXPECT_EQ(value.get<double>(), std::strtod(shown.c_str(), nullptr)) << shown;
      // The very digits: the number in the object is written as the text shows it.
      EXPECT_NE(json.out.find("\"" + std::string(figure.key) + "\":" + shown), std::string::npos) << shown;
    }
    // A batch row of the same fields gives the same figures and warnings.
    std::string header;
    std::string row;
    for (std::size_t i = 0; i + 1 < args.size() && args[i].rfind("--", 0) == 0; i += 2) {
      if (args[i + 1].rfind("--", 0) == 0) break;
      header += (header.empty() ? "" : ",") + args[i].substr(2);
      row += (row.empty() ? "" : ",") + args[i + 1];
    }
    const Outcome batch = RunCalc({"--csv", "--json", "--max-principle", "--totals"}, header + "\n" + row + "\n");
    const nlohmann::json line = nlohmann::json::parse(batch.out);
    for (const auto& figure : figures) EXPECT_EQ(line[figure.key], object[figure.key]) << figure.key;
    EXPECT_EQ(line["warnings"], object["warnings"]);
  }
}

namespace {

// Cells read in part are noted on standard error, the first ten in input
// order and then how many more, the same at every thread count and block;
// the output is what it was.
TEST(QuelborCalc, BatchNotesCellsReadInPart) {
  std::string in = kLoanHeader + "\n1,\"10,000\",8,5,3000\n2,$5,8,5,3000\n3,12abc,8,5,3000\n";
  for (int i = 4; i < 16; ++i) in += std::to_string(i) + ",1000,8%,5,3000\n";
  const std::string readAs = " (--strict refuses such a text)\n";
  std::string err = "quelbor-calc: note: line 2: principle \"10,000\" was read as 10: a text is read as the number it "
                    "begins with" + readAs +
                    "quelbor-calc: note: line 3: principle \"$5\" was read as 0: a text is read as the number it "
                    "begins with" + readAs +
                    "quelbor-calc: note: line 4: principle \"12abc\" was read as 12: a text is read as the number it "
                    "begins with" + readAs;
  for (int line = 5; line < 12; ++line) {
    err += "quelbor-calc: note: line " + std::to_string(line) +
           ": interest \"8%\" was read as 8: a text is read as the number it begins with" + readAs;
  }
  err += "quelbor-calc: note: 5 more cells were read in part\n";
  const Outcome one = RunCalc({"--csv", "--jobs", "1"}, in);
  EXPECT_EQ(one.status, 0);
  EXPECT_EQ(one.err, err);
  EXPECT_NE(one.out.find("1,\"10,000\",8,5,3000,0,0.2,You can afford this loan.,\n"), std::string::npos) << one.out;
  for (const char* block : {"16", "64", "1M"}) {
    SCOPED_TRACE(block);
    const Outcome eight = RunCalc({"--csv", "--jobs", "8", "--block-size", block}, in);
    EXPECT_EQ(eight.out, one.out);
    EXPECT_EQ(eight.err, err);
  }
  // --strict refuses them instead, without a note.
  EXPECT_EQ(RunCalc({"--csv", "--strict"}, in).err, "");
}

// The schedule's new options: each row's month, the payoff month, the
// interest an extra payment saves, the years, the notes and what is refused.
TEST(QuelborCalc, ScheduleTakesExtraPaymentsMonthsAndYears) {
  const std::vector<std::string> loan = {"--principle", "10000", "--interest", "8", "--term", "5", "--income", "3000"};
  const auto with = [&loan](std::vector<std::string> more) {
    std::vector<std::string> args = loan;
    args.insert(args.end(), more.begin(), more.end());
    return RunCalc(args);
  };
  const Outcome months = with({"--schedule=csv", "--start", "2027-02"});
  EXPECT_EQ(months.out.substr(0, months.out.find('\n', 60) + 1),
            "number,month,payment,interest,principal,balance\n1,2027-02,202.76,66.67,136.09,9863.91\n");
  EXPECT_NE(months.out.find("\n60,2032-01,203.08,1.34,201.74,0.00\n"), std::string::npos);
  EXPECT_NE(with({"--totals", "--start", "2027-02"}).out.find("Paid off: 2032-01\n"), std::string::npos);
  const Outcome extra = with({"--totals", "--extra", "100"});
  EXPECT_NE(extra.out.find("Total interest: 1332.88\nInterest saved: 833.04\nMonths sooner: 22\n"), std::string::npos)
      << extra.out;
  const Outcome years = with({"--schedule=yearly"});
  EXPECT_NE(years.out.find("Year     Paid  Interest  Principal  Balance\n   1  2433.12    738.79    1694.33  8305.67\n"),
            std::string::npos)
      << years.out;
  const Outcome json = with({"--schedule=yearly", "--json", "--extra", "50", "--start", "2027-02"});
  EXPECT_NE(json.out.find(R"("interest_saved":518.23,"months_sooner":13,"paid_off":"2030-12","notes":[],"years":[)"
                          R"({"year":2027,"paid":2780.36,)"),
            std::string::npos)
      << json.out;
  // The balloon: 1199 payments of 10.00 repay nothing.
  const Outcome balloon =
      RunCalc({"--principle", "1000", "--interest", "12", "--term", "100", "--income", "3000", "--totals"});
  EXPECT_EQ(balloon.err, "quelbor-calc: note: The last payment, 1010.00, is more than twice the regular one, 10.00: "
                         "a balloon, as the regular payments repay little of the principal\n");
  const struct {
    std::vector<std::string> args;
    const char* err;
  } refused[] = {
      {{"--schedule=csv", "--totals"}, "quelbor-calc: --schedule=csv writes the payments alone; for --totals and the "
                                       "payments together use --schedule, or --schedule --json (see --help)\n"},
      {{"--extra", "100"}, "quelbor-calc: --extra changes only the schedule and its totals: add --totals or "
                           "--schedule (see --help)\n"},
      {{"--totals", "--extra", "-5"}, "quelbor-calc: --extra takes an amount of 0 or more as a field does, a plain "
                                      "decimal number of at most 9 characters such as 150 or 99.50, not \"-5\" (see "
                                      "--help)\n"},
      {{"--totals", "--start", "2027-13"}, "quelbor-calc: --start takes the month of the first payment as YYYY-MM, "
                                           "from 0001-01 to 9999-12, such as 2027-02, not \"2027-13\" (see --help)\n"},
  };
  for (const auto& c : refused) {
    const Outcome outcome = with(c.args);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.err, c.err);
  }
}

}  // namespace
