// Writes a few data files and recovery copies into a folder, as the fuzz target's first corpus.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "model/NewForecast.h"
#include "persistence/DataFile.h"

namespace {

void Write(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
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
    small.AddView("Default", -1);
    small.AddScenario("Combined", 0, 0);
    small.AddCompany("Consolidated", 1.0, 0);
    small.AddYear(2010, 3, 12, 1);
    small.AddTaxSetup("GST", 3, 2, 1, false);
    small.AddTaxRate(0, "S");
    small.AddSubRate(0, 0, 2010, 9, 1500);
    small.AddItem("Sales", Item::Income);
    small.AddItem("Mortgage", Item::Loan);
    small.AddItem("1", Item::Note);
    small.AttachNote(0, Item::Income, 0);
    small.AddGraph("Cash", -1);
    for (auto* company : small.CollectCompanies()) {
        for (const auto& year : company->years) {
            while (year->GetItemCount(Item::Total) > 2)
                year->Items(Item::Total).Remove(2);
        }
    }
    Write(folder / "small.cfa", Persistence::SaveDocument({}, small));
    Write(folder / "small.cfa-ar", Persistence::SaveRecoveryCopy("/tmp/small.cfa", {}, small));

    Database::CPERT forecast;
    Database::NewForecast(forecast, Database::CanadaWest, Database::Edition::Advanced,
                          {2010, 5, 15});
    Write(folder / "new.cfa", Persistence::SaveDocument({}, forecast));
    return 0;
}
