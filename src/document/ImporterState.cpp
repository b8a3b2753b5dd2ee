/*
 * Holds the state behind an import dialog: one session for the file on view, and a queue of
 * months, each with a session of its own, to be imported together. The ledger, row and matching
 * lists are built from the dialog session, and their lines carry an index into its vectors, the
 * kind of index that Match, Ignore and UnMatch take. For a queue the order is AddMonth, then
 * PrepareMonths, which loads the files, then NextCheck and MonthParts, whose result feeds
 * ImportMonths.
 */
#include "document/ImporterState.h"

#include <algorithm>

#include "model/ModelError.h"

namespace Doc {

using Import::ImportSession;

// The package name must match exactly, case included; any other name gets the text, CSV and
// all-files filters at the end.
std::vector<std::string> ImportFileFilters(std::string_view package) {
    const std::string csv = "Comma Separated Files (*.csv)";
    const std::string text = "Text Files (*.txt)";
    const std::string all = "All Files (*.*)";
    // The packages whose layout is a table are read from .xlsx workbooks too.
    const std::string workbook = "Excel Workbooks (*.xlsx)";
    if (package == "BankLink") return {csv, text, all};
    if (package == "Reckon Online Cashbook") return {csv, text, workbook, all};
    if (package == "Xero") return {"XML Files (*.xml)", workbook, all};
    if (package == "MYOB Accountants Office") return {"Text Files (*.rtf)", all};
    if (package == "Generic" || package == "QuickBooks/Reckon") return {text, csv, workbook, all};
    return {text, csv, all};
}

ImporterState::ImporterState(Database::CPERT& root, int company, int year,
                             Database::Edition edition)
    : session_(root, company, year, edition), root_(root), company_(company), edition_(edition) {
    session_.Refresh();
}

std::string ImporterState::CompanyName() const {
    return ImportSession::DialogCompany(root_, company_, edition_).Name();
}

// A text's position is its year index, which MonthList relies on to label queued years.
std::vector<std::string> ImporterState::YearTexts() const {
    const auto& company = ImportSession::DialogCompany(root_, company_, edition_);
    std::vector<std::string> texts;
    for (int y = 0; y < company.GetYearCount(); ++y)
        texts.push_back(std::to_string(company.GetYear(y).year));
    return texts;
}

void ImporterState::SelectYear(int year) {
    session_.SelectYear(year);
    // Clears the chosen month, so AddMonth refuses to queue one until a month is picked for the
    // new year.
    month = -1;
}

std::vector<std::string> ImporterState::PackageNames() {
    std::vector<std::string> names;
    for (const auto& entry : Import::kPackageList)
        names.emplace_back(entry.name);
    return names;
}

// Gives the position in PackageNames, the same numbering SelectPackageEntry takes, or -1 when the
// session's package is not in that list.
int ImporterState::PackageEntry() const {
    const auto names = PackageNames();
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == session_.packageName.Str()) return static_cast<int>(i);
    }
    return -1;
}

void ImporterState::SelectPackageEntry(int entry) {
    const auto names = PackageNames();
    if (entry < 0 || entry >= static_cast<int>(names.size())) return;
    session_.SelectPackage(BaseStruct::String(names[static_cast<size_t>(entry)]));
}

bool ImporterState::Load(const std::string& path) {
    // Remembered so that Ledgers can tell a refused file from one not loaded yet.
    loadFailed_ = !session_.Load(BaseStruct::String(path));
    return !loadFailed_;
}

ListContent ImporterState::Ledgers() const {
    ListContent content;
    if (loadFailed_ || !session_.ledgersLoaded) {
        content.columns = {"Error"};
        // The index -1 marks a line with nothing behind it; Match and Ignore drop it at their
        // range checks.
        content.lines.push_back({{loadFailed_ ? kInvalidFormat : kPleaseImportLedger}, 0, -1});
        // The second line says what the layout expected.
        if (loadFailed_ && !session_.loadProblem.empty())
            content.lines.push_back({{session_.loadProblem}, 0, -1});
        content.placeholder = true;
        return content;
    }
    content.columns = {"Ledger", "Amount"};
    for (const Import::ImportLedger* ledger : session_.VisibleLedgers(showAll, hideZeros)) {
        const int icon = session_.LedgerIcon(*ledger);
        // An amount that could not be read shows its text, never a figure.
        const std::string amount = ledger->unreadable.Empty()
                                       ? ledger->amount.Format().Str()
                                       : "Cannot read \"" + ledger->unreadable.Str() + "\"";
        // The index is the ledger's place among all ledgers, found by pointer distance, not its
        // place in the filtered list. With ledger 1 of 0 to 2 filtered out, the second line
        // carries 2. This needs VisibleLedgers to point into session_.ledgers itself.
        content.lines.push_back({{ledger->name.Str(), amount},
                                 icon,
                                 static_cast<int>(ledger - session_.ledgers.data())});
    }
    return content;
}

