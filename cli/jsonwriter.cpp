// JSON objects from reused nlohmann values, dumped straight into the rows'
// buffer by nlohmann's own serializer.
#include "jsonwriter.h"

#include <cstring>
#include <memory>
#include <set>
#include <utility>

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

void SetTextOrNull(Json& value, std::string_view text, bool present) {
  if (present) {
    SetText(value, text);
  } else {
    value = nullptr;
  }
}

// The result values of `object`, whose keys from `first` on are the
// result columns, set to `results`.
void SetResults(Json& object, std::size_t first, const RowResults& results) {
  auto slot = object.get_ref<Json::object_t&>().begin() + static_cast<std::ptrdiff_t>(first);
  SetTextOrNull((slot++)->second, results.total, results.calculated);
  SetTextOrNull((slot++)->second, results.payment, results.calculated);
  SetTextOrNull((slot++)->second, results.verdict, results.calculated && !results.verdict.empty());
  Json& warnings = (slot++)->second;
  if (!warnings.is_array()) warnings = Json::array();
  auto& list = warnings.get_ref<Json::array_t&>();
  list.resize(results.warnings->Count());
  for (std::size_t i = 0; i < list.size(); ++i) SetText(list[i], results.warnings->Item(i));
  if (results.maxPrinciple != nullptr) {
    const bool figure = results.calculated && std::strcmp(results.maxPrinciple, kNoMaxPrinciple) != 0;
    SetTextOrNull(slot->second, results.maxPrinciple, figure);
  }
}

}  // namespace

bool IsWrittenAsItIs(std::string_view text) noexcept {
  for (const char c : text) {
    if (c < 0x20 || c > 0x7E || c == '"' || c == '\\') return false;
  }
  return true;
}

namespace {

// Where the serializer writes: the rows' buffer, through a function that
// may append to it.
template <typename Appender>
class AppendingAdapter : public nlohmann::detail::output_adapter_protocol<char> {
 public:
  explicit AppendingAdapter(Appender append) : append_(std::move(append)) {}
  void write_character(char c) override { append_(std::string_view(&c, 1)); }
  void write_characters(const char* s, std::size_t length) override { append_(std::string_view(s, length)); }

 private:
  Appender append_;
};

template <typename Appender>
nlohmann::detail::output_adapter_t<char> MakeAdapter(Appender append) {
  return std::make_shared<AppendingAdapter<Appender>>(std::move(append));
}

}  // namespace

std::string ScenarioJson(const RowResults& results) {
  Json object = Json::object();
  for (const char* key : ResultColumns(results.maxPrinciple != nullptr)) object.emplace(key, nullptr);
  SetResults(object, 0, results);
  return object.dump(-1, ' ', false, kReplace) + "\n";
}

JsonRowWriter::JsonRowWriter(RowSink& sink)
    : RowWriter(sink),
      cell_(""),
      results_(Json::object()),
      serializer_(MakeAdapter([this](std::string_view text) { Append(text); }), ' ', kReplace) {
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
    results_.emplace(column, nullptr);
    keys_.push_back((keys_.empty() ? "{" : ",") + Json(column).dump() + ":");
  }
  return {};
}

void JsonRowWriter::Value(const Json& value) {
  if (value.is_string() && IsWrittenAsItIs(value.get_ref<const std::string&>())) {
    // What the serializer would write, without its per-byte decoding
    // (bench/batch_bench.cpp); tests compare the two.
    Append("\"");
    Append(value.get_ref<const std::string&>());
    Append("\"");
  } else {
    serializer_.dump(value, false, false, 0);
  }
}

// Cells come in header order, so each goes out at once after its key.
void JsonRowWriter::Cell(std::string_view text) {
  Append(keys_[column_++]);
  cell_.get_ref<std::string&>().assign(text);
  Value(cell_);
}

void JsonRowWriter::Results(const RowResults& results) {
  SetResults(results_, 0, results);
  for (const auto& entry : results_.get_ref<Json::object_t&>()) {
    Append(keys_[column_++]);
    Value(entry.second);
  }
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
