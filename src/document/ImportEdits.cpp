#include "document/ImportEdits.h"

#include "document/Document.h"

namespace Doc {

std::string ImportMonth::Name() const {
    const auto months = session_.MonthNames();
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

EditResult SaveImportMatchings::Apply(Document&) const {
    session_.SaveMatchings();
    EditResult result;
    result.changed = true;
    return result;
}

}  // namespace Doc
