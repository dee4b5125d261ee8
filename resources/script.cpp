// The module's resource script: every resource the program carries, by type.
#include "resource.h"

extern const DLGTEMPLATE Dialog1;

namespace {

const DLGTEMPLATE* const kDialogs[] = {
  &Dialog1,
};

}  // namespace

extern const RESOURCESCRIPT ModuleResources = {
  kDialogs,  sizeof kDialogs / sizeof kDialogs[0],
  nullptr,   0,  // menus
  nullptr,   0,  // accelerator tables
  nullptr,   0,  // icon groups
  nullptr,   0,  // version resources
};
