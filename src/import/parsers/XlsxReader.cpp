/*
 * Reads one worksheet of an .xlsx workbook from a byte buffer into rows of cell texts, or lists
 * the sheet names. Archive unpacks a part block by block and feeds it to expat, whose events go to
 * an XmlHandler made for that kind of part. ReadIndex comes first and finds the workbook part, its
 * sheets and its relationships. ReadChosenSheet then maps the picked sheet to a part and loads the
 * shared strings before the cells, which refer to them by index. Failures travel as a text from
 * the handler through Parse to the caller's error.
 */
#include "import/parsers/XlsxReader.h"

#include <expat.h>
#include <zip.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

namespace QuorvelImportLib {

namespace {

// The name without its namespace prefix ("x:row" is "row").
std::string_view LocalName(const XML_Char* name) {
    // The parser is created without namespace handling, so prefixes arrive as part of the name and
    // are cut here.
    std::string_view view(name);
    const size_t colon = view.rfind(':');
    return colon == std::string_view::npos ? view : view.substr(colon + 1);
}

// expat passes names and values in turn with a null at the end, hence the step of two. Prefixes
// are ignored, so "id" also finds "r:id", and the first match wins. The pointer belongs to expat
// and holds only during the Start call, so handlers copy what they keep.
const XML_Char* Attribute(const XML_Char** attributes, std::string_view name) {
    for (int i = 0; attributes[i] != nullptr; i += 2) {
        if (LocalName(attributes[i]) == name) return attributes[i + 1];
    }
    return nullptr;
}

// What a part's reader does with the XML events; false from a handler stops the reading with
// the handler's error.
class XmlHandler {
  public:
    virtual ~XmlHandler() = default;
    virtual bool Start(std::string_view name, const XML_Char** attributes) = 0;
    virtual bool End(std::string_view name) = 0;
    // expat may deliver one text in several calls, so an override has to append and must not take
    // a call for the whole text.
    virtual bool Characters(std::string_view) { return true; }
    // Has to be set before a handler returns false: left empty, Parse would report the part as not
    // well-formed.
    std::string error;
};

// The open archive and the bytes unpacked so far.
class Archive {
  public:
    Archive(std::string_view bytes, const XlsxBounds& bounds) : bounds_(bounds) {
        zip_error_t error;
        zip_error_init(&error);
        // The 0 leaves the buffer in the caller's hands: libzip reads from it without freeing it,
        // so bytes must outlive this object.
        zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
        if (source != nullptr) {
            zip_ = zip_open_from_source(source, ZIP_RDONLY, &error);
            // A successful open takes over the source; only after a failed one is it still to be
            // freed here.
            if (zip_ == nullptr) zip_source_free(source);
        }
        zip_error_fini(&error);
    }
    ~Archive() {
        if (zip_ != nullptr) zip_discard(zip_);
    }
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    // Empty when the archive opened within the bounds, else why not.
    std::string Problem() const {
        // Has and Parse use zip_ without a check, so callers ask for the problem first and go on
        // only when it is empty.
        if (zip_ == nullptr) return "the file is no readable .xlsx workbook (zip archive)";
        if (zip_get_num_entries(zip_, 0) > bounds_.maxEntries)
            return "the workbook has too many parts";
        return {};
    }

    bool Has(const std::string& name) const { return zip_name_locate(zip_, name.c_str(), 0) >= 0; }

    // Streams one part through the handler: false (error set) when it is missing, damaged,
    // beyond a bound or no well-formed XML, or when the handler refuses it.
    bool Parse(const std::string& name, XmlHandler& handler, std::string& error);

  private:
    // State for expat's callbacks. Those are plain functions that capture nothing, so they get the
    // run through the user data pointer; it lives on Parse's stack for one part.
    struct Run {
        XML_Parser parser;
        XmlHandler* handler;
        int depth = 0;
        int maxDepth = 0;
        std::string error;
    };
    static void Stop(Run& run, std::string why) {
        // expat may still deliver an event after being stopped, such as the end of an empty
        // element, so the first reason is kept. XML_FALSE makes the stop final: XML_Parse returns
        // an error and Parse picks up the text from here.
        if (run.error.empty()) run.error = std::move(why);
        XML_StopParser(run.parser, XML_FALSE);
    }

