// JSON objects written into the rows' buffer: the keys once per batch, each
// value by nlohmann's serializer unless it would copy the value as it is.
#include "jsonwriter.h"

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace quelbor {
namespace {

using Json = nlohmann::ordered_json;
constexpr auto kReplace = Json::error_handler_t::replace;

// A string value that keeps its capacity when it was a string already.
void SetText(Json& value, std::string_view text) {
  if (value.is_string()) {
    value.get_ref<std::string&>().assign(text);
  } else {
    value = std::string(text);
  }
}

// A list of strings that keeps its strings' capacity from row to row.
void SetList(Json& value, const TextList& list) {
  if (!value.is_array()) value = Json::array();
  auto& items = value.get_ref<Json::array_t&>();
  items.resize(list.Count());
  for (std::size_t i = 0; i < items.size(); ++i) SetText(items[i], list.Item(i));
}

// Visits the result values in column order: `text(value, present)` for
// each that is a string, or null when not present, and `list` for the
// warnings.
template <typename Text, typename List>
void VisitResults(const RowResults& results, Text text, List list) {
  text(results.total, results.calculated);
  text(results.payment, results.calculated);
  text(results.verdict, results.calculated && !results.verdict.empty());
  list(*results.warnings);
  if (results.maxPrinciple != nullptr) {
    text(std::string_view(results.maxPrinciple),
         results.calculated && std::strcmp(results.maxPrinciple, kNoMaxPrinciple) != 0);
  }
}

// What nlohmann's serializer does not write as it is between quotes:
// control characters, '"' and '\\', which it escapes, and bytes above
// ASCII, which it checks as UTF-8.
constexpr ByteSet EscapedOrChecked() {
  ByteSet set;
  for (int c = 0; c < 256; ++c) set.has[c] = c < 0x20 || c >= 0x80 || c == '"' || c == '\\';
  return set;
}
constexpr ByteSet kEscapedOrChecked = EscapedOrChecked();

}  // namespace

std::string ScenarioJson(const RowResults& results) {
  const std::vector<const char*> keys = ResultColumns(results.maxPrinciple != nullptr);
  Json object = Json::object();
  std::size_t next = 0;
  VisitResults(
      results,
      [&](std::string_view text, bool present) { object[keys[next++]] = present ? Json(std::string(text)) : Json(); },
      [&](const TextList& list) { SetList(object[keys[next++]], list); });
  return object.dump(-1, ' ', false, kReplace) + "\n";
}

JsonRowWriter::JsonRowWriter(RowSink& sink) : RowWriter(sink), cell_("") {
  RowWriter::SetLineEnd("\n");
}

std::string JsonRowWriter::Header(const std::vector<std::string>& names,
                                  const std::vector<const char*>& resultColumns) {
  // The keys are the same in every row: written once, as the serializer
  // writes them, each after what separates it from the value before. The
  // key as written also finds names that differ only in invalid UTF-8.
  std::set<std::string> written;
  for (const std::string& name : names) {
    const std::string key = Json(name).dump(-1, ' ', false, kReplace);
    if (!written.insert(key).second) {
      return "the header has the column \"" + name +
             "\" twice (or a name that is the same once invalid UTF-8 is replaced), "
             "which JSON keys cannot repeat";
    }
    keys_.push_back((keys_.empty() ? "{" : ",") + key + ":");
  }
  for (const char* column : resultColumns) {
    keys_.push_back((keys_.empty() ? "{" : ",") + Json(column).dump() + ":");
  }
  return {};
}

void JsonRowWriter::String(std::string_view before, std::string_view text) {
  // The serializer decodes every byte as UTF-8, which cost JSON Lines a
  // third of its rows a second (bench/batch_bench.cpp): a value it would
  // write as it is, the copy that finds out is the output. Tests compare
  // the output with the serializer's.
  char* const begin = Room(before.size() + text.size() + 2);
  std::memcpy(begin, before.data(), before.size());
  char* const value = begin + before.size();
  *value = '"';
  if (!CopyFinding(text, value + 1, kEscapedOrChecked)) {
    value[text.size() + 1] = '"';
    Commit(before.size() + text.size() + 2);
    return;
  }
  Commit(before.size());
  Serialized(text);
}

void JsonRowWriter::Serialized(std::string_view text) {
  cell_.get_ref<std::string&>().assign(text);
  Append(cell_.dump(-1, ' ', false, kReplace));
}

// Cells come in header order, so each goes out at once after its key.
void JsonRowWriter::Cell(std::string_view text) { Text(text); }

void JsonRowWriter::Results(const RowResults& results) {
  VisitResults(
      results,
      [this](std::string_view text, bool present) {
        if (present) {
          Text(text);
        } else {
          Append(keys_[column_++]);
          Append("null");
        }
      },
      [this](const TextList& list) {
        // A list of strings, as the serializer writes one without indent.
        Append(keys_[column_++]);
        Append("[");
        for (std::size_t i = 0; i < list.Count(); ++i) String(i > 0 ? "," : "", list.Item(i));
        Append("]");
      });
  Append("}");
  column_ = 0;
}

// Every line feed in a value is escaped, so each one written ends a row.
std::size_t JsonRowWriter::WholeRows(const char* data, std::size_t size) const {
  for (std::size_t i = size; i > 0; --i) {
    if (data[i - 1] == '\n') return i;
  }
  return 0;
}

}  // namespace quelbor
