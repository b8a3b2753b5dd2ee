/*
 * Turns import sessions into document edits: one month, several months as one change, or the saved
 * matchings. The two month edits run their checks first; a failed check returns ok false with an
 * Error message before any figure is written. The session does the writing and gets two callbacks,
 * one that recalculates the document and one that collects warnings into the result. Sessions are
 * held by reference or pointer, so they must outlive the edits.
 */
#include "document/ImportEdits.h"

#include "document/Document.h"

namespace Doc {

std::string ImportMonth::Name() const {
    const auto months = session_.MonthNames();
    // A month outside the session's list, such as -1 for none chosen, gives the plain name and
    // never indexes the list.
    if (month_ < 0 || month_ >= static_cast<int>(months.size())) return "Import";
    return "Import " + months[static_cast<size_t>(month_)];
}

EditResult ImportMonth::Apply(Document& document) const {
    EditResult result;
    // An amount that could not be read is never written as a figure: nothing is imported while a
    // ledger holds one, unless that ledger is ignored.
    const std::string unreadable = session_.UnreadableMessage();
    if (!unreadable.empty()) {
        result.ok = false;
        result.messages.push_back({"Error", unreadable});
        return result;
    }
    result.changed = true;
    session_.WriteFigures(
        month_, [&] { document.Calculate(); },
        [&](const std::string& warning) {
            result.messages.push_back({"Warning", warning});
        });
    return result;
}

namespace {

// Returns an empty string for a month out of range, which ImportMonths::Name takes as its sign to
// fall back to "Import".
std::string MonthName(const Import::ImportSession& session, int month) {
    const auto months = session.MonthNames();
    return month >= 0 && month < static_cast<int>(months.size())
               ? months[static_cast<size_t>(month)]
               : std::string();
}

}  // namespace

std::string ImportMonths::Name() const {
    if (parts_.empty()) return "Import";
    if (parts_.size() == 1)
        return ImportMonth(*parts_.front().session, parts_.front().month).Name();
    // Only the two ends are named, so the text fits when the parts come in month order, as
    // ImporterState::MonthParts gives them.
    const std::string first = MonthName(*parts_.front().session, parts_.front().month);
    const std::string last = MonthName(*parts_.back().session, parts_.back().month);
    if (first.empty() || last.empty()) return "Import";
    return "Import " + first + " to " + last;
}

EditResult ImportMonths::Apply(Document& document) const {
    EditResult result;
    // Every file must have loaded, and no month may be given twice: else nothing is written.
    for (size_t k = 0; k < parts_.size(); ++k) {
        const Part& part = parts_[k];
        if (!part.session->ledgersLoaded) {
            result.ok = false;
            result.messages.push_back(
                {"Error",
                 "Importing Error - Invalid File Format\n" + part.session->filePath.Str() +
                     (part.session->loadProblem.empty() ? std::string()
                                                        : ": " + part.session->loadProblem)});
            return result;
        }
        // Compares each part with those before it. The year counts too: month 3 of years 0 and 1
        // may stand together, but parts (0, 3), (0, 4), (0, 3) fail at k = 2 against j = 0.
        for (size_t j = 0; j < k; ++j) {
            if (parts_[j].session->yearIndex == part.session->yearIndex &&
                parts_[j].month == part.month) {
                result.ok = false;
                result.messages.push_back({"Error", "Choose one file for each month: " +
                                                        MonthName(*part.session, part.month) +
                                                        " has two"});
                return result;
            }
        }
    }
    result.changed = true;
    for (const Part& part : parts_) {
        part.session->WriteFigures(
            part.month, [&] { document.Calculate(); },
            [&](const std::string& warning) {
                result.messages.push_back({"Warning", warning});
            });
    }
    return result;
}

EditResult SaveImportMatchings::Apply(Document&) const {
    session_.SaveMatchings();
    EditResult result;
    result.changed = true;
    return result;
}

}  // namespace Doc