    const XlsxBounds& bounds_;
    zip_t* zip_ = nullptr;
    // Summed over the parts this archive reads, so parts that each stay within maxPartBytes still
    // meet maxTotalBytes together.
    std::int64_t unpacked_ = 0;
};

// Each block is read, counted against the bounds and then parsed, so Parse itself never holds the
// whole part. After a failure the handler holds partial results, which the callers drop.
bool Archive::Parse(const std::string& name, XmlHandler& handler, std::string& error) {
    const zip_int64_t index = zip_name_locate(zip_, name.c_str(), 0);
    if (index < 0) {
        error = "the workbook has no part " + name;
        return false;
    }
    std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(
        zip_fopen_index(zip_, static_cast<zip_uint64_t>(index), 0), zip_fclose);
    if (!file) {
        error = "the workbook part " + name + " cannot be unpacked";
        return false;
    }
    // The encoding given here takes precedence over one declared in the XML.
    std::unique_ptr<XML_ParserStruct, void (*)(XML_Parser)> parser(XML_ParserCreate("UTF-8"),
                                                                   XML_ParserFree);
    if (!parser) {
        error = "out of memory";
        return false;
    }
    Run run{parser.get(), &handler, 0, bounds_.maxDepth, {}};
    XML_SetUserData(parser.get(), &run);
    XML_SetElementHandler(
        parser.get(),
        [](void* data, const XML_Char* tag, const XML_Char** attributes) {
            auto& r = *static_cast<Run*>(data);
            // Counted before the handler sees the element: with a maxDepth of 256, the 257th
            // nested element stops the run and never reaches Start.
            if (++r.depth > r.maxDepth) return Stop(r, "the workbook's XML is nested too deep");
            if (!r.handler->Start(LocalName(tag), attributes)) Stop(r, r.handler->error);
        },
        [](void* data, const XML_Char* tag) {
            auto& r = *static_cast<Run*>(data);
            --r.depth;
            if (!r.handler->End(LocalName(tag))) Stop(r, r.handler->error);
        });
    XML_SetCharacterDataHandler(parser.get(), [](void* data, const XML_Char* text, int length) {
        auto& r = *static_cast<Run*>(data);
        if (!r.handler->Characters(std::string_view(text, static_cast<size_t>(length))))
            Stop(r, r.handler->error);
    });
    // A workbook part has no document type: one (and any entity it declares) is refused.
    XML_SetStartDoctypeDeclHandler(
        parser.get(), [](void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
            Stop(*static_cast<Run*>(data), "the workbook's XML declares a document type");
        });

    std::int64_t partBytes = 0;
    char buffer[64 * 1024];
    for (;;) {
        const zip_int64_t n = zip_fread(file.get(), buffer, sizeof buffer);
        if (n < 0) {
            error = "the workbook part " + name + " is damaged";
            return false;
        }
        partBytes += n;
        unpacked_ += n;
        // The shared counter advances even if this read fails in the end, and it replaces the
        // archive's own sum in the test below, so sheets tried in turn spend one budget.
        if (bounds_.sharedUnpacked != nullptr) *bounds_.sharedUnpacked += n;
        const std::int64_t total =
            bounds_.sharedUnpacked != nullptr ? *bounds_.sharedUnpacked : unpacked_;
        // Tested before parsing, so no byte of the block that passes a bound reaches the handler.
        if (partBytes > bounds_.maxPartBytes || total > bounds_.maxTotalBytes) {
            error = "the workbook unpacks to more than the import reads";
            return false;
        }
        // The last call brings no bytes and sets the final flag; only then can expat report a part
        // that ends with elements still open. A stop by a callback also ends up here, and its
        // reason goes before expat's own message.
        if (XML_Parse(parser.get(), buffer, static_cast<int>(n), n == 0) != XML_STATUS_OK) {
            error = !run.error.empty()
                        ? run.error
                        : "the workbook part " + name + " is no well-formed XML (line " +
                              std::to_string(XML_GetCurrentLineNumber(parser.get())) + ": " +
                              XML_ErrorString(XML_GetErrorCode(parser.get())) + ")";
            return false;
        }
        if (n == 0) return true;
    }
}

// The part a relationship's target names, from the folder of the part holding the relationship.
std::string ResolveTarget(const std::string& folder, std::string_view target) {
    // A leading slash means the root of the archive, and entry names are written without it:
    // "/xl/a.xml" is the part "xl/a.xml".
    if (!target.empty() && target.front() == '/') return std::string(target.substr(1));
    std::string path = folder;
    while (target.substr(0, 3) == "../") {
        target.remove_prefix(3);
        // path ends in a slash, so the search starts before it: "a/b/" becomes "a/" and "xl/"
        // becomes empty. Once path is empty, further "../" steps stay at the root.
        const size_t slash = path.find_last_of('/', path.empty() ? 0 : path.size() - 2);
        path = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    }
    return path + std::string(target);
}

struct Relationship {
    std::string id, type, target;
};

class RelationshipsHandler final : public XmlHandler {
  public:
    bool Start(std::string_view name, const XML_Char** attributes) override {
        if (name != "Relationship") return true;
        const XML_Char* id = Attribute(attributes, "Id");
        const XML_Char* type = Attribute(attributes, "Type");
        const XML_Char* target = Attribute(attributes, "Target");
        // Without an id or target a relationship cannot be followed and is skipped. Without a type
        // it is kept, as it can still be found by its id.
        if (id != nullptr && target != nullptr)
            list.push_back({id, type != nullptr ? type : "", target});
        if (list.size() > 100'000) {
            error = "the workbook has too many relationships";
            return false;
        }
        return true;
    }
    bool End(std::string_view) override { return true; }
    std::vector<Relationship> list;
};

// relationship is an id to look up in WorkbookIndex::relationships, not the name of a part.
struct SheetEntry {
    std::string name, relationship;
};

class WorkbookHandler final : public XmlHandler {
  public:
    bool Start(std::string_view name, const XML_Char** attributes) override {
        if (name != "sheet") return true;
        const XML_Char* sheetName = Attribute(attributes, "name");
        const XML_Char* id = Attribute(attributes, "id");
        // A sheet lacking its name or id is still listed, with empty texts, so that positions in
        // the list stay those of the workbook. "id" finds "r:id" but not the separate attribute
        // sheetId.
        sheets.push_back({sheetName != nullptr ? sheetName : "", id != nullptr ? id : ""});
        if (sheets.size() > 100'000) {
            error = "the workbook has too many sheets";
            return false;
        }
        return true;
    }
    bool End(std::string_view) override { return true; }
    std::vector<SheetEntry> sheets;
};

// The texts of a shared string table: every <t> of an <si>, phonetic runs left out.
class SharedStringsHandler final : public XmlHandler {
  public:
    explicit SharedStringsHandler(size_t maxStrings) : maxStrings_(maxStrings) {}
    bool Start(std::string_view name, const XML_Char**) override {
        if (name == "si") {
            inItem_ = true;
            current_.clear();
        } else if (name == "rPh") {
            ++phonetic_;
        } else if (name == "t") {
            // Text counts only inside an item and outside phonetic runs. A rich text has one text
            // element per run, and they are joined: runs "ab" and "c" give "abc".
            inText_ = inItem_ && phonetic_ == 0;
        }
        return true;
    }
    bool End(std::string_view name) override {
        if (name == "si") {
            if (strings.size() >= maxStrings_) {
                error = "the workbook has too many shared strings";
                return false;
            }
            // An item without text is stored too, as an empty string: cells name strings by index,
            // and a skipped item would shift those after it.
            strings.push_back(std::move(current_));
            current_.clear();
            inItem_ = false;
        } else if (name == "rPh") {
            --phonetic_;
        } else if (name == "t") {
            inText_ = false;
        }
        return true;
    }
    bool Characters(std::string_view text) override {
        if (inText_) current_.append(text);
        return true;
    }
    std::vector<std::string> strings;

