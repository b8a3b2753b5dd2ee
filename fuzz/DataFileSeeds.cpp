// Writes a few data files and recovery copies into a folder, as the fuzz target's first corpus.
// Every seed is a whole forecast that opens, so that mutations start from files the program uses.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "../tests/model/DefinedStates.h"
#include "model/NewForecast.h"
#include "persistence/DataFile.h"
#include "persistence/Records.h"

namespace {

void Write(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    if (!Persistence::LoadDocument(bytes).Ok()) {
        std::cerr << "datafile_seeds: " << path << " does not open\n";
        std::exit(1);
    }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// One company and one year holding every row class, a note, a graph and a tax setup with a dated
// rate, without user scenarios or companies.
void SmallForecast(Database::CPERT& root) {
    root.AddView("Default", -1);
    root.AddScenario("Combined", 0, 0);
    root.AddCompany("Consolidated", 1.0, 0);
    root.AddYear(2010, 3, 12, 1);
    root.AddTaxSetup("GST", 3, 2, 1, false);
    root.AddTaxRate(0, "S");
    root.AddSubRate(0, 0, 2010, 9, 1500);
    root.AddItem("Sales", Item::Income);
    root.AddItem("Mortgage", Item::Loan);
    root.AddItem("1", Item::Note);
    root.AttachNote(0, Item::Income, 0);
    root.AddGraph("Cash", -1);
}

// Two years, scenarios, companies and tax setups, a row of every type, notes, graphs and saved
// matchings (a second view would double a file that is large for a fuzzer already).
void RichForecast(Database::CPERT& root) {
    Database::NewForecast(root, Database::CanadaWest, Database::Edition::Advanced, {2010, 5, 15});
    for (int type = Item::Income; type <= Item::Loan; ++type) {
        if (type != Item::Tax && type != Item::BankAC) root.AddItem(Item::TypeName(type), type);
    }
    root.EditItem(Item::Income, 0, "", 0, 1, -1);
    root.AddItem("1", Item::Note);
    root.AttachNote(0, Item::Expense, 0);
    root.EditNote(0, "Rent rises in July");
    root.AddGraph("Cash", -1);
    root.AddYear(2012, 3, 12, 1);
    root.AddCompany("Branch", 0.5, 1);
    root.AddScenario("Bad year", 40, 1);
    for (auto* company : root.CollectCompanies()) {
        company->matchingList.matchings = {{"4000", "Sales", Item::Income, 0, 0},
                                           {"9999", "", -1, -1, 0},
                                           {"2500", "Loan", Item::Loan, 0, 2}};
    }
}

// The layout of files before views existed (root version 1.2): one view's scenario list.
std::vector<std::uint8_t> LegacyFile(const Database::CTabView& view) {
    Persistence::ArchiveWriter out;
    out.WriteString(Persistence::kFileHeader);
    Persistence::WriteDocumentFields(out, {});
    Persistence::RecordWriter records(out);
    out.WriteVersion(Persistence::Version::Base);
    out.WriteString(" ");
    out.WriteBool(false);
    out.WriteInt(0);
    out.WriteVersion(1.2);
    for (int i = 0; i < 4; ++i)
        out.WriteInt(1);  // tax mode, brackets, cents, percentage column
    out.WriteCount(static_cast<std::uint32_t>(view.scenarios.Count()));
    for (const auto& scenario : view.scenarios) {
        out.WriteObjectReference(static_cast<int>(Persistence::ClassId::Scenario), "CScenario");
        records.Write(*scenario);
    }
    for (int i = 0; i < 4; ++i)
        out.WriteInt(0);  // margins
    return out.TakeBytes();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: datafile_seeds FOLDER\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);

    Database::CPERT small;
    SmallForecast(small);
    Write(folder / "small.cfa", Persistence::SaveDocument({}, small));
    Write(folder / "small.cfa-ar", Persistence::SaveRecoveryCopy("/tmp/small.cfa", {}, small));

    Database::CPERT forecast;
    Database::NewForecast(forecast, Database::CanadaWest, Database::Edition::Advanced,
                          {2010, 5, 15});
    Write(folder / "new.cfa", Persistence::SaveDocument({}, forecast));

    Database::CPERT rich;
    RichForecast(rich);
    Write(folder / "rich.cfa", Persistence::SaveDocument({}, rich));

    Database::CPERT old;
    Database::NewForecast(old, Database::NewZealand, Database::Edition::Standard, {2010, 5, 15});
    old.AddItem("Sales", Item::Income);
    Write(folder / "legacy.cfs", LegacyFile(old.GetView(0)));

    // The states the program handles where it meets them: a slot naming a missing rate, no bank
    // row, matchings and note entries pointing at no row, each alone and all four together.
    for (const auto& c : test::DefinedStateCases()) {
        auto root = test::MakeDefinedStateForecast(c.states);
        root->Calculate();
        Write(folder / (std::string("state-") + c.name + ".cfa"),
              Persistence::SaveDocument({}, *root));
    }
    return 0;
}
