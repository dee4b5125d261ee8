// The module's resource script: every resource the program carries, by type.
#include "resource.h"

// Gathers the resource tables defined in other files into one RESOURCESCRIPT, which holds a
// pointer array and a count for each resource type. A new resource needs its extern declaration
// here and an entry in the array of its type.
extern const DLGTEMPLATE Dialog1;
extern const DLGTEMPLATE Dialog22000;
extern const MENUTEMPLATE Menu100;
extern const ACCELTABLE AccelTable100;
extern const ICONGROUP IconGroup1001;
extern const VERSIONINFO Version1;

namespace {

const DLGTEMPLATE* const kDialogs[] = {
  &Dialog1,
  &Dialog22000,
};
const MENUTEMPLATE* const kMenus[] = {&Menu100};
const ACCELTABLE* const kAccelTables[] = {&AccelTable100};
const ICONGROUP* const kIconGroups[] = {&IconGroup1001};
const VERSIONINFO* const kVersions[] = {&Version1};

}  // namespace

// The counts follow the arrays by sizeof, so adding an entry needs no edit here. An array must not
// become empty, because C++ has no zero-length arrays.
extern const RESOURCESCRIPT ModuleResources = {
  kDialogs,  sizeof kDialogs / sizeof kDialogs[0],
  kMenus,       sizeof kMenus / sizeof kMenus[0],
  kAccelTables, sizeof kAccelTables / sizeof kAccelTables[0],
  kIconGroups,  sizeof kIconGroups / sizeof kIconGroups[0],
  kVersions,    sizeof kVersions / sizeof kVersions[0],
};