  private:
    size_t maxStrings_;
    bool inItem_ = false;
    bool inText_ = false;
    int phonetic_ = 0;
    std::string current_;
};

// The 1-based column of a cell reference ("B7" is 2); 0 when it has no letters.
size_t ColumnOf(std::string_view reference) {
    // Letters act as digits from 1 to 26 in base 26: "AB12" gives 1, then 1 * 26 + 2 = 28, and the
    // first digit ends the loop.
    size_t column = 0;
    for (const char c : reference) {
        if (c >= 'A' && c <= 'Z') {
            column = column * 26 + static_cast<size_t>(c - 'A' + 1);
        } else if (c >= 'a' && c <= 'z') {
            column = column * 26 + static_cast<size_t>(c - 'a' + 1);
        } else {
            break;
        }
        // Leaving here also keeps a long run of letters from overflowing the column.
        if (column > 1'000'000) return column;  // beyond every bound already
    }
    return column;
}

// A positive whole number of at most nine digits, or 0.
size_t NumberOf(std::string_view text) {
    // Nine digits stay below 1,000,000,000, so the value fits even a 32-bit size_t. As 0 also
    // stands for failure, a caller for whom 0 is valid must look at the text itself, as
    // SheetHandler does for string indexes.
    if (text.empty() || text.size() > 9) return 0;
    size_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + static_cast<size_t>(c - '0');
    }
    return value;
}

// Builds the rows in one pass: the last element of rows is the row being read, and gaps are filled
// when a later cell or row arrives. That needs growing row and column numbers, so a step back is
// refused. strings and bounds are held by reference and must outlive the handler.
class SheetHandler final : public XmlHandler {
  public:
    SheetHandler(const std::vector<std::string>& strings, const XlsxBounds& bounds)
        : strings_(strings), bounds_(bounds) {}

