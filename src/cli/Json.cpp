/*
 * Turns a forecast tree and its document fields into indented JSON text and back. One set of field
 * templates names the keys of each record and runs with either a Writer, which builds a JSON
 * value, or a Reader, which fills the record and remembers the keys it used. Writing ends in
 * Print; reading parses under a duplicate key check, fills a fresh tree, and then checks tax
 * modes, document fields, shape and figures in that order. Content that does not fit is thrown as
 * NotAForecast with its place, and ForecastFromJson turns that into an error text.
 */
#include "cli/Json.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "model/FigureBounds.h"
#include "model/Items.h"
#include "model/Shape.h"
#include "persistence/DataFile.h"

namespace Cli {
namespace {

using Json = nlohmann::ordered_json;
using Database::ObjectList;

// Written as the first member and compared exactly on reading.
constexpr const char* kFormatName = "quorvel-forecast";
// The reader accepts this number alone. Missing and unknown keys are both errors, so adding,
// renaming or dropping a key in the field templates changes which files can be read.
constexpr std::int64_t kFormatVersion = 1;

// Largest amount (cents or hundredths of a percent) that the data file stores exactly.
constexpr std::int64_t kMaxAmount = (std::int64_t{1} << 50) - 1;

// Kept in 64 bits so that a JSON integer is compared with the limits before it is narrowed.
constexpr std::int64_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kIntMax = std::numeric_limits<std::int32_t>::max();

// Keys of the row lists of a year, by item type.
constexpr std::array<const char*, Item::kTypeCount> kRowKeys = {"income",
                                                                "direct_cost",
                                                                "expense",
                                                                "other_income",
                                                                "capital_receipt",
                                                                "capital_expense",
                                                                "capital_payment",
                                                                "tax",
                                                                "bank_account",
                                                                "investment",
                                                                "loan",
                                                                "total",
                                                                "note"};

// Keys of the three series of a graph.
constexpr std::array<const char*, Database::kGraphSeriesCount> kGraphSeriesKeys = {
    "actual", "expected", "variance"};

// JSON that is not a forecast; the message starts with the JSON path of the offending value.
class NotAForecast final : public std::runtime_error {
  public:
    explicit NotAForecast(const std::string& what) : std::runtime_error(what) {}
};

// Gives T the constness of Source, so that the one static_cast in RowFields suits the const rows
// of the Writer and the mutable rows of the Reader.
template <class T, class Source>
using SameConst = std::conditional_t<std::is_const_v<Source>, const T, T>;

// ======================= the fields of each record, for both directions =======================
// V is the Writer (fields are const) or the Reader (fields are set).

template <class V, class B>
void BaseFields(V& v, B& entity) {
    // The entity offers these values through accessors, not as fields, so they pass through
    // locals: the Writer reads the locals, the Reader overwrites them.
    std::string name = entity.Name();
    bool hidden = entity.IsHidden();
    std::int32_t printFlag = entity.GetPrintFlag();
    v.Str("name", name);
    v.Bool("hidden", hidden);
    v.Int("print_flag", printFlag);
    // The Writer gets const entities, for which the setters would not compile. For the Reader the
    // locals now hold the values from the JSON.
    if constexpr (!std::is_const_v<B>) {
        entity.SetName(std::move(name));
        entity.SetHidden(hidden);
        entity.SetPrintFlag(printFlag);
    }
}

template <class V, class D>
void DocumentFieldsOf(V& v, D& d) {
    // The order of these calls is the order of the keys in the output, because ordered_json keeps
    // insertion order. The Reader looks members up by name, so a file may list them in another
    // order.
    v.Str("font_name", d.fontName);
    v.Int("font_size", d.fontSize);
    v.Int("zoom", d.zoom);
    v.Int64("last_modified", d.lastModified);
    // The count is fixed: the Reader refuses an array with more or fewer entries than
    // kSeriesCount.
    v.Array("graph_series", Persistence::kSeriesCount, [&](auto& e, size_t i) {
        e.Bool("shown", d.series[i].shown);
        e.Int("colour", d.series[i].colour);
    });
    v.Int("offset_year", d.offsetYear);
}

template <class V, class R>
void BaseItemFields(V& v, R& row) {
    BaseFields(v, row);
    v.Int("note_count", row.noteCount);
}

template <class V, class R>
void ItemFields(V& v, R& row) {
    BaseItemFields(v, row);
    v.Int("sign", row.sign);
    v.Amounts("expected", row.expected);
    v.Amounts("actual", row.actual);
    v.Amounts("percent", row.percent);
    // The bounds bind the Reader only. A mode of 4 in a file is refused, while the Writer ignores
    // the bounds and puts out what the row holds.
    v.Ints("mode", row.mode, 0, 3);
    // Unlike the arrays above, this list may have any length, including zero.
    v.IntList("tax_slots", row.taxSlots, kIntMin, kIntMax);
}

template <class V, class R>
void TaxSumFields(V& v, R& row) {
    BaseItemFields(v, row);
    v.Amounts("expected_adjustments", row.expectedAdjustments);
    v.Amounts("actual_adjustments", row.actualAdjustments);
    v.Bools("use_actual_tax", row.useActualTax);
    v.Int("expanded", row.expanded);
}

template <class V, class R>
void BankFields(V& v, R& row) {
    BaseItemFields(v, row);
    v.Bool("hide_credit_interest", row.hideCreditInterest);
    v.Bool("hide_overdraft_interest", row.hideOverdraftInterest);
    v.Bool("hide_overdraft_limit", row.hideOverdraftLimit);
    v.Amount("opening_expected", row.openingExpected);
    v.Amount("opening_actual", row.openingActual);
    v.Amounts("expected_adjustments", row.expectedAdjustments);
    v.Amounts("expected_overdraft_limit", row.expectedOverdraftLimit);
    v.Amounts("expected_overdraft_rate", row.expectedOverdraftRate);
    v.Amounts("expected_excess_rate", row.expectedExcessRate);
    v.Amounts("expected_credit_rate", row.expectedCreditRate);
    v.Amounts("actual_adjustments", row.actualAdjustments);
    v.Amounts("actual_overdraft_limit", row.actualOverdraftLimit);
    v.Amounts("actual_credit_interest", row.actualCreditInterest);
    v.Amounts("actual_overdraft_interest", row.actualOverdraftInterest);
    v.Bools("use_actual_balance", row.useActualBalance);
}

template <class V, class R>
void LoanFields(V& v, R& row) {
    BaseItemFields(v, row);
    v.Int("sign", row.sign);
    v.Amount("opening_expected", row.openingExpected);
    v.Amount("opening_actual", row.openingActual);
    v.Amounts("expected_advances", row.expectedAdvances);
    v.Amounts("expected_rate", row.expectedRate);
    v.Amounts("expected_payments", row.expectedPayments);
    v.Amounts("expected_adjustments", row.expectedAdjustments);
    v.Amounts("actual_advances", row.actualAdvances);
    v.Amounts("actual_interest", row.actualInterest);
    v.Amounts("actual_payments", row.actualPayments);
    v.Amounts("actual_adjustments", row.actualAdjustments);
    v.Bools("use_actual_balance", row.useActualBalance);
    v.Int("expanded", row.expanded);
}

template <class V, class R>
void NoteFields(V& v, R& note) {
    BaseItemFields(v, note);
    v.Str("text", note.text);
    // The entries are plain values in a std::vector, so they go through Vector; List is for the
    // ObjectList members, whose elements are held by pointer.
    v.Vector("entries", note.entries, [](auto& e, auto& entry) {
        e.Int("type", entry.type);
        e.Int("position", entry.position);
    });
}

// Every list of a year holds one row class, the one CreateItem makes for its type.
template <class V, class R>
void RowFields(V& v, R& row) {
    using namespace Item;
    // The casts below are unchecked, so they rely on GetItemClass naming the real class of the
    // row.
    switch (row.GetItemClass()) {
        case ItemClass::Item:
            ItemFields(v, static_cast<SameConst<CItem, R>&>(row));
            break;
        case ItemClass::TaxSum:
            TaxSumFields(v, static_cast<SameConst<CTaxSum, R>&>(row));
            break;
        case ItemClass::Bank:
            BankFields(v, static_cast<SameConst<CBank, R>&>(row));
            break;
        case ItemClass::Loan:
            LoanFields(v, static_cast<SameConst<CLoan, R>&>(row));
            break;
        case ItemClass::Note:
            NoteFields(v, static_cast<SameConst<CNote, R>&>(row));
            break;
        // This is a logic_error and not a NotAForecast, so ForecastFromJson does not turn it into
        // an error text; it passes on to the caller.
        case ItemClass::Base:
            throw std::logic_error("a row without a class");
    }
}

template <class V, class D>
void DisplayFields(V& v, D& d) {
    // Has to agree with the tax_mode of the enclosing view. That can be tested only when the
    // view's years are there, so CheckTaxModes does it after the whole tree is read.
    v.Bool("tax_exclusive", d.taxExclusive);
    v.Bool("brackets", d.brackets);
    v.Bool("cents", d.cents);
    v.Bool("include_hidden_columns", d.includeHiddenColumns);
    v.Bool("expected_total", d.expectedTotal);
    v.Bool("expected_percentage", d.expectedPercentage);
    v.Bool("actual_total", d.actualTotal);
    v.Bool("actual_percentage", d.actualPercentage);
    v.Bool("variance_total", d.varianceTotal);
    v.Bool("variance_percentage", d.variancePercentage);
    v.Bool("extra_column_1", d.extraColumn1);
    v.Bool("extra_column_2", d.extraColumn2);
    v.Bools("actual_shown", d.actualShown);
    v.Bools("expected_shown", d.expectedShown);
    v.Bools("variance_shown", d.varianceShown);
}

template <class V, class G>
void GraphFields(V& v, G& graph) {
    BaseFields(v, graph);
    // The series form an object keyed by name, and each holds an array with one entry per caption
    // row. The two indexes s and i together pick the element of the graph's parallel tables.
    v.Object("series", [&](auto& series) {
        for (size_t s = 0; s < Database::kGraphSeriesCount; ++s) {
            series.Array(kGraphSeriesKeys[s], Item::kCaptionRowCount, [&](auto& line, size_t i) {
                line.Bool("visible", graph.seriesVisible[s][i]);
                line.Int("colour", graph.seriesColour[s][i]);
                line.Bools("months", graph.monthFlags[s][i]);
            });
        }
    });
}

template <class V, class Y>
void YearFields(V& v, Y& year) {
    BaseFields(v, year);
    v.Int("year", year.year);
    // Months are numbered from 0 here, so 11 is the highest, while the length below is a count
    // from 1 to 12.
    v.Int("start_month", year.startMonth, 0, 11);
    v.Int("months", year.months, 1, 12);
    v.Object("display", [&](auto& d) { DisplayFields(d, year.display); });
    v.List("graphs", year.graphs, [](auto& g, auto& graph) { GraphFields(g, graph); });
    v.Object("rows", [&](auto& rows) {
        // The type number is also the index into kRowKeys, so that table has to keep the order of
        // the item types: type 0 goes under "income", type 1 under "direct_cost".
        for (int type = 0; type < Item::kTypeCount; ++type) {
            // The last argument makes an empty row of the right class for the type. Only the
            // Reader calls it, since the element type of the list alone does not tell which class
            // to create; the Writer takes it and ignores it.
            rows.List(
                kRowKeys[static_cast<size_t>(type)], year.Items(type),
                [](auto& r, auto& row) { RowFields(r, row); },
                [type] { return Item::CreateItem(type); });
        }
    });
    v.Ints("section_expanded", year.sectionExpanded);
    // Three parallel arrays of the year are joined into one record per caption, with i as the
    // common index.
    v.Array("derived_captions", Database::kDerivedCaptionCount, [&](auto& c, size_t i) {
        c.Str("text", year.captions[i]);
        c.Int("option", year.captionOptions[i], 0, 2);
        c.Bool("append_tax", year.captionAppendTax[i]);
    });
}

template <class V, class S>
void TaxSetupFields(V& v, S& setup) {
    BaseFields(v, setup);
    v.Int("period_end_month", setup.periodEndMonth);
    v.Int("period_length", setup.periodLength);
    v.Int("payment_delay", setup.paymentDelay);
    v.Bool("compound", setup.compound);
    // Each nested lambda gets a reader or writer of its own. On reading, its path extends the
    // parent's, so a bad value is reported with a place such as
    // tax_setups[1].rates[2].sub_rates[0].rate behind the path of the company.
    v.List("rates", setup.rates, [](auto& r, auto& rate) {
        BaseFields(r, rate);
        r.Str("code", rate.code);
        r.List("sub_rates", rate.subRates, [](auto& s, auto& sub) {
            BaseFields(s, sub);
            s.Int("effective_year", sub.effectiveYear);
            s.Int("effective_month", sub.effectiveMonth, 0, 11);
            s.Amount("rate", sub.rate);
        });
    });
}

template <class V, class C>
void CompanyFields(V& v, C& company) {
    BaseFields(v, company);
    // The one floating-point field of the format; the Reader also takes a whole number here.
    v.Double("weight", company.weight);
    v.List("tax_setups", company.taxSetups, [](auto& s, auto& setup) { TaxSetupFields(s, setup); });
    v.List("years", company.years, [](auto& y, auto& year) { YearFields(y, year); });
    v.Str("import_file", company.importFile);
    v.Str("import_format", company.importFormat);
    v.Bool("import_tax_inclusive", company.importFlag);
    v.Vector("matchings", company.matchingList.matchings, [](auto& m, auto& matching) {
        m.Str("ledger_account", matching.ledgerAccount);
        m.Str("row_name", matching.rowName);
        m.Int("type", matching.type);
        m.Int("row_position", matching.rowPosition);
        m.Int("sub_row", matching.subRow);
    });
}

template <class V, class S>
void ScenarioFields(V& v, S& scenario) {
    BaseFields(v, scenario);
    v.Int("weight", scenario.weight);
    v.List("companies", scenario.companies,
           [](auto& c, auto& company) { CompanyFields(c, company); });
}

template <class V, class T>
void ViewFields(V& v, T& view) {
    BaseFields(v, view);
    // Mode 1 goes with years whose tax_exclusive is true, and it is also the mode required of a
    // view without years; see CheckTaxModes.
    v.Int("tax_mode", view.taxMode, 0, 1);
    v.List("scenarios", view.scenarios,
           [](auto& s, auto& scenario) { ScenarioFields(s, scenario); });
}

template <class V, class R>
void RootFields(V& v, R& root) {
    BaseFields(v, root);
    std::int32_t brackets = root.GetBrackets();
    std::int32_t cents = root.GetCents();
    std::int32_t percentageColumn = root.GetPercentageColumn();
    // SetPageMargins takes the four values together, so they are collected here first, in the
    // order left, top, right, bottom that the call below expects.
    std::array<std::int32_t, 4> margins = {root.GetLeftMargin(), root.GetTopMargin(),
                                           root.GetRightMargin(), root.GetBottomMargin()};
    std::int32_t printLayout = root.GetPrintLayout();
    v.Int("brackets", brackets);
    v.Int("cents", cents);
    v.Int("percentage_column", percentageColumn);
    v.Object("page_margins", [&](auto& m) {
        m.Int("left", margins[0]);
        m.Int("top", margins[1]);
        m.Int("right", margins[2]);
        m.Int("bottom", margins[3]);
    });
    v.Int("print_layout", printLayout);
    v.List("views", root.views, [](auto& w, auto& view) { ViewFields(w, view); });
    // As in BaseFields, the setters exist only for the mutable root of the Reader.
    if constexpr (!std::is_const_v<R>) {
        root.SetBrackets(brackets);
        root.SetCents(cents);
        root.SetPercentageColumn(percentageColumn);
        root.SetPageMargins(margins[0], margins[1], margins[2], margins[3]);
        root.SetPrintLayout(printLayout);
    }
}

// ======================= writing =======================

class Writer final {
  public:
    // Makes the target an empty object at once, so a record without fields would come out as {}
    // and not as null. Only a reference is kept, so the JSON value has to outlive the Writer.
    explicit Writer(Json& object) : object_(object) { object_ = Json::object(); }

