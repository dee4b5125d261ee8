// quelbor-calc run as a process: options, CSV batches, and its failures.
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

#include "quelbor_version.h"

extern char** environ;

namespace {

struct Outcome {
  int status;  // exit status, or -1 when the program did not exit normally
  std::string out;
  std::string err;
};

// Runs quelbor-calc with `args`, feeding `input` to its standard input while
// collecting both outputs, so that a large batch cannot stall on a full pipe.
Outcome RunCalc(const std::vector<std::string>& args, const std::string& input = "") {
  int in[2], out[2], err[2];
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) {
    ADD_FAILURE() << "pipe failed";
    return {-1, "", ""};
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  for (const int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) {
    posix_spawn_file_actions_addclose(&actions, fd);
  }
  std::vector<std::string> words = {QUELBOR_CALC_PATH};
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

TEST(QuelborCalc, ScenarioPrintsFiguresAndVerdictWithWarningsOnStderr) {
  const ScenarioCase cases[] = {
      {"first example", kFirstExample,
       "Total: 250\nPayment: 202.76\nYou can afford this loan.\n", ""},
      {"second example, equals signs, the other spelling of principle",
       {"--visa=100", "--car=350", "--principal=200000", "--interest=7.5", "--term=30", "--income=4000"},
       "Total: 450\nPayment: 1398.43\nYou can NOT afford this loan\n", ""},
      {"all blank: four warnings in reading order", {},
       "Total: 0\nPayment: 0.08\nYou can afford this loan.\n",
       "ERROR: " + kIncome + "\nERROR: " + kInterest + "\nERROR: " + kPrinciple + "\nERROR: " + kTerm + "\n"},
      {"an empty value is blank",
       {"--principle", "10000", "--interest", "8", "--term", "", "--income", "3000"},
       "Total: 0\nPayment: 869.88\nYou can afford this loan.\n", "ERROR: " + kTerm + "\n"},
      // Negative numbers are inputs, not options.
      {"values that begin with a minus sign",
       {"--visa", "-50", "--principle", "-10000", "--interest", "8", "--term", "5", "--income", "3000"},
       "Total: -50\nPayment: 202.76\nYou can afford this loan.\n", ""},
      {"a negative income: no verdict", {"--principle", "10000", "--interest", "8", "--term", "5", "--income", "-3000"},
       "Total: 0\nPayment: 202.76\n\n", "ERROR: " + kCannotJudge + "\n"},
      // A space is a text, not a blank: no warning, and it reads as 0.
      {"a field of a space is not blank",
       {"--principle", "10000", "--interest", "8", "--term", "5", "--income", " "},
       "Total: 0\nPayment: 202.76\n\n", "ERROR: " + kCannotJudge + "\n"},
      {"only nine characters count", {"--visa", "1234567890", "--principle", "0", "--interest", "8", "--term", "5",
       "--income", "1e12"}, "Total: 1.234568e+08\nPayment: 0\nYou can afford this loan.\n", ""},
  };
  for (const ScenarioCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = RunCalc(c.args);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, c.out);
    EXPECT_EQ(outcome.err, c.err);
  }
}

TEST(QuelborCalc, HelpAndVersionGoToStdout) {
  const Outcome help = RunCalc({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  for (const char* word : {"Usage: quelbor-calc", "--store-credit-3", "--principle,--principal", "--csv"}) {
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
  const std::vector<std::string> cases[] = {
      {"--salary", "3000"},
      {"--income"},
      {"3000"},
      {"--visa", "1", "--visa", "2"},
      {"--csv", "--visa", "50"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
    const Outcome outcome = RunCalc(args);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    ASSERT_FALSE(outcome.err.empty());
    EXPECT_EQ(outcome.err.rfind("quelbor-calc: ", 0), 0u) << outcome.err;
    EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << "one line: " << outcome.err;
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
       "", 0},
      {"a header alone; no line end at the end", "visa,Total", "visa,Total,total,payment,verdict,warnings\n", "", 0},
      {"a last row without a line end", kLoanHeader + "\n1," + kLoanRow,
       kLoanHeader + kLoanResults + "1," + kLoanRowOut, "", 0},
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
      {"empty input", "", "", "quelbor-calc: no header row in the input\n", 1},
      {"only empty lines", "\n\r\n\n", "", "quelbor-calc: no header row in the input\n", 1},
      {"a result column in the header", "id,total\n1,2\n", "",
       "quelbor-calc: line 1: the header already has a column \"total\", which the results would repeat\n", 1},
      {"a field twice", "\nvisa,id,visa\n", "", "quelbor-calc: line 2: the header has the column \"visa\" twice\n", 1},
      {"a field in both spellings", "principle,principal\n", "",
       "quelbor-calc: line 1: the header has both \"principle\" and \"principal\", which name the same field\n", 1},
  };
  for (const BatchCase& c : cases) ExpectBatch(c);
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

}  // namespace