    bool Start(std::string_view name, const XML_Char** attributes) override {
        if (name == "row") {
            const XML_Char* r = Attribute(attributes, "r");
            const size_t number = r != nullptr ? NumberOf(r) : rows.size() + 1;
            // Refuses an unreadable number (0) as well as a repeated or earlier row.
            if (number == 0 || number <= rows.size()) return Fail("a row is out of order");
            // Has to come before the resize: a row number such as 999999999 would otherwise
            // allocate that many rows.
            if (number > bounds_.maxRows) return Fail("the sheet has too many rows");
            // With 2 rows stored and a number of 5, the resize makes 4 and emplace_back adds the
            // fifth, so row n lies at index n - 1.
            rows.resize(number - 1);  // rows left out are empty
            rows.emplace_back();
            inRow_ = true;
        } else if (name == "c" && inRow_) {
            const XML_Char* r = Attribute(attributes, "r");
            const XML_Char* t = Attribute(attributes, "t");
            column_ = r != nullptr ? ColumnOf(r) : rows.back().size() + 1;
            // A row of size 3 has columns 1 to 3 taken, so the next cell must be in column 4 or
            // later; 0 is a reference without letters.
            if (column_ == 0 || column_ <= rows.back().size())
                return Fail("a cell is out of order");
            if (column_ > bounds_.maxColumns) return Fail("the sheet has too many columns");
            // A cell that states no type is a number, the default of the format.
            type_ = t != nullptr ? t : "n";
            value_.clear();
            inCell_ = true;
        } else if (inCell_ && (name == "v" || name == "t")) {
            // Stored values are in v and inline strings in one or more t; both are gathered in
            // value_. The formula text in f is neither, so it stays out of the cell.
            collecting_ = phonetic_ == 0;
        } else if (inCell_ && name == "rPh") {
            ++phonetic_;
        }
        return true;
    }

