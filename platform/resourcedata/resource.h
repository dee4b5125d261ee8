// Resource types: the program's resource script is data tables of these,
// looked up by id as the window system looks up a module's resources.
#ifndef QUELBOR_PLATFORM_RESOURCEDATA_RESOURCE_H
#define QUELBOR_PLATFORM_RESOURCEDATA_RESOURCE_H

#include "windefs.h"

// One control of a dialog template; coordinates in dialog units.
struct DLGITEM {
  const char* ClassName;  // "EDIT", "BUTTON", "STATIC", "BorStatic", "BorShade", "BorBtn"
  WORD Id;                // 0xFFFF (-1) for controls nobody addresses
  short X, Y, Cx, Cy;
  DWORD Style;
  const char* Text;
  // What assistive technology calls a control that no label names (Latin-1);
  // nullptr: the name the window system derives.
  const char* AccessibleName = nullptr;
};

struct DLGTEMPLATE {
  WORD Id;
  DWORD Style;
  short X, Y, Cx, Cy;
  const char* ClassName;  // "bordlg" for the custom-control dialog class
  const char* Caption;
  short PointSize;
  const char* FaceName;
  const DLGITEM* Items;
  int ItemCount;
};

// Menus are written flat, in resource order: a popup is followed by its items.
struct MENUITEM {
  UINT Flags;  // MF_POPUP, MF_END
  WORD Id;     // 0 for popups
  const char* Text;
};

struct MENUTEMPLATE {
  WORD Id;
  const MENUITEM* Items;
  int ItemCount;
};

struct ACCEL {
  BYTE Flags;  // FVIRTKEY | FSHIFT | FCONTROL | FALT, FLASTACC on the last entry
  WORD Key;    // a virtual-key code
  WORD Cmd;
};

struct ACCELTABLE {
  WORD Id;
  const ACCEL* Entries;
  int EntryCount;
};

// One image of an icon group: rows top to bottom, one character a pixel: a
// hex digit indexes Palette, '.' is transparent (the image's mask).
struct ICONIMAGE {
  WORD Id;
  int Width, Height, BitsPerPixel;
  const DWORD* Palette;  // 1 << BitsPerPixel colours as 0xRRGGBB
  const char* const* Rows;
};

struct ICONGROUP {
  WORD Id;
  const ICONIMAGE* Images;
  int ImageCount;
};

// Fixed-part values of a version resource.
const DWORD VOS__WINDOWS16 = 0x00000001UL;
const DWORD VFT_APP        = 0x00000001UL;

struct VERSIONSTRING {
  const char* Key;
  const char* Value;
};

struct VERSIONINFO {
  WORD Id;
  WORD FileVersion[4];
  WORD ProductVersion[4];
  DWORD FileFlagsMask, FileFlags, FileOS, FileType, FileSubtype;
  const char* StringTable;  // "040904E4"
  const VERSIONSTRING* Strings;
  int StringCount;
  WORD Language, CodePage;
};

// The module's resources; the program's resource script defines it.
struct RESOURCESCRIPT {
  const DLGTEMPLATE* const* Dialogs;
  int DialogCount;
  const MENUTEMPLATE* const* Menus;
  int MenuCount;
  const ACCELTABLE* const* AccelTables;
  int AccelTableCount;
  const ICONGROUP* const* IconGroups;
  int IconGroupCount;
  const VERSIONINFO* const* Versions;
  int VersionCount;
};

extern const RESOURCESCRIPT ModuleResources;

#endif
