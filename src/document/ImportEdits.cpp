/*
 * Wraps two actions of an import session as edits; each holds the session by reference, so the
 * session must outlive it.
 */
#include "document/ImportEdits.h"

#include "document/Document.h"

namespace Doc {

std::string ImportMonth::Name() const {
    const auto months = session_.MonthNames();
    // A month outside the list gives the plain name instead of an index past the end.
    if (month_ < 0 || month_ >= static_cast<int>(months.size())) return "Import";
    return "Import " + months[static_cast<size_t>(month_)];
}

EditResult ImportMonth::Apply(Document& document) const {
    EditResult result;
    result.changed = true;
    // Warnings raised during the write are collected as messages.
    session_.WriteFigures(
        month_, [&] { document.Calculate(); },
        [&](const std::string& warning) {
            result.messages.push_back({"Warning", warning});
        });
    return result;
}

EditResult SaveImportMatchings::Apply(Document&) const {
    session_.SaveMatchings();
    EditResult result;
    result.changed = true;
    return result;
}

}  // namespace Doc