    bool End(std::string_view name) override {
        if (name == "v" || name == "t") {
            collecting_ = false;
        } else if (name == "rPh" && phonetic_ > 0) {
            // Only runs opened inside a cell were counted, so the test against 0 keeps the end of
            // another run from taking the counter below zero.
            --phonetic_;
        } else if (name == "c" && inCell_) {
            inCell_ = false;
            std::string text;
            if (type_ == "s") {
                // NumberOf gives 0 both for "0" and for a text that is no index, so the text
                // decides which it was. With 3 strings the indexes 0 to 2 pass.
                const size_t index = NumberOf(value_);
                if ((index == 0 && value_ != "0") || index >= strings_.size())
                    return Fail("a cell names a shared string the workbook does not have");
                // Copied and not moved, as other cells may name the same string.
                text = strings_[index];
            } else if (type_ == "n") {
                text = XlsxNumberText(value_);
            } else {
                text = std::move(value_);  // inline and formula strings, booleans, errors
            }
            if (text.empty()) return true;  // an empty cell (a style only)
            auto& row = rows.back();
            // Counts the blanks to be filled in as well: with 2 cells in the row and this one in
            // column 5 it adds 3. The test comes before the resize, so a refused cell allocates no
            // blanks.
            cells_ += column_ - row.size();
            if (cells_ > bounds_.maxCells) return Fail("the sheet has too many cells");
            // Pads up to the column before, so that the push puts the text at index column_ - 1.
            row.resize(column_ - 1);
            row.push_back(std::move(text));
        } else if (name == "row") {
            inRow_ = false;
        }
        return true;
    }

    bool Characters(std::string_view text) override {
        if (collecting_) value_.append(text);
        return true;
    }

    std::vector<XlsxRow> rows;

  private:
    bool Fail(const char* why) {
        error = std::string("the sheet cannot be read: ") + why;
        return false;
    }

    const std::vector<std::string>& strings_;
    const XlsxBounds& bounds_;
    bool inRow_ = false;
    bool inCell_ = false;
    bool collecting_ = false;
    int phonetic_ = 0;
    size_t column_ = 0;
    size_t cells_ = 0;
    std::string type_;
    std::string value_;
};

// The workbook part, its sheets and the parts they live in.
struct WorkbookIndex {
    std::string folder;  // of the workbook part, with its trailing slash
    std::vector<SheetEntry> sheets;
    std::vector<Relationship> relationships;
};

// Follows the package from part to part: the root relationships name the workbook, the workbook
// lists sheets with relationship ids, and its own relationships say which part an id means. On
// false the error is filled, so the callers test the text and not the result.
bool ReadIndex(Archive& archive, WorkbookIndex& index, std::string& error) {
    // Used when there are no root relationships or none of them is an office document; if several
    // are, the last one wins.
    std::string workbook = "xl/workbook.xml";
    if (archive.Has("_rels/.rels")) {
        RelationshipsHandler root;
        if (!archive.Parse("_rels/.rels", root, error)) return false;
        for (const auto& r : root.list) {
            if (r.type.ends_with("/officeDocument")) workbook = ResolveTarget("", r.target);
        }
    }
    const size_t slash = workbook.rfind('/');
    index.folder = slash == std::string::npos ? std::string() : workbook.substr(0, slash + 1);
    WorkbookHandler book;
    if (!archive.Parse(workbook, book, error)) return false;
    index.sheets = std::move(book.sheets);
    // For "xl/workbook.xml" this is "xl/_rels/workbook.xml.rels"; for a workbook at the root the
    // folder is empty.
    const std::string rels =
        index.folder + "_rels/" + workbook.substr(index.folder.size()) + ".rels";
    // Without this part the sheets can still be listed by name, but ReadChosenSheet finds no part
    // for them.
    if (archive.Has(rels)) {
        RelationshipsHandler handler;
        if (!archive.Parse(rels, handler, error)) return false;
        index.relationships = std::move(handler.list);
    }
    return true;
}

void SetError(std::string* out, std::string text) {
    if (out != nullptr) *out = std::move(text);
}

}  // namespace

bool LooksLikeZip(std::string_view bytes) {
    // The size is tested first so that memcmp stays within the buffer. True says nothing about the
    // rest, which may still fail to open.
    return bytes.size() >= 4 && std::memcmp(bytes.data(), "PK\x03\x04", 4) == 0;
}