    void Bool(const char* key, bool value) { object_[key] = value; }
    // The two unnamed parameters are the Reader's min and max. They are accepted so that the
    // shared field templates compile for both classes, and they have no effect on writing.
    void Int(const char* key, std::int32_t value, std::int64_t = 0, std::int64_t = 0) {
        object_[key] = value;
    }
    void Int64(const char* key, std::int64_t value) { object_[key] = value; }
    void Amount(const char* key, std::int64_t value) { object_[key] = value; }
    void Double(const char* key, double value) { object_[key] = value; }
    void Str(const char* key, const std::string& value) { object_[key] = value; }

    template <size_t N>
    void Amounts(const char* key, const std::array<std::int64_t, N>& values) {
        object_[key] = values;
    }
    template <size_t N>
    void Bools(const char* key, const std::array<bool, N>& values) {
        object_[key] = values;
    }
    template <size_t N>
    void Ints(const char* key, const std::array<std::int32_t, N>& values, std::int64_t = 0,
              std::int64_t = 0) {
        object_[key] = values;
    }
    void IntList(const char* key, const std::vector<std::int32_t>& values, std::int64_t,
                 std::int64_t) {
        object_[key] = values;
    }

    template <class F>
    void Object(const char* key, F&& fields) {
        // The record is built apart and moved in when complete, so no reference into the parent's
        // members is held while keys are still being added.
        Json sub;
        Writer writer(sub);
        fields(writer);
        object_[key] = std::move(sub);
    }
    template <class F>
    void Array(const char* key, size_t count, F&& fields) {
        // The callback gets the index as well as the writer, which lets a caller gather one record
        // from several parallel arrays.
        Json array = Json::array();
        for (size_t i = 0; i < count; ++i) {
            Json sub;
            Writer writer(sub);
            fields(writer, i);
            array.push_back(std::move(sub));
        }
        object_[key] = std::move(array);
    }
    template <class T, class F, class Make = std::nullptr_t>
    void List(const char* key, const ObjectList<T>& list, F&& fields, Make = nullptr) {
        // Starting from an explicit array makes an empty list come out as []. A default Json would
        // be null, which the Reader refuses as not being an array.
        Json array = Json::array();
        for (const auto& element : list) {
            Json sub;
            Writer writer(sub);
            // The cast supplies the const that a dereferenced element may lack. Without it the
            // field templates would take the record for a mutable one and compile their setter
            // calls.
            fields(writer, static_cast<const T&>(*element));
            array.push_back(std::move(sub));
        }
        object_[key] = std::move(array);
    }
    template <class T, class F>
    void Vector(const char* key, const std::vector<T>& list, F&& fields) {
        Json array = Json::array();
        for (const auto& element : list) {
            Json sub;
            Writer writer(sub);
            fields(writer, element);
            array.push_back(std::move(sub));
        }
        object_[key] = std::move(array);
    }

