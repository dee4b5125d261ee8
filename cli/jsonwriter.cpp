// JSON objects written into the rows' buffer: the keys once per batch, each
// value by nlohmann's serializer unless it would copy the value as it is.
#include "jsonwriter.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <system_error>
#include <iterator>
#include <utility>
#include <vector>

#include "messagequote.h"

namespace quelbor {
namespace {

using Json = nlohmann::ordered_json;
constexpr auto kReplace = Json::error_handler_t::replace;
// Bytes of a text the serializer writes at a time; a test row holds texts
// of several pieces.
constexpr std::size_t kSerializedPiece = std::size_t{64} << 10;

// A figure the text shows as a JSON number: its very digits, which
// FormatSignificant and the cents' writer give in JSON's grammar when finite
// ("202.76", "-1.5e-07"); "+INF" and "-NAN" are no number.
bool IsFiniteFigure(std::string_view text) {
  return !text.empty() && text.find_first_of("IN") == std::string_view::npos;
}

// Why a figure is null beside its verdict: "The payment is +INF, ...".
std::string NullFigureWarning(const char* name, std::string_view text) {
  return std::string("The ") + name + " is " + std::string(text) + ", which is no finite number, so it is null";
}

// A finite figure's text that a reader can take as a double: one beyond
// the largest (a share of 1e308 is 1e310 per cent) would be read as
// infinity. Only a long text or an exponent of three digits can be.
bool WithinDoubleRange(std::string_view text) {
  if (text.size() < 300 && text.find("e+3") == std::string_view::npos) return true;
  double value = 0;
  const std::from_chars_result read = std::from_chars(text.data(), text.data() + text.size(), value);
  return read.ec == std::errc();
}

std::string BeyondDoubleWarning(const char* name) {
  return std::string("The ") + name + " is beyond the largest double, so it is null";
}

// Visits the result values in column order: `text(value, present)` for
// each that is a string and `number(value, present)` for each figure, either
// null when not present, and `list(warnings, more)` for the warnings with
// the reasons for null figures after them.
template <typename Text, typename Number, typename List>
void VisitResults(const RowResults& results, Text text, Number number, List list) {
  const bool totalShown = results.calculated && IsFiniteFigure(results.total);
  const bool paymentShown = results.calculated && IsFiniteFigure(results.payment);
  // Rare, so built only when needed: an empty list allocates nothing.
  std::vector<std::string> more;
  if (results.calculated && !totalShown) more.push_back(NullFigureWarning("total", results.total));
  if (results.calculated && !paymentShown) more.push_back(NullFigureWarning("payment", results.payment));
  // The optional figures after the warnings, each shown when there is one
  // that a double holds.
  const char* optional[] = {results.maxPrinciple, results.share, results.share != nullptr ? results.headroom : nullptr,
                            results.totals != nullptr ? results.totals->totalPaid : nullptr,
                            results.totals != nullptr ? results.totals->totalInterest : nullptr};
  const char* const names[] = {"max_principle", "share_percent", "headroom", "total_paid", "total_interest"};
  bool shown[std::size(optional)] = {};
  for (std::size_t i = 0; i < std::size(optional); ++i) {
    if (optional[i] == nullptr || !results.calculated || optional[i][0] == '\0') continue;
    shown[i] = WithinDoubleRange(optional[i]);
    if (!shown[i]) more.push_back(BeyondDoubleWarning(names[i]));
  }
  number(results.total, totalShown);
  number(results.payment, paymentShown);
  text(results.verdict, results.calculated && !results.verdict.empty());
  list(*results.warnings, more);
  for (std::size_t i = 0; i < std::size(optional); ++i) {
    if (optional[i] != nullptr) number(std::string_view(optional[i]), shown[i]);
  }
}

std::string Quoted(std::string_view text) { return Json(std::string(text)).dump(-1, ' ', false, kReplace); }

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

std::string ScenarioJson(const RowResults& results, std::string_view more) {
  const std::vector<const char*> keys = ResultColumns(results.maxPrinciple != nullptr, results.share != nullptr, results.totals != nullptr);
  std::string object;
  std::size_t next = 0;
  auto key = [&] {
    object += next == 0 ? '{' : ',';
    object += Quoted(keys[next++]) + ":";
  };
  VisitResults(
      results,
      [&](std::string_view text, bool present) {
        key();
        object += present ? Quoted(text) : "null";
      },
      [&](std::string_view figure, bool present) {
        key();
        object += present ? std::string(figure) : "null";
      },
      [&](const TextList& list, const std::vector<std::string>& reasons) {
        key();
        object += '[';
        for (std::size_t i = 0; i < list.Count(); ++i) object += (i > 0 ? "," : "") + Quoted(list.Item(i));
        for (std::size_t i = 0; i < reasons.size(); ++i) {
          object += (i + list.Count() > 0 ? "," : "") + Quoted(reasons[i]);
        }
        object += ']';
      });
  object += more;
  return object + "}\n";
}

namespace {

// One object of a row's texts under `keys`, the month after the first.
void AppendObject(std::string& member, const char* const (&keys)[kScheduleColumns], const ScheduleRowTexts& texts) {
  // The texts are JSON numbers as they are: digits, a point, a sign.
  member += member.back() == '[' ? "{" : ",{";
  for (std::size_t i = 0; i < kScheduleColumns; ++i) {
    member += std::string(i > 0 ? ",\"" : "\"") + keys[i] + "\":";
    member += texts[i];
    if (i == 0 && texts.month[0] != '\0') member += std::string(",\"") + kMonthColumnKey + "\":\"" + texts.month + '"';
  }
  member += '}';
}

}  // namespace

std::string ScheduleMember(const std::vector<ScheduleRow>* rows, int firstMonth) {
  if (rows == nullptr) return ",\"schedule\":null";
  std::string member = ",\"schedule\":[";
  for (const ScheduleRow& row : *rows) AppendObject(member, kScheduleColumnKeys, TextsOfRow(row, firstMonth));
  return member + "]";
}

std::string YearsMember(const std::vector<YearRow>* years) {
  if (years == nullptr) return ",\"years\":null";
  std::string member = ",\"years\":[";
  for (const YearRow& year : *years) AppendObject(member, kYearColumnKeys, TextsOfYear(year));
  return member + "]";
}

std::string StringsMember(const char* name, const std::vector<std::string>& texts) {
  std::string member = std::string(",\"") + name + "\":[";
  for (std::size_t i = 0; i < texts.size(); ++i) member += (i > 0 ? "," : "") + Quoted(texts[i]);
  return member + "]";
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
      return "the header has the column " + MessageQuote(name) +
             " twice (or a name that is the same once invalid UTF-8 is replaced), "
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
  // Dumped whole, a long text of escapes would be in memory three times
  // over, its dump up to six times its size: dumped in pieces, each cut
  // before an ASCII byte, where the serializer's UTF-8 check starts afresh,
  // it is written the same and needs memory for its output alone.
  std::string& piece = cell_.get_ref<std::string&>();
  if (text.size() <= kSerializedPiece) {
    piece.assign(text);
    Append(cell_.dump(-1, ' ', false, kReplace));
    return;
  }
  Append("\"");
  while (!text.empty()) {
    std::size_t cut = std::min(text.size(), kSerializedPiece);
    while (cut < text.size() && static_cast<unsigned char>(text[cut]) >= 0x80) ++cut;
    piece.assign(text.substr(0, cut));
    const std::string dumped = cell_.dump(-1, ' ', false, kReplace);
    Append(std::string_view(dumped).substr(1, dumped.size() - 2));  // without its quotes
    text.remove_prefix(cut);
  }
  Append("\"");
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
      [this](std::string_view figure, bool present) {
        Append(keys_[column_++]);
        Append(present ? figure : std::string_view("null"));
      },
      [this](const TextList& list, const std::vector<std::string>& reasons) {
        // A list of strings, as the serializer writes one without indent.
        Append(keys_[column_++]);
        Append("[");
        for (std::size_t i = 0; i < list.Count(); ++i) String(i > 0 ? "," : "", list.Item(i));
        for (std::size_t i = 0; i < reasons.size(); ++i) String(i + list.Count() > 0 ? "," : "", reasons[i]);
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
