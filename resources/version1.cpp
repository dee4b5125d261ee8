// Version resource 1: the product and version data the program file carries.
#include "resource.h"

#include "quelbor_version.h"

static const VERSIONSTRING Version1Strings[] = {
  // Key                Value
  {"CompanyName",       QUELBOR_COMPANY_NAME},
  {"FileDescription",   QUELBOR_FILE_DESCRIPTION},
  {"FileVersion",       QUELBOR_VERSION_TEXT},
  {"InternalName",      QUELBOR_PRODUCT_NAME},
  {"LegalCopyright",    QUELBOR_LEGAL_COPYRIGHT},
  {"LegalTrademarks",   QUELBOR_LEGAL_TRADEMARKS},
  {"OriginalFilename",  QUELBOR_ORIGINAL_FILENAME},
  {"ProductName",       QUELBOR_PRODUCT_NAME},
  {"ProductVersion",    QUELBOR_VERSION_TEXT},
};

extern const VERSIONINFO Version1;
const VERSIONINFO Version1 = {
  1,
  {QUELBOR_VERSION_MAJOR, QUELBOR_VERSION_MINOR, 0, 0},  // file version
  {QUELBOR_VERSION_MAJOR, QUELBOR_VERSION_MINOR, 0, 0},  // product version
  0,                // file-flags mask
  0x3F,             // file flags
  VOS__WINDOWS16,
  VFT_APP,
  0,                // file subtype
  "040904E4",       // U.S. English, code page 1252
  Version1Strings, sizeof Version1Strings / sizeof Version1Strings[0],
  0x0409, 0x04E4,
};
