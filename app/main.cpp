// The process entry: answers --help and --version without the window
// system, else records the start-up parameters and runs OwlMain.
#include <cstdio>
#include <cstring>

#include "application.h"
#include "module.h"
#include "quelbor_version.h"
#include "winshell.h"

namespace {

const char kUsage[] = "Usage: quelbor [-iconic]\n"
                      "Opens " QUELBOR_DISPLAY_NAME "'s window, which tells whether a proposed loan is affordable.\n"
                      "\n"
                      "  -iconic    start with the window minimized\n"
                      "  --help     print this help and exit\n"
                      "  --version  print the version and exit\n"
                      "\n"
                      "Every other argument is ignored. Without a display: xvfb-run quelbor\n"
                      "The same calculation for scripts and CSV batches: quelbor-calc --help\n";

const char* VersionString(const VERSIONINFO& version, const char* key) {
  for (int i = 0; i < version.StringCount; ++i) {
    if (std::strcmp(version.Strings[i].Key, key) == 0) return version.Strings[i].Value;
  }
  return nullptr;
}

// Writes the answer to --help or --version; a failed write is named, as
// any lost output should be.
int Answer(const char* option, const char* text) {
  if (std::fputs(text, stdout) < 0 || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "quelbor: %s: the answer could not be written\n", option);
    return 1;
  }
  return 0;
}

// The product name and version from the program file's version resource.
int AnswerVersion() {
  const VERSIONINFO* version = GetApplicationModule()->FindVersion(1);
  const char* name = version != nullptr ? VersionString(*version, "ProductName") : nullptr;
  const char* number = version != nullptr ? VersionString(*version, "ProductVersion") : nullptr;
  if (name == nullptr || number == nullptr) {
    std::fputs("quelbor: the program carries no version resource\n", stderr);
    return 1;
  }
  char text[256];
  std::snprintf(text, sizeof text, "%s (%s) %s\n", name, QUELBOR_DISPLAY_NAME, number);
  return Answer("--version", text);
}

}  // namespace

int main(int argc, char* argv[]) {
  // The two answers every program gives, with or without a display; any
  // other argument means nothing, as before.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) return Answer("--help", kUsage);
    if (std::strcmp(argv[i], "--version") == 0) return AnswerVersion();
  }
  SetStartupParameters(argc, argv);
  return OwlMain(argc, argv);
}
