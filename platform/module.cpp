// Resource lookup by id over a module's resource script.
#include "module.h"

namespace {

// Linear search shared by the Find methods: null entries are skipped and the first of duplicate
// ids wins. Ids are stored as WORD, so a negative id or one above 65535 matches nothing.
template <class Resource>
const Resource* FindById(const Resource* const* list, int count, int id) {
  for (int i = 0; i < count; ++i) {
    if (list[i] != nullptr && list[i]->Id == id) return list[i];
  }
  return nullptr;
}

TModule* applicationModule = nullptr;

}  // namespace

// Only the name's pointer and a reference to the script are kept, so both must outlive the module.
TModule::TModule(const char* name, const RESOURCESCRIPT& resources)
    : Name(name), Resources(resources) {}

TModule::~TModule() {
  // Without this, GetApplicationModule would return a dangling pointer; cleared, it falls back to
  // its own module.
  if (applicationModule == this) applicationModule = nullptr;
}

const DLGTEMPLATE* TModule::FindDialog(TResId id) const {
  return FindById(Resources.Dialogs, Resources.DialogCount, id);
}

const MENUTEMPLATE* TModule::FindMenu(TResId id) const {
  return FindById(Resources.Menus, Resources.MenuCount, id);
}

const ACCELTABLE* TModule::FindAccelTable(TResId id) const {
  return FindById(Resources.AccelTables, Resources.AccelTableCount, id);
}

const ICONGROUP* TModule::FindIconGroup(TResId id) const {
  return FindById(Resources.IconGroups, Resources.IconGroupCount, id);
}

const VERSIONINFO* TModule::FindVersion(TResId id) const {
  return FindById(Resources.Versions, Resources.VersionCount, id);
}

TModule* GetApplicationModule() {
  if (applicationModule != nullptr) return applicationModule;
  static TModule programModule("quelbor");
  return &programModule;
}

// Ownership stays with the caller; nullptr brings back the fallback module.
void SetApplicationModule(TModule* module) { applicationModule = module; }