  private:
    Json& object_;
};

// Null counts as a scalar here, along with strings, numbers and booleans.
bool IsScalar(const Json& value) {
    return !value.is_object() && !value.is_array();
}

std::string Scalar(const Json& value) {
    // Strings come out quoted and escaped. The replace handler puts a replacement character where
    // bytes are not valid UTF-8; the library's default is to throw, which would abort the whole
    // output over one such name.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Limits only the one-line form of an object; an array of scalars stays on one line at any length.
constexpr size_t kLineWidth = 100;

// Two-space indentation; an array of scalars (the month values) stays on one line.
void Print(const Json& value, int indent, std::string& out) {
    // The indentation of the members, one level deeper than the closing bracket of this value.
    const std::string inner(static_cast<size_t>(indent + 2), ' ');
    if (value.is_object()) {
        if (value.empty()) {
            out += "{}";
            return;
        }
        // Iterating over a JSON object yields its member values, so this tests the values and not
        // the keys.
        if (std::all_of(value.begin(), value.end(), IsScalar)) {
            // A small record of scalars (a series entry, a matching) stays on one line.
            std::string line = "{";
            // The line starts as a lone brace, so a size above 1 means that a member is already
            // there and a comma is due.
            for (const auto& [key, member] : value.items())
                line += (line.size() > 1 ? ", " : "") + Scalar(Json(key)) + ": " + Scalar(member);
            line += "}";
            // Only the indentation and the record are measured, in bytes, without the key in front
            // or a comma behind. At indent 8 a record of 92 bytes still fits, since 8 + 92 is 100;
            // one byte more and it falls through to one member per line.
            if (static_cast<size_t>(indent) + line.size() <= kLineWidth) {
                out += line;
                return;
            }
        }
        out += "{\n";
        bool first = true;
        for (const auto& [key, member] : value.items()) {
            if (!first) out += ",\n";
            first = false;
            // Wrapping the key in a Json gives it the same quoting and escaping as a string value.
            out += inner + Scalar(Json(key)) + ": ";
            Print(member, indent + 2, out);
        }
        out += "\n" + std::string(static_cast<size_t>(indent), ' ') + "}";
    } else if (value.is_array()) {
        if (value.empty()) {
            out += "[]";
            return;
        }
        // One nested object or array among the elements is enough to put every element on a line
        // of its own.
        const bool flat = std::all_of(value.begin(), value.end(), IsScalar);
        out += flat ? "[" : "[\n";
        bool first = true;
        for (const auto& element : value) {
            if (!first) out += flat ? ", " : ",\n";
            first = false;
            if (!flat) out += inner;
            // For a flat array this call ends in the scalar branch, where the indent plays no
            // part.
            Print(element, indent + 2, out);
        }
        if (!flat) out += "\n" + std::string(static_cast<size_t>(indent), ' ');
        out += "]";
    } else {
        out += Scalar(value);
    }
}

// ======================= reading =======================

[[noreturn]] void Fail(const std::string& path, const std::string& problem) {
    // An empty path stands for the outermost value, so a file holding just 5 gives "top level:
    // expected an object".
    throw NotAForecast((path.empty() ? std::string("top level") : path) + ": " + problem);
}

std::string Indexed(const std::string& path, size_t index) {
    return path + "[" + std::to_string(index) + "]";
}

std::string RangeText(std::int64_t min, std::int64_t max) {
    return "from " + std::to_string(min) + " to " + std::to_string(max);
}

std::string IntegerKind(std::int64_t min, std::int64_t max) {
    // The two full ranges are described in words. A narrower one is spelled out, so 0 and 11 give
    // "an integer from 0 to 11".
    if (min == kIntMin && max == kIntMax) return "a 32-bit integer";
    if (min == std::numeric_limits<std::int64_t>::min() &&
        max == std::numeric_limits<std::int64_t>::max()) {
        return "an integer";
    }
    return "an integer " + RangeText(min, max);
}

// An integer of the JSON value in min..max.
std::int64_t IntegerIn(const Json& value, const std::string& path, std::int64_t min,
                       std::int64_t max) {
    // The test goes by how the number is written: 12.0 is a floating-point value to the library
    // and is refused, even though it is whole.
    if (!value.is_number_integer()) Fail(path, "expected " + IntegerKind(min, max));
    // The library keeps non-negative integers as unsigned, and one above the signed maximum would
    // change its value in the conversion below: 18446744073709551615 would become -1 and could
    // pass the range test. So it is compared as unsigned first. The cast of max requires that max
    // is not negative.
    if (value.is_number_unsigned() &&
        value.get<std::uint64_t>() > static_cast<std::uint64_t>(max)) {
        Fail(path, "out of range: " + Scalar(value) + " is not " + RangeText(min, max));
    }
    const auto number = value.get<std::int64_t>();
    if (number < min || number > max)
        Fail(path, "out of range: " + Scalar(value) + " is not " + RangeText(min, max));
    return number;
}

bool BoolOf(const Json& value, const std::string& path) {
    if (!value.is_boolean()) Fail(path, "expected true or false");
    return value.get<bool>();
}

// Reads the members of one JSON object; every member must be read (Finish rejects the others).
class Reader final {
  public:
    // Holds a reference to the JSON object, which has to outlive the Reader. Any other kind of
    // value, null included, is refused here, before a field is looked up.
    Reader(const Json& object, std::string path) : object_(object), path_(std::move(path)) {
        if (!object_.is_object()) Fail(path_, "expected an object");
    }

    // Rejects the members no field asked for.
    void Finish() const {
        // Has to run after the fields have been read, since it compares the members with the keys
        // that Get has recorded. It is an explicit call because it throws, which a destructor
        // should not do.
        for (const auto& [key, value] : object_.items()) {
            if (used_.count(key) == 0) Fail(PathOf(key), "unknown key");
        }
    }

    void Bool(const char* key, bool& value) { value = BoolOf(Get(key), PathOf(key)); }
    void Int(const char* key, std::int32_t& value, std::int64_t min = kIntMin,
             std::int64_t max = kIntMax) {
        // The range check comes before the cast, so nothing is cut off as long as min and max
        // themselves lie within 32 bits.
        value = static_cast<std::int32_t>(IntegerIn(Get(key), PathOf(key), min, max));
    }
    void Int64(const char* key, std::int64_t& value) {
        value = IntegerIn(Get(key), PathOf(key), std::numeric_limits<std::int64_t>::min(),
                          std::numeric_limits<std::int64_t>::max());
    }
    void Amount(const char* key, std::int64_t& value) {
        // The limit applies on both sides of zero: 1125899906842623 is accepted, and so is its
        // negative, but one step further out is refused.
        value = IntegerIn(Get(key), PathOf(key), -kMaxAmount, kMaxAmount);
    }
    void Double(const char* key, double& value) {
        const Json& json = Get(key);
        // Whole numbers pass this test too, so 1 and 1.0 read alike.
        if (!json.is_number()) Fail(PathOf(key), "expected a number");
        value = json.get<double>();
        if (!std::isfinite(value)) Fail(PathOf(key), "expected a finite number");
    }
    void Str(const char* key, std::string& value) { value = StringOf(key); }

    template <size_t N>
    void Amounts(const char* key, std::array<std::int64_t, N>& values) {
        // Sized has already compared the length with N, so the indexing below stays within the
        // JSON array.
        const Json& array = Sized(key, N, "integers");
        for (size_t i = 0; i < N; ++i)
            values[i] = IntegerIn(array[i], Indexed(PathOf(key), i), -kMaxAmount, kMaxAmount);
    }
    template <size_t N>
    void Bools(const char* key, std::array<bool, N>& values) {
        const Json& array = Sized(key, N, "booleans");
        for (size_t i = 0; i < N; ++i)
            values[i] = BoolOf(array[i], Indexed(PathOf(key), i));
    }
    template <size_t N>
    void Ints(const char* key, std::array<std::int32_t, N>& values, std::int64_t min = kIntMin,
              std::int64_t max = kIntMax) {
        // A bad element is reported with its own index, as in mode[3], and not just with the key
        // of the array.
        const Json& array = Sized(key, N, "integers");
        for (size_t i = 0; i < N; ++i) {
            values[i] =
                static_cast<std::int32_t>(IntegerIn(array[i], Indexed(PathOf(key), i), min, max));
        }
    }
    void IntList(const char* key, std::vector<std::int32_t>& values, std::int64_t min,
                 std::int64_t max) {
        const Json& array = ArrayOf(key);
        // Nothing that the vector held before is kept; the result has exactly the elements of the
        // JSON array.
        values.clear();
        for (size_t i = 0; i < array.size(); ++i) {
            values.push_back(
                static_cast<std::int32_t>(IntegerIn(array[i], Indexed(PathOf(key), i), min, max)));
        }
    }

    template <class F>
    void Object(const char* key, F&& fields) {
        // The nested Reader keeps its own record of used keys, so its Finish reports unknown
        // members of this object alone, with the longer path.
        Reader reader(Get(key), PathOf(key));
        fields(reader);
        reader.Finish();
    }
    template <class F>
    void Array(const char* key, size_t count, F&& fields) {
        // The target has a fixed size and is filled by index, so the length has to match before
        // the first callback runs.
        const Json& array = Sized(key, count, "objects");
        for (size_t i = 0; i < count; ++i) {
            Reader reader(array[i], Indexed(PathOf(key), i));
            fields(reader, i);
            reader.Finish();
        }
    }
    template <class T, class F, class Make = std::nullptr_t>
    void List(const char* key, ObjectList<T>& list, F&& fields, Make make = nullptr) {
        const Json& array = ArrayOf(key);
        // Appending comes after clearing, so elements that a newly made parent might already hold
        // do not end up in front of those read.
        list.Clear();
        for (size_t i = 0; i < array.size(); ++i) {
            std::unique_ptr<T> element;
            // The choice has to be made at compile time: a nullptr_t cannot be called, and a list
            // of an abstract element type could not use make_unique.
            if constexpr (std::is_same_v<Make, std::nullptr_t>) {
                element = std::make_unique<T>();
            } else {
                element = make();
            }
            // The element is filled and finished before the list gets it. If a field fails, the
            // unique_ptr frees the partial element on the way out.
            Reader reader(array[i], Indexed(PathOf(key), i));
            fields(reader, *element);
            reader.Finish();
            list.Append(std::move(element));
        }
    }
    template <class T, class F>
    void Vector(const char* key, std::vector<T>& list, F&& fields) {
        const Json& array = ArrayOf(key);
        list.clear();
        for (size_t i = 0; i < array.size(); ++i) {
            // The braces set plain members to zero, so no field starts out undefined.
            T element{};
            Reader reader(array[i], Indexed(PathOf(key), i));
            fields(reader, element);
            reader.Finish();
            list.push_back(std::move(element));
        }
    }

    // Every lookup goes through here, which makes each member mandatory: there are no defaults,
    // and an absent key ends the reading. It is public because ForecastFromJson inspects the
    // format and version values itself.
    const Json& Get(const char* key) {
        const auto found = object_.find(key);
        if (found == object_.end()) Fail(PathOf(key), "missing");
        used_.insert(key);
        return *found;
    }
    std::string PathOf(const std::string& key) const {
        // Members of the outermost object get no leading dot: "views" at the top, "document.zoom"
        // one level down.
        return path_.empty() ? key : path_ + "." + key;
    }

  private:
    std::string StringOf(const char* key) {
        const Json& value = Get(key);
        if (!value.is_string()) Fail(PathOf(key), "expected a string");
        return value.get<std::string>();
    }
    const Json& ArrayOf(const char* key) {
        const Json& value = Get(key);
        if (!value.is_array()) Fail(PathOf(key), "expected an array");
        return value;
    }
    const Json& Sized(const char* key, size_t count, const char* what) {
        const Json& value = Get(key);
        // A wrong type and a wrong length share one message that states what was wanted; for a
        // count of 12 it reads "expected 12 integers".
        if (!value.is_array() || value.size() != count)
            Fail(PathOf(key), "expected " + std::to_string(count) + " " + what);
        return value;
    }

    const Json& object_;
    std::string path_;
    // The keys that Get has handed out; Finish takes any member not in this set for unknown.
    std::set<std::string> used_;
};

// The reader of the data file gives each view the tax mode of its first year and sets every
// year of the view to it; a view without years reads as tax mode 1. A JSON that says otherwise
// would not survive a save and load, so it is rejected.
void CheckTaxModes(const Database::CPERT& root) {
    for (int v = 0; v < root.views.Count(); ++v) {
        const auto& view = root.views.At(v);
        const std::string viewPath = Indexed("views", static_cast<size_t>(v));
        // Turns true at the first year of the view, across all its scenarios and companies, and
        // decides which place a mismatch is blamed on.
        bool any = false;
        for (int s = 0; s < view.scenarios.Count(); ++s) {
            const auto& scenario = view.scenarios.At(s);
            for (int c = 0; c < scenario.companies.Count(); ++c) {
                const auto& company = scenario.companies.At(c);
                for (int y = 0; y < company.years.Count(); ++y) {
                    const bool exclusive = company.years.At(y).display.taxExclusive;
                    // The first year settles the mode, so a mismatch there is reported at
                    // tax_mode. With tax_mode 1, a first year that is not tax exclusive fails
                    // here; if the first year agrees and the second does not, the error names the
                    // second year's own switch instead.
                    if (!any && exclusive != (view.taxMode == 1)) {
                        Fail(viewPath + ".tax_mode",
                             "does not match the tax_exclusive switch of the view's first year");
                    }
                    if (any && exclusive != (view.taxMode == 1)) {
                        Fail(Indexed(
                                 Indexed(Indexed(viewPath + ".scenarios", static_cast<size_t>(s)) +
                                             ".companies",
                                         static_cast<size_t>(c)) +
                                     ".years",
                                 static_cast<size_t>(y)) +
                                 ".display.tax_exclusive",
                             "differs from the tax mode of the view");
                    }
                    any = true;
                }
            }
        }
        // Scenarios and companies may exist here; what counts is that none of them has a year.
        if (!any && view.taxMode != 1)
            Fail(viewPath + ".tax_mode", "a view without years has tax mode 1");
    }
}

// The JSON path of a place the shape check names.
std::string ShapePath(const std::vector<Database::ShapeStep>& where) {
    using Database::ShapePart;
    // The steps run from the outermost part inwards, each adding to the path built so far. View 0,
    // scenario 1, company 0, year 2, row list 0 and row 4 give
    // views[0].scenarios[1].companies[0].years[2].rows.income[4].
    std::string path;
    for (const auto& step : where) {
        const auto index = static_cast<size_t>(step.index);
        switch (step.part) {
            case ShapePart::View:
                // A view is the outermost part, so it starts the path afresh instead of extending
                // it.
                path = Indexed("views", index);
                break;
            case ShapePart::Scenario:
                path = Indexed(path + ".scenarios", index);
                break;
            case ShapePart::Company:
                path = Indexed(path + ".companies", index);
                break;
            case ShapePart::TaxSetup:
                path = Indexed(path + ".tax_setups", index);
                break;
            case ShapePart::TaxRate:
                path = Indexed(path + ".rates", index);
                break;
            case ShapePart::Year:
                path = Indexed(path + ".years", index);
                break;
            case ShapePart::Graph:
                path = Indexed(path + ".graphs", index);
                break;
            case ShapePart::RowList:
                // The index of this step is an item type, not a position: it selects the key of
                // the list. The position of the row follows in a step of its own.
                path += std::string(".rows.") + kRowKeys[index];
                break;
            case ShapePart::Row:
                path = Indexed(path, index);
                break;
            case ShapePart::TaxSlot:
                path = Indexed(path + ".tax_slots", index);
                break;
            case ShapePart::NoteEntry:
                path = Indexed(path + ".entries", index);
                break;
            case ShapePart::Matching:
                path = Indexed(path + ".matchings", index);
                break;
        }
    }
    // Without any step the problem concerns the tree as a whole, and the path names its top list.
    return path.empty() ? "views" : path;
}

// Where the parser is: the open objects and arrays, with the key or element each is at.
struct ParsePlace {
    // An object uses keys and key, an array uses count; the other members keep their initial
    // values.
    struct Frame {
        bool object;
        std::set<std::string> keys;
        std::string key;
        size_t count;  // elements of an array met so far
    };
    std::vector<Frame> frames;

    // The JSON path of the value being read; pending: its array element is not counted yet.
    std::string Path(bool pending) const {
        std::string path;
        for (size_t i = 0; i < frames.size(); ++i) {
            const auto& frame = frames[i];
            if (frame.object) {
                path += (path.empty() ? "" : ".") + frame.key;
            } else {
                const bool last = i + 1 == frames.size();
                // An element is counted when its event arrives, so the current one normally has
                // index count - 1. A value that failed while being scanned never got an event, so
                // its index is count: in [1, 2, 1e999] the third number fails with count at 2 and
                // is named [2]. Arrays further out have already counted the container being read,
                // so count - 1 does not wrap for them.
                const size_t index = last && pending ? frame.count : frame.count - 1;
                path += "[" + std::to_string(index) + "]";
            }
        }
        return path;
    }
};

// Follows the parser through place and rejects a key that appears twice in one object (the
// parser would keep only the last).
class DuplicateKeyCheck final {
  public:
    explicit DuplicateKeyCheck(ParsePlace& place) : place_(&place) {}

    bool operator()(int, Json::parse_event_t event, Json& parsed) {
        using Event = Json::parse_event_t;
        auto& frames = place_->frames;
        switch (event) {
            case Event::object_start:
            case Event::array_start:
                // Counted before the new frame is pushed, because the container is an element of
                // its parent; afterwards the innermost frame would be the container itself.
                CountElement();
                frames.push_back({event == Event::object_start, {}, {}, 0});
                break;
            case Event::object_end:
            case Event::array_end:
                if (!frames.empty()) frames.pop_back();
                break;
            case Event::key: {
                // A key arrives only after the start of its object, so there is a frame to work
                // on.
                auto& frame = frames.back();
                frame.key = parsed.get<std::string>();
                // The parser has already decoded escapes, so two spellings of the same key count
                // as equal. The key was stored in the frame just above, so the reported path ends
                // with it.
                if (!frame.keys.insert(frame.key).second)
                    Fail(place_->Path(false), "duplicate key");
                break;
            }
            case Event::value:
                CountElement();
                break;
        }
        // Returning false would make the parser discard the value.
        return true;
    }

  private:
    void CountElement() {
        // A value inside an object is placed by its key, and the outermost value has no frame, so
        // neither is counted.
        if (!place_->frames.empty() && !place_->frames.back().object) ++place_->frames.back().count;
    }

    // The parser works on copies of this callback. They all point to the one ParsePlace owned by
    // ForecastFromJson, which reads it after the parser has thrown.
    ParsePlace* place_;
};

// "line L, column C: what" for a syntax error at byte offset position (counted from 1).
std::string SyntaxError(std::string_view text, size_t position, const std::string& what) {
    size_t line = 1;
    size_t column = 0;
    for (size_t i = 0; i < position && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 0;
        } else {
            ++column;
        }
    }
    // The library's message repeats the place ahead of the description.
    std::string description = what;
    // Cuts the text after the first colon and space that follow "column ". If the message has
    // another form, it is kept whole.
    if (const auto at = description.find("column "); at != std::string::npos) {
        if (const auto colon = description.find(": ", at); colon != std::string::npos)
            description = description.substr(colon + 2);
    }
    // The column is still 0 when the offending byte is itself a newline, hence the minimum of 1.
    return "line " + std::to_string(line) + ", column " +
           std::to_string(std::max<size_t>(column, 1)) + ": " + description;
}

}  // namespace

std::string ForecastToJson(const Persistence::DocumentFields& fields, const Database::CPERT& root) {
    Json json;
    {
        // Format and version go first so that they lead the file. RootFields then writes into the
        // same object, which puts the root's own members beside "document" and not below it.
        Writer writer(json);
        writer.Str("format", std::string(kFormatName));
        writer.Int64("version", kFormatVersion);
        writer.Object("document", [&](auto& d) { DocumentFieldsOf(d, fields); });
        RootFields(writer, root);
    }
    std::string out;
    Print(json, 0, out);
    out += "\n";
    return out;
}

bool ForecastFromJson(std::string_view text, JsonForecast& forecast, std::string& error) {
    Json json;
    // Declared outside the try block because the last handler needs the place where the parser
    // stopped.
    ParsePlace place;
    try {
        // The order of the handlers matters: parse_error derives from Json::exception, so it has
        // to be caught first or syntax errors would lose their line and column. A duplicate key
        // leaves the parser as NotAForecast.
        json = Json::parse(text, DuplicateKeyCheck(place));
    } catch (const Json::parse_error& e) {
        error = SyntaxError(text, e.byte, e.what());
        return false;
    } catch (const NotAForecast& e) {
        error = e.what();
        return false;
    } catch (const Json::exception& e) {
        // A number too large for any type; the library gives no position.
        std::string description = e.what();
        // Drops the bracketed exception name that the library puts in front of its messages.
        if (const auto end = description.find("] "); end != std::string::npos)
            description = description.substr(end + 2);
        // The number that failed was never counted as an element, hence pending.
        const std::string path = place.Path(true);
        error = (path.empty() ? std::string("top level") : path) + ": " + description;
        return false;
    }
    try {
        Reader reader(json, "");
        // Format and version are examined before any other member, so a file of another kind is
        // told so instead of being reported for some missing key.
        const Json& format = reader.Get("format");
        if (!format.is_string() || format.get<std::string>() != kFormatName)
            Fail("format", std::string("expected \"") + kFormatName + "\"");
        const Json& version = reader.Get("version");
        if (!version.is_number_integer() || version.get<std::int64_t>() != kFormatVersion) {
            Fail("version", "unsupported version " + Scalar(version) + " (this program reads " +
                                std::to_string(kFormatVersion) + ")");
        }
        // Fields and tree are filled as locals, and the caller's forecast is not touched until
        // every check has passed.
        Persistence::DocumentFields fields;
        reader.Object("document", [&](auto& d) { DocumentFieldsOf(d, fields); });
        auto root = std::make_unique<Database::CPERT>();
        RootFields(reader, *root);
        // Ends the outermost object; the nested ones were finished as they were read. Here any
        // extra top-level member is refused.
        reader.Finish();
        CheckTaxModes(*root);
        if (auto problem = Persistence::CheckDocumentFields(fields)) Fail("document", *problem);
        // The data file reader refuses a tree whose shape the program cannot walk; so does this.
        if (auto problem = Database::CheckShape(*root))
            Fail(ShapePath(problem->where), problem->what);
        // Runs only on a tree whose shape has been accepted. The message describes the figure
        // itself, so the fixed word "figures" stands where other errors have a JSON path.
        if (auto problem = Database::CheckFigures(*root))
            Fail("figures", Database::FigureOutOfRangeMessage(*problem));
        // Reached only when nothing has failed, so a false result leaves the forecast as the
        // caller passed it. The tree changes hands here.
        forecast.fields = std::move(fields);
        forecast.root = std::move(root);
    } catch (const NotAForecast& e) {
        error = e.what();
        return false;
    }
    return true;
}

}  // namespace Cli