std::optional<std::vector<std::string>> XlsxSheetNames(std::string_view bytes, std::string* error,
                                                       const XlsxBounds& bounds) {
    Archive archive(bytes, bounds);
    std::string problem = archive.Problem();
    WorkbookIndex index;
    if (problem.empty()) ReadIndex(archive, index, problem);
    if (!problem.empty()) {
        SetError(error, problem);
        return std::nullopt;
    }
    std::vector<std::string> names;
    for (const auto& sheet : index.sheets)
        names.push_back(sheet.name);
    // A workbook without sheets gives an empty list here, while reading a sheet from it is an
    // error.
    return names;
}

namespace {

// The rows of the sheet choose picks from the workbook's sheets (null: none fits, with error).
std::optional<std::vector<XlsxRow>> ReadChosenSheet(
    std::string_view bytes, std::string* error, const XlsxBounds& bounds,
    const std::function<const SheetEntry*(const std::vector<SheetEntry>&, std::string&)>& choose);

}  // namespace

std::optional<std::vector<XlsxRow>> ReadXlsxSheetAt(std::string_view bytes, size_t position,
                                                    std::string* error, const XlsxBounds& bounds) {
    return ReadChosenSheet(
        bytes, error, bounds,
        [&](const std::vector<SheetEntry>& sheets, std::string& why) -> const SheetEntry* {
            // Positions count from 0 here and from 1 in the message.
            if (position < sheets.size()) return &sheets[position];
            why = "the workbook has no sheet " + std::to_string(position + 1);
            return nullptr;
        });
}

std::optional<std::vector<XlsxRow>> ReadXlsxSheet(std::string_view bytes, std::string_view sheet,
                                                  std::string* error, const XlsxBounds& bounds) {
    return ReadChosenSheet(
        bytes, error, bounds,
        [&](const std::vector<SheetEntry>& sheets, std::string& why) -> const SheetEntry* {
            // front() needs at least one sheet; ReadChosenSheet refuses an empty list before it
            // calls choose.
            if (sheet.empty()) return &sheets.front();
            // The name goes before the number: a sheet called "2" is found here even if it is not
            // the second. Among equal names the first wins.
            const auto named = std::find_if(sheets.begin(), sheets.end(),
                                            [&](const SheetEntry& s) { return s.name == sheet; });
            if (named != sheets.end()) return &*named;
            const size_t position = NumberOf(sheet);
            if (position >= 1 && position <= sheets.size()) return &sheets[position - 1];
            why = "the workbook has no sheet " + std::string(sheet);
            return nullptr;
        });
}

namespace {

std::optional<std::vector<XlsxRow>> ReadChosenSheet(
    std::string_view bytes, std::string* error, const XlsxBounds& bounds,
    const std::function<const SheetEntry*(const std::vector<SheetEntry>&, std::string&)>& choose) {
    Archive archive(bytes, bounds);
    std::string problem = archive.Problem();
    WorkbookIndex index;
    if (problem.empty()) ReadIndex(archive, index, problem);
    if (!problem.empty()) {
        SetError(error, problem);
        return std::nullopt;
    }
    if (index.sheets.empty()) {
        SetError(error, "the workbook has no sheet");
        return std::nullopt;
    }
    // chosen points into index.sheets, so that list must stay unchanged while it is in use.
    const SheetEntry* chosen = choose(index.sheets, problem);
    if (chosen == nullptr) {
        SetError(error, problem);
        return std::nullopt;
    }
    std::string sheetPart;
    std::string stringsPart;
    // One pass finds both parts: the sheet by the id its entry holds, the strings by the end of
    // their type, since no sheet entry refers to them. The last match counts.
    for (const auto& r : index.relationships) {
        if (r.id == chosen->relationship) sheetPart = ResolveTarget(index.folder, r.target);
        if (r.type.ends_with("/sharedStrings")) stringsPart = ResolveTarget(index.folder, r.target);
    }
    if (sheetPart.empty()) {
        SetError(error, "the workbook does not say where the sheet " + chosen->name + " is");
        return std::nullopt;
    }
    // Read before the sheet, whose cells hold only indexes. If the table is not named or not in
    // the archive, the reading goes on without strings and fails only when a cell asks for one.
    SharedStringsHandler strings(bounds.maxSharedStrings);
    if (!stringsPart.empty() && archive.Has(stringsPart) &&
        !archive.Parse(stringsPart, strings, problem)) {
        SetError(error, problem);
        return std::nullopt;
    }
    SheetHandler handler(strings.strings, bounds);
    if (!archive.Parse(sheetPart, handler, problem)) {
        SetError(error, problem);
        return std::nullopt;
    }
    // rows is a member of a local object, so without the move it would be copied.
    return std::move(handler.rows);
}

}  // namespace