ListContent ImporterState::Rows() const {
    ListContent content;
    if (session_.rows.empty()) {
        content.columns = {"Error"};
        content.lines.push_back({{kRowsNotLoaded}, 0, -1});
        content.placeholder = true;
        return content;
    }
    content.columns = {"Name", "Type", "Amount", "ID"};
    for (size_t i = 0; i < session_.rows.size(); ++i) {
        const Import::QuorvelLedger& row = session_.rows[i];
        content.lines.push_back(
            {{row.name.Str(), Import::RowTypeText(row.type, row.subRow, edition_),
              row.amount.Format().Str(), row.Key().Str()},
             0,
             static_cast<int>(i)});
    }
    return content;
}

ListContent ImporterState::Matchings() const {
    ListContent content;
    if (session_.matchings.empty()) {
        content.columns = {"Error"};
        content.lines.push_back({{kMatchingsNotLoaded}, 0, -1});
        content.placeholder = true;
        return content;
    }
    content.columns = {"Import Ledger", "Quorvel Name", "Type", "Amount"};
    for (size_t i = 0; i < session_.matchings.size(); ++i) {
        const Import::Matching& m = session_.matchings[i];
        // An ignored matching shows a blank type; only the others are asked for a row type.
        const std::string type =
            m.IsIgnored() ? std::string() : Import::RowTypeText(m.type, m.subRow, edition_);
        content.lines.push_back(
            {{m.ledgerAccount.Str(), m.rowName.Str(), type, m.amount.Format().Str()},
             session_.MatchingIcon(m),
             static_cast<int>(i)});
    }
    return content;
}

void ImporterState::Match(int ledger, int row) {
    // An index out of range on either side leaves the matchings and changed_ as they were.
    if (ledger < 0 || ledger >= static_cast<int>(session_.ledgers.size()) || row < 0 ||
        row >= static_cast<int>(session_.rows.size()))
        return;
    // Copies: the session's vectors change underneath.
    const auto name = session_.ledgers[static_cast<size_t>(ledger)].name;
    const auto target = session_.rows[static_cast<size_t>(row)];
    session_.Match(name, target);
    changed_ = true;
}

void ImporterState::Ignore(int ledger) {
    if (ledger < 0 || ledger >= static_cast<int>(session_.ledgers.size())) return;
    const auto name = session_.ledgers[static_cast<size_t>(ledger)].name;
    session_.Ignore(name);
    changed_ = true;
}

void ImporterState::UnMatch(int matching) {
    if (matching < 0 || matching >= static_cast<int>(session_.matchings.size())) return;
    // Copied before the call for the same reason as in Match: a reference into matchings could
    // dangle while the session alters them.
    const auto name = session_.matchings[static_cast<size_t>(matching)].ledgerAccount;
    session_.UnMatch(name);
    changed_ = true;
}

// Returns the first obstacle in a fixed order: unreadable amounts in the dialog session, then a
// missing month, then unmatched amounts not yet accepted. Confirm means none was found.
ImporterState::Check ImporterState::NextCheck() const {
    if (!session_.UnreadableLedgers().empty()) return Check::Unreadable;
    // With months queued, the month chosen in the dialog no longer matters. The queued sessions
    // have no ledgers until PrepareMonths has loaded them, so the unmatched test tells something
    // only after that.
    if (!queued_.empty()) {
        const bool unmatched = std::any_of(
            queued_.begin(), queued_.end(),
            [](const QueuedMonth& queued) { return queued.session->HasUnmatchedAmounts(); });
        if (!unmatchedAccepted_ && unmatched) return Check::Unmatched;
        return Check::Confirm;
    }
    if (month < 0 || month >= static_cast<int>(session_.MonthNames().size())) return Check::NoMonth;
    if (!unmatchedAccepted_ && session_.HasUnmatchedAmounts()) return Check::Unmatched;
    return Check::Confirm;
}

