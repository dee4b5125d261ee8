// The names quelbor-calc gives the input fields on its command line and as
// CSV columns.
#ifndef QUELBOR_CLI_FIELDNAMES_H
#define QUELBOR_CLI_FIELDNAMES_H

#include <string_view>

#include "fields.h"

namespace quelbor {

struct InputField {
  const char* name;  // option without its dashes, and CSV column: the field's name
  Field field;
  const char* help;
};
extern const InputField kInputFields[kInputFieldCount];

// The other spelling of "principle", accepted wherever that name is.
extern const char kPrincipalAlias[];

// The field named `name` (or its alias), or nullptr.
const InputField* FindInputField(std::string_view name) noexcept;

}  // namespace quelbor

#endif
