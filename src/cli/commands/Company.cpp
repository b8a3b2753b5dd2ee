/*
 * Adds a company to a forecast or edits an existing one from the command line. Run checks the
 * option combination and the weighting before WithForecast opens the file, since both can be
 * judged without it; finding a company by position or name needs the open document and so happens
 * in the callback. The change then goes through ApplyAndSave, and the line on stdout is printed
 * only when that returned Success.
 */
#include <ostream>

#include "cli/commands/EntityOptions.h"
#include "document/EntityEdits.h"

namespace Cli {
namespace {

class CompanyCommand final : public ForecastCommand {
  public:
    CompanyCommand()
        : ForecastCommand(
              {"company",
               R"(  company add FILE --name N [--weight W] [--copy-from C]
  company edit FILE --company C [--name N] [--weight W]
                     add a company, or rename it and set its currency weighting
)",
               R"(Usage: quorvel-cli company add FILE --name N [--weight W] [--copy-from C]
       quorvel-cli company edit FILE --company C [--name N] [--weight W]
add appends a company to every scenario of every view with the currency weighting W (a
number, default 1), blank or a copy of company C (its rows with their expected amounts).
edit renames company C and sets its weighting in every scenario of every view; what is
not given stays. C is a position from 0 or a name. Names are trimmed; an empty name
becomes " ". A value the dialog would refuse is reported with its message (exit status
2) and FILE is left as it was; otherwise FILE is written atomically.
)",
               {"name", "weight", "copy-from", "company"},
               {}}) {}

    int Run(const Context& c) const override {
        const Arguments& a = c.args;
        if (a.positional.size() != 2 || (a.positional[0] != "add" && a.positional[0] != "edit"))
            return Usage(c, "give add or edit and one forecast file");
        const bool add = a.positional[0] == "add";
        const std::string& path = a.positional[1];
        // Both forms share one declared option list, so an option that belongs to the other form
        // has to be refused here.
        if (add && (!a.Has("name") || a.Has("company")))
            return Usage(c, "company add takes --name, --weight and --copy-from");
        if (!add && (!a.Has("company") || a.Has("copy-from")))
            return Usage(c, "company edit takes --company, --name and --weight");
        std::optional<double> weight;
        if (a.Has("weight")) {
            weight = BoxOption(c, "company", "weight", Doc::ReadWeightingBox(*a.Get("weight")));
            // BoxOption has already written the message for the refused value, so only the status
            // is left to return.
            if (!weight) return RejectedInput;
        }

        return WithForecast(c, path, [&](Forecast& f) -> int {
            const auto& root = f.document.Root();
            const std::string* given = a.Get(add ? "copy-from" : "company");
            std::optional<int> company;
            if (given != nullptr) {
                company = FindByName(CompanyNames(root), *given);
                if (!company) return Usage(c, "no such company " + Echo(*given));
            }
            int status = Success;
            if (add) {
                // AddCompany gets 0 for a blank company and otherwise the position plus one, as
                // CompanyNames drops the leading Blank entry of the copy list: --copy-from 0 is
                // passed as 1.
                status = ApplyAndSave(c, f,
                                      Doc::AddCompany(*a.Get("name"), weight.value_or(1.0),
                                                      company ? *company + 1 : 0));
            } else {
                // EditCompany takes a name in either case, so without --name the present one is
                // read from view 0, scenario 0. The Has("company") check above guarantees that
                // *company holds a value here.
                const std::string name =
                    a.Has("name") ? *a.Get("name") : root.GetCompany(0, 0, *company).GetName();
                status = ApplyAndSave(
                    c, f, Doc::EditCompany(*company, name, weight, Doc::CompanyScope{}));
            }
            if (status == Success) {
                // An added company is the last one: with three companies before the add, the count
                // is now 4 and the index 3.
                const int index = add ? f.document.Root().GetCompanyCount() - 1 : *company;
                const auto& entity = f.document.Root().GetCompany(0, 0, index);
                c.out << "company " << index << " \"" << entity.GetName() << "\" weight "
                      << entity.weight << "\n";
            }
            return status;
        });
    }
};

}  // namespace

std::unique_ptr<Command> MakeCompanyCommand() {
    return std::make_unique<CompanyCommand>();
}

}  // namespace Cli
