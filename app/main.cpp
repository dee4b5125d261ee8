// The process entry: records the start-up parameters, then runs OwlMain.
#include "application.h"
#include "winshell.h"

int main(int argc, char* argv[]) {
  SetStartupParameters(argc, argv);
  return OwlMain(argc, argv);
}
