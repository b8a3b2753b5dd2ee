/*
 * Holds the list of commands and the helpers that the commands share. Most helpers that can fail
 * print their own message to err and return an exit status, so a command can hand any result other
 * than Success straight back to Run. Selecting a year takes two steps: ReadSelectors turns the
 * options into numbers, then ResolveSelection looks those numbers up in the opened forecast.
 */
#include "cli/Command.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <ostream>

#include "model/FigureBounds.h"
#include "persistence/FileIO.h"

namespace Cli {

// Supplies the command's own name to UsageOf, which stays a free function so that helpers without
// a Command object, such as ReadSelectors, print the same two lines.
int Command::Usage(const Context& context, const std::string& problem) const {
    return UsageOf(context, Name(), problem);
}

const std::vector<std::unique_ptr<Command>>& Registry() {
    // Built on the first call and kept until the program ends, so references to its commands stay
    // valid. A lambda fills it because an initializer list would have to copy the unique_ptrs. A
    // command left out here is missing from the main help and cannot be run.
    static const std::vector<std::unique_ptr<Command>> commands = [] {
        std::vector<std::unique_ptr<Command>> list;
        list.push_back(MakeNewCommand());
        list.push_back(MakeInfoCommand());
        list.push_back(MakeValuesCommand());
        list.push_back(MakeShowCommand());
        list.push_back(MakeCheckCommand());
        list.push_back(MakeLedgersCommand());
        list.push_back(MakePackagesCommand());
        list.push_back(MakeExportCommand());
        list.push_back(MakePdfCommand());
        list.push_back(MakeImportCommand());
        list.push_back(MakeItemCommand());
        list.push_back(MakeSetCommand());
        list.push_back(MakeDumpCommand());
        list.push_back(MakeBuildCommand());
        list.push_back(MakeYearCommand());
        list.push_back(MakeOffsetCommand());
        list.push_back(MakeScenarioCommand());
        list.push_back(MakeCompanyCommand());
        list.push_back(MakeViewCommand());
        return list;
    }();
    return commands;
}

std::string Lower(std::string text) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // bytes above 127 would be where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Accepts a decimal number only when it fills the whole text. "-1" gives -1, while "+1", " 1", an
// empty text and a number beyond the range of int give nullopt.
std::optional<int> ParseInt(const std::string& text) {
    int value = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // For "12x" the conversion itself succeeds with 12 but stops at the 'x', so ptr != end is what
    // refuses it.
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

std::optional<Database::Edition> ParseEdition(const std::string& text) {
    const std::string e = Lower(text);
    if (e == "adv") return Database::Edition::Advanced;
    if (e == "std") return Database::Edition::Standard;
    if (e == "bas") return Database::Edition::Basic;
    return std::nullopt;
}

namespace {

bool IsFolder(const std::string& path) {
    std::error_code ec;
    // The error_code overload does not throw on a file system error; a path that is missing or
    // cannot be examined counts as no folder.
    return std::filesystem::is_directory(path, ec);
}

}  // namespace

std::string Echo(const std::string& text) {
    return Persistence::Shortened(text);
}

int ReadInput(const std::string& path, std::vector<std::uint8_t>& bytes, std::ostream& err) {
    std::string error;
    if (Persistence::ReadWholeFile(path, bytes, error)) return Success;
    return ReadFailure(path, error, err);
}

int ReadFailure(const std::string& path, const std::string& error, std::ostream& err) {
    err << "quorvel-cli: " << error << "\n";
    // The folder test runs only after the read has failed and decides nothing but the status; the
    // message is the same either way.
    return IsFolder(path) ? RejectedInput : IoFailure;
}

int RefuseOwnInput(const Context& context, std::string_view command, const std::string& output,
                   const std::vector<std::string>& inputs) {
    for (const std::string& input : inputs) {
        if (!Persistence::SameFile(output, input)) continue;
        context.err << "quorvel-cli " << command << ": " << Echo(output) << " is the input file "
                    << Echo(input) << "; give another output file (nothing was written)\n";
        return UsageError;
    }
    return Success;
}

int OpenForecast(Doc::Document& document, const std::string& path, std::ostream& err) {
    // Tested before Open so that a folder gets this message and never reaches the document.
    if (IsFolder(path)) {
        err << "quorvel-cli: " << Echo(path) << " is a folder, not a forecast file\n";
        return RejectedInput;
    }
    const auto failure = document.Open(path);
    if (!failure) return Success;
    // A file that could not be read is an I/O failure with a single reason; one that was read but
    // refused may have a titled message before its final one.
    if (failure->unreadable) {
        err << "quorvel-cli: " << failure->reason << "\n";
        return IoFailure;
    }
    if (failure->message) err << failure->title << ": " << *failure->message << "\n";
    err << failure->finalMessage << "\n";
    return RejectedInput;
}

int RefuseFiguresTooLarge(const Database::CPERT& root, int view, std::ostream& err) {
    if (!Database::CalculationTooLarge(root, view)) return Success;
    err << Database::kFiguresTooLarge << "\n";
    return RejectedInput;
}

int SaveForecast(Doc::Document& document, const std::string& path, std::ostream& err) {
    std::string error;
    if (document.Save(path, error)) return Success;
    err << "quorvel-cli: " << error << "\n";
    return IoFailure;
}

int UsageOf(const Context& context, std::string_view command, const std::string& problem) {
    context.err << "quorvel-cli " << command << ": " << problem << "\n";
    context.err << "Try 'quorvel-cli " << command << " --help'.\n";
    return UsageError;
}

int ReadSelectors(const Context& context, std::string_view command, Selection& selection) {
    // Pairs each option name with the field it fills. A command that uses these selectors must
    // list the names among its valueOptions, or the argument parser refuses them first.
    const std::pair<const char*, int*> selectors[] = {{"view", &selection.view},
                                                      {"scenario", &selection.scenario},
                                                      {"company", &selection.company},
                                                      {"year", &selection.year}};
    for (const auto& [name, field] : selectors) {
        const std::string* text = context.args.Get(name);
        // An option that was not given leaves its field at the default, such as -1 for the
        // scenario.
        if (text == nullptr) continue;
        const auto value = ParseInt(*text);
        // Fields read earlier keep their new values: with "--view 1 --year x" the view is already
        // 1 when the usage error returns, so the selection should be dropped on failure.
        if (!value) return UsageOf(context, command, std::string("--") + name + " takes a number");
        *field = *value;
    }
    return Success;
}

bool ResolveSelection(const Database::CPERT& root, Selection& selection) {
    const auto* view = root.views.Find(selection.view);
    // Each lookup runs only when the one before it found something, so a single missing level
    // turns all later ones into nullptr.
    const auto* scenario = view != nullptr ? view->FindScenario(selection.scenario) : nullptr;
    const auto* company = scenario != nullptr ? scenario->FindCompany(selection.company) : nullptr;
    const auto* year = company != nullptr ? company->years.Find(selection.year) : nullptr;
    // Both pointers are stored even on failure: a company without the wanted year leaves
    // companyEntity set and yearEntity null. The selection does not own them, so the forecast has
    // to outlive their use.
    selection.companyEntity = company;
    selection.yearEntity = year;
    return year != nullptr;
}

}  // namespace Cli
