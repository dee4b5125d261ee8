// TModule and TResId: a module's resources, looked up by id.
#ifndef QUELBOR_PLATFORM_MODULE_H
#define QUELBOR_PLATFORM_MODULE_H

#include "resource.h"

// A resource id; only integer ids exist in this program.
class TResId {
 public:
  TResId(int id) : Id(id) {}
  operator int() const { return Id; }

 private:
  int Id;
};

// A module: a name and a resource script. Each Find returns nullptr when the
// script has no resource of that type and id.
class TModule {
 public:
  explicit TModule(const char* name, const RESOURCESCRIPT& resources = ModuleResources);
  virtual ~TModule();

  const char* GetName() const { return Name; }

  const DLGTEMPLATE* FindDialog(TResId id) const;
  const MENUTEMPLATE* FindMenu(TResId id) const;
  const ACCELTABLE* FindAccelTable(TResId id) const;
  const ICONGROUP* FindIconGroup(TResId id) const;
  const VERSIONINFO* FindVersion(TResId id) const;

 private:
  const char* Name;
  const RESOURCESCRIPT& Resources;
};

// The module that framework objects built with "no module" use: the one set
// here (the application sets itself), else a module over ModuleResources.
TModule* GetApplicationModule();
void SetApplicationModule(TModule* module);

#endif