// Works on the decimal digits and never on a double, so no binary rounding gets in. The digits are
// collected without their point, and the exponent only shifts it: "1.5E+3" has the digits "15" and
// point 1 + 3 = 4, so the cents are "150000" and the result is "1500".
std::string XlsxNumberText(std::string_view text) {
    size_t pos = 0;
    const bool negative = pos < text.size() && text[pos] == '-';
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) ++pos;
    std::string digits;
    std::int64_t point = 0;  // digits before the decimal point
    bool seenPoint = false;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c >= '0' && c <= '9') {
            digits.push_back(c);
            if (!seenPoint) ++point;
        } else if (c == '.' && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
    }
    // No digit was found, as in an empty text or a word. An empty value thus stays empty, and
    // SheetHandler stores no cell for it.
    if (digits.empty()) return std::string(text);
    if (pos < text.size()) {
        if (text[pos] != 'E' && text[pos] != 'e') return std::string(text);
        ++pos;
        bool negativeExponent = false;
        if (pos < text.size() && (text[pos] == '-' || text[pos] == '+'))
            negativeExponent = text[pos++] == '-';
        const std::string_view exponent = text.substr(pos);
        // At most four digits keep stoll and the addition to point far from overflowing.
        if (exponent.empty() || exponent.size() > 4 ||
            !std::all_of(exponent.begin(), exponent.end(),
                         [](char c) { return c >= '0' && c <= '9'; }))
            return std::string(text);
        const std::int64_t e = std::stoll(std::string(exponent));
        // A positive exponent is written out as zeros, so "1E41" is returned unchanged. A negative
        // one needs no such limit, as it only moves digits out of the two places.
        if (!negativeExponent && e > 40) return std::string(text);
        point += negativeExponent ? -e : e;
    }
    // The cents: the digits up to two places after the point, then rounded on the next digit.
    const std::int64_t centsEnd = point + 2;
    std::string cents;
    for (std::int64_t i = 0; i < centsEnd; ++i)
        cents.push_back(
            i < static_cast<std::int64_t>(digits.size()) ? digits[static_cast<size_t>(i)] : '0');
    // "5E-3" has point -2 and centsEnd 0: cents is empty, the 5 rounds up and the result is
    // "0.01". "5E-4" has centsEnd -1, where the next place is a zero before the 5, so nothing is
    // rounded and the result is "0".
    const bool roundUp = centsEnd >= 0 && centsEnd < static_cast<std::int64_t>(digits.size()) &&
                         digits[static_cast<size_t>(centsEnd)] >= '5';
    if (roundUp) {
        // The carry runs through nines: "9.999" has cents "999" and a next digit 9, which gives
        // "000", then "1000" and the result "10". The sign plays no part, hence half goes away
        // from zero.
        size_t i = cents.size();
        while (i > 0 && cents[i - 1] == '9')
            cents[--i] = '0';
        if (i == 0) {
            cents.insert(cents.begin(), '1');
        } else {
            ++cents[i - 1];
        }
    }
    // Leaves at least one digit for the units and two for the fraction: "1" becomes "001".
    while (cents.size() < 3)
        cents.insert(cents.begin(), '0');
    std::string units = cents.substr(0, cents.size() - 2);
    const std::string fraction = cents.substr(cents.size() - 2);
    // For units of zeros only, find_first_not_of gives npos and the minimum keeps one "0".
    units.erase(0, std::min(units.find_first_not_of('0'), units.size() - 1));
    std::string result;
    // A value that rounds to zero loses its sign: "-0.001" gives "0".
    if (negative && !(units == "0" && fraction == "00")) result.push_back('-');
    result += units;
    if (fraction != "00") result += "." + fraction;
    return result;
}

}  // namespace QuorvelImportLib