ImporterState::AddResult ImporterState::AddMonth() {
    if (!session_.ledgersLoaded) return AddResult::NoFile;
    if (month < 0 || month >= static_cast<int>(session_.MonthNames().size()))
        return AddResult::NoMonth;
    // The new session is only created here; its file is read later, in PrepareMonths. Path and
    // package are stored now because the dialog may move on to another file.
    QueuedMonth queued{
        session_.yearIndex, month, session_.filePath.Str(), session_.packageName,
        std::make_unique<ImportSession>(root_, company_, session_.yearIndex, edition_)};
    const auto same = std::find_if(queued_.begin(), queued_.end(), [&](const QueuedMonth& q) {
        return q.year == queued.year && q.month == queued.month;
    });
    // Decided before the erase below, which invalidates the iterator. Replacing keeps one entry
    // for each year and month, as ImportMonths::Apply demands.
    const AddResult result = same != queued_.end() ? AddResult::Replaced : AddResult::Added;
    if (same != queued_.end()) queued_.erase(same);
    // Finds the first later month, keeping the queue sorted by year, then month. Adding (0, 5) to
    // (0, 3), (1, 0) stops at (1, 0) and goes in before it; with no later month it goes at the
    // end.
    const auto at = std::find_if(queued_.begin(), queued_.end(), [&](const QueuedMonth& q) {
        return q.year > queued.year || (q.year == queued.year && q.month > queued.month);
    });
    queued_.insert(at, std::move(queued));
    // An earlier acceptance did not cover this file's unmatched amounts, so NextCheck must ask
    // again.
    unmatchedAccepted_ = false;
    return result;
}

void ImporterState::RemoveMonth(int index) {
    if (index < 0 || index >= static_cast<int>(queued_.size())) return;
    queued_.erase(queued_.begin() + index);
}

ListContent ImporterState::MonthList() const {
    ListContent content;
    content.columns = {"Month", "Year", "File"};
    const auto years = YearTexts();
    for (size_t i = 0; i < queued_.size(); ++i) {
        const QueuedMonth& q = queued_[i];
        const auto names = q.session->MonthNames();
        content.lines.push_back(
            {{q.month < static_cast<int>(names.size()) ? names[static_cast<size_t>(q.month)]
                                                       : std::string(),
              q.year < static_cast<int>(years.size()) ? years[static_cast<size_t>(q.year)]
                                                      : std::string(),
              q.path},
             0,
             static_cast<int>(i)});
    }
    return content;
}

// Returns an empty string on success, also for an empty queue, or the error text of the first file
// that fails. Months before the failed one stay loaded and later ones are not touched.
std::string ImporterState::PrepareMonths() {
    for (QueuedMonth& q : queued_) {
        ImportSession& session = *q.session;
        session.SelectPackage(q.package);  // the package the file was listed with
        // Unlike the package, the tax setting and the sheet are the dialog's current ones, not
        // those in force when the month was queued. They are set before Load runs.
        session.taxInclusive = session_.taxInclusive;
        session.workbookSheet = session_.workbookSheet;
        if (!session.Load(q.path)) {
            std::string text = std::string(kInvalidFormat) + "\n" + q.path;
            if (!session.loadProblem.empty()) text += ": " + session.loadProblem;
            return text;
        }
        // The matchings as the dialog now holds them serve every month.
        session.matchings = session_.matchings;
        // Runs after the matchings are replaced, so that it works from the dialog's set and not
        // from what the session held after Load.
        session.Refresh();
    }
    return {};
}

// The parts point at sessions the queue owns. Removing or replacing a month destroys its session,
// so use the parts before the queue changes. They keep the queue's order, earliest month first.
std::vector<ImportMonths::Part> ImporterState::MonthParts() const {
    std::vector<ImportMonths::Part> parts;
    for (const QueuedMonth& q : queued_)
        parts.push_back({q.session.get(), q.month});
    return parts;
}

}  // namespace Doc
