#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "FixedClock.h"
#include "document/Document.h"
#include "document/PresentationEdits.h"
#include "document/StructureEdits.h"
#include "persistence/FileIO.h"

using namespace Doc;
using namespace Persistence;
using Database::Edition;
using Database::EntityAddress;
namespace fs = std::filesystem;

namespace {

constexpr int kNo = EntityAddress::NoIndex;

// A private temporary folder with a recovery folder and a data folder inside.
class DocumentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/quorvel-document-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        base_ = pattern;
        recovery_ = base_ + "/recovery/";
        data_ = base_ + "/data/";
        fs::create_directories(data_);
    }
    void TearDown() override { fs::remove_all(base_); }

    std::unique_ptr<Document> Make(Edition edition) {
        return std::make_unique<Document>(edition, recovery_, &clock_);
    }
    std::set<std::string> RecoveryFiles() const {
        std::set<std::string> names;
        if (!fs::exists(recovery_)) return names;
        for (const auto& entry : fs::directory_iterator(recovery_))
            names.insert(entry.path().filename().string());
        return names;
    }
    // Saves a new forecast of the edition to data_ + name.
    std::string SavedFile(const std::string& name, Edition edition = Edition::Advanced) {
        auto doc = std::make_unique<Document>(edition, base_ + "/other/", &clock_);
        EXPECT_EQ(doc->NewDocument(0), 0);
        std::string error;
        EXPECT_TRUE(doc->Save(data_ + name, error)) << error;
        return data_ + name;
    }
    static LoadResult Read(const std::string& path) {
        std::vector<std::uint8_t> bytes;
        std::string error;
        EXPECT_TRUE(ReadWholeFile(path, bytes, error)) << error;
        return LoadDocument(bytes);
    }

    test::FixedClock clock_{{2026, 5, 15}, 1'800'000'000};
    std::string base_, recovery_, data_;
};

TEST_F(DocumentTest, PathNamesGiveExtensionAndTitle) {
    EXPECT_EQ(ExtensionOf("/home/ann/Shop.cfa"), ".cfa");
    EXPECT_EQ(ExtensionOf("/home/ann.v2/Shop"), "");
    EXPECT_EQ(ExtensionOf("Shop.tar.cfs"), ".cfs");
    EXPECT_EQ(ExtensionOf(""), "");
    EXPECT_EQ(FileNameOf("/home/ann/Shop.cfa"), "Shop.cfa");
    EXPECT_TRUE(EditionOpens(Edition::Advanced, ".CFF"));
    EXPECT_TRUE(EditionOpens(Edition::Standard, ".cfs"));
    EXPECT_FALSE(EditionOpens(Edition::Standard, ".cfa"));
    EXPECT_FALSE(EditionOpens(Edition::Basic, ".cfs"));
}

// The first change writes the copy under the document's recovery name; the copy names the data
// file (empty for a new document) and holds the current state.
TEST_F(DocumentTest, FirstChangeWritesTheRecoveryCopyUnderItsName) {
    struct Case {
        Edition edition;
        std::string openFile;  // empty: a new document
        std::string copyName;
    };
    const Case cases[] = {
        {Edition::Advanced, "", "Untitled.cfa-ar"},
        {Edition::Standard, "", "Untitled.cfs-ar"},
        {Edition::Basic, "", "Untitled.cfb-ar"},
        {Edition::Advanced, "Shop.cfs", "Shop.cfs-ar"},
        {Edition::Advanced, "Farm.cfa", "Farm.cfa-ar"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.copyName);
        auto doc = Make(c.edition);
        std::string dataPath;
        if (c.openFile.empty()) {
            ASSERT_EQ(doc->NewDocument(0), 0);
        } else {
            dataPath = SavedFile(c.openFile);
            ASSERT_FALSE(doc->Open(dataPath).has_value());
        }
        EXPECT_TRUE(RecoveryFiles().empty());
        int redraws = 0;
        doc->onModified = [&] { ++redraws; };
        doc->Apply(SetZoom(130));
        EXPECT_TRUE(doc->IsModified());
        EXPECT_EQ(redraws, 1);
        EXPECT_EQ(doc->Fields().lastModified, clock_.now);
        EXPECT_EQ(RecoveryFiles(), std::set<std::string>{c.copyName});
        EXPECT_EQ(doc->RecordedCopy(), recovery_ + c.copyName);

        const LoadResult copy = Read(recovery_ + c.copyName);
        ASSERT_TRUE(copy.Ok());
        ASSERT_TRUE(copy.document->recoveredPath.has_value());
        EXPECT_EQ(*copy.document->recoveredPath, dataPath);
        EXPECT_EQ(copy.document->fields.zoom, 130);

        doc->Close();
        EXPECT_TRUE(RecoveryFiles().empty());
    }
}

TEST_F(DocumentTest, EveryChangeReplacesTheCopyWithTheLatestState) {
    auto doc = Make(Edition::Advanced);
    ASSERT_EQ(doc->NewDocument(0), 0);
    doc->Apply(SetFontSize(120));
    clock_.now += 60;
    doc->Apply(SetFontName("Liberation Sans"));
    EXPECT_EQ(RecoveryFiles(), std::set<std::string>{"Untitled.cfa-ar"});
    const LoadResult copy = Read(recovery_ + "Untitled.cfa-ar");
    ASSERT_TRUE(copy.Ok());
    EXPECT_EQ(copy.document->fields.fontSize, 120);
    EXPECT_EQ(copy.document->fields.fontName, "Liberation Sans");
    EXPECT_EQ(copy.document->fields.lastModified, clock_.now);
}

TEST_F(DocumentTest, RecoveryWriteFailuresAreSilentAndKeepTheLastCopy) {
    auto doc = Make(Edition::Advanced);
    ASSERT_EQ(doc->NewDocument(0), 0);
    doc->Apply(SetZoom(90));
    const std::string copy = doc->RecordedCopy();
    // The copy cannot be put in place: its name is taken by a folder that holds a file (a rename
    // onto it fails). Nothing is reported; the previous copy stays the record, no temporary
    // file is left.
    fs::rename(copy, recovery_ + "kept");
    fs::create_directories(recovery_ + "Untitled.cfa-ar/inside");
    doc->Apply(SetZoom(80));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->RecordedCopy(), copy);
    EXPECT_EQ(RecoveryFiles(), (std::set<std::string>{"Untitled.cfa-ar", "kept"}));
    fs::remove_all(recovery_ + "Untitled.cfa-ar");
    fs::rename(recovery_ + "kept", copy);
    EXPECT_EQ(Read(copy).document->fields.zoom, 90);
    // The next change succeeds again.
    doc->Apply(SetZoom(75));
    EXPECT_EQ(Read(copy).document->fields.zoom, 75);
    EXPECT_EQ(RecoveryFiles(), std::set<std::string>{"Untitled.cfa-ar"});

    // A recovery folder that cannot be made.
    std::ofstream(base_ + "/blocked") << "x";
    Document blocked(Edition::Advanced, base_ + "/blocked/sub", &clock_);
    ASSERT_EQ(blocked.NewDocument(0), 0);
    blocked.Apply(SetZoom(70));
    EXPECT_TRUE(blocked.IsModified());
    EXPECT_TRUE(blocked.RecordedCopy().empty());
}

TEST_F(DocumentTest, SaveWritesTheFileAndDeletesTheCopy) {
    auto doc = Make(Edition::Advanced);
    ASSERT_EQ(doc->NewDocument(1), 0);
    doc->Apply(SetZoom(150));
    ASSERT_FALSE(RecoveryFiles().empty());
    std::string error;
    ASSERT_TRUE(doc->Save(data_ + "Shop.cfa", error)) << error;
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->PathName(), data_ + "Shop.cfa");
    EXPECT_EQ(doc->Title(), "Shop");
    EXPECT_TRUE(RecoveryFiles().empty());
    EXPECT_TRUE(doc->RecordedCopy().empty());
    EXPECT_EQ(fs::directory_iterator(data_)->path().filename(), "Shop.cfa");  // no temporary left

    // Round trip: the file holds the document.
    auto again = Make(Edition::Advanced);
    ASSERT_FALSE(again->Open(data_ + "Shop.cfa").has_value());
    EXPECT_EQ(again->Fields(), doc->Fields());
    EXPECT_EQ(SaveDocument(again->Fields(), again->Root()),
              SaveDocument(doc->Fields(), doc->Root()));
    EXPECT_FALSE(again->IsModified());
}

TEST_F(DocumentTest, FailedSaveKeepsTheOldFileTheFlagAndTheCopy) {
    const std::string path = SavedFile("Shop.cfa");
    const auto before = fs::file_size(path);
    auto doc = Make(Edition::Advanced);
    ASSERT_FALSE(doc->Open(path).has_value());
    doc->Apply(SetZoom(60));
    // The target's name is taken by a folder: the new file cannot be put in place.
    fs::create_directories(data_ + "Taken.cfa/inside");
    std::string error;
    const bool saved = doc->Save(data_ + "Taken.cfa", error);
    EXPECT_FALSE(saved);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(doc->PathName(), path);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(fs::exists(data_ + "Taken.cfa/inside"));
    EXPECT_EQ(RecoveryFiles(), std::set<std::string>{"Shop.cfa-ar"});
    EXPECT_EQ(fs::file_size(path), before);
    EXPECT_EQ(Read(path).document->fields.zoom, 100);
}

TEST_F(DocumentTest, AFileThatFailsToOpenLeavesTheDocumentAsItWas) {
    auto doc = Make(Edition::Advanced);
    ASSERT_EQ(doc->NewDocument(0), 0);
    doc->Apply(SetZoom(110));
    const auto bytesBefore = SaveDocument(doc->Fields(), doc->Root());
    std::ofstream(data_ + "junk.cfa", std::ios::binary) << "not a forecast at all";

    const auto failure = doc->Open(data_ + "junk.cfa");
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->finalMessage, "Unexpected file format.");
    const auto missing = doc->Open(data_ + "missing.cfa");
    ASSERT_TRUE(missing.has_value());
    EXPECT_NE(missing->finalMessage.find("missing.cfa"), std::string::npos);

    EXPECT_EQ(SaveDocument(doc->Fields(), doc->Root()), bytesBefore);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(doc->PathName().empty());
    EXPECT_EQ(RecoveryFiles(), std::set<std::string>{"Untitled.cfa-ar"});
}

TEST_F(DocumentTest, OpeningAnotherFileDeletesTheReplacedDocumentsCopy) {
    const std::string other = SavedFile("Other.cfa");
    auto doc = Make(Edition::Advanced);
    ASSERT_EQ(doc->NewDocument(0), 0);
    doc->Apply(SetZoom(50));
    ASSERT_FALSE(doc->Open(other).has_value());
    EXPECT_TRUE(RecoveryFiles().empty());
    EXPECT_EQ(doc->PathName(), other);
}

// The shipped sample opens as an untitled copy: no path, not modified; a change goes to the
// untitled recovery copy, and saving needs a new name, so the file itself never changes.
TEST_F(DocumentTest, AFileOpenedAsACopyIsUntitledAndLeftAlone) {
    const std::string sample = SavedFile("Sample.cfa");
    const auto before = fs::last_write_time(sample);
    const auto size = fs::file_size(sample);
    auto doc = Make(Edition::Advanced);
    ASSERT_EQ(doc->NewDocument(0), 0);
    doc->Apply(SetZoom(50));
    ASSERT_FALSE(doc->OpenCopy(sample).has_value());
    EXPECT_TRUE(doc->PathName().empty());
    EXPECT_EQ(doc->Title(), "Untitled");
    EXPECT_FALSE(doc->IsModified());
    EXPECT_FALSE(doc->FinishRestore().has_value());
    EXPECT_TRUE(RecoveryFiles().empty());  // the replaced document's copy went
    doc->Apply(SetZoom(70));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(RecoveryFiles(), std::set<std::string>{"Untitled.cfa-ar"});
    doc->Close();
    EXPECT_EQ(fs::last_write_time(sample), before);
    EXPECT_EQ(fs::file_size(sample), size);

    // A file that fails leaves the document as it was.
    ASSERT_TRUE(doc->OpenCopy(data_ + "missing.cfa").has_value());
    EXPECT_TRUE(doc->PathName().empty());
}

// A copy of a saved file: the document takes the file's path, is modified, holds the copy's
// content, and a fresh copy stands in place of the loaded one.
TEST_F(DocumentTest, RestoreOfASavedFilesCopy) {
    const std::string shop = SavedFile("Shop.cfa");
    {
        auto crashed = Make(Edition::Advanced);
        ASSERT_FALSE(crashed->Open(shop).has_value());
        crashed->Apply(SetFontSize(80));
        // Never closed, as after a crash: the copy stays.
    }
    ASSERT_EQ(RecoveryFiles(), std::set<std::string>{"Shop.cfa-ar"});

    auto doc = Make(Edition::Advanced);
    ASSERT_FALSE(doc->Open(recovery_ + "Shop.cfa-ar").has_value());
    EXPECT_EQ(doc->Fields().fontSize, 80);
    clock_.now += 3600;
    const auto message = doc->FinishRestore();
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(*message,
              "An Auto-Recovery File:\nShop.cfa-ar\n\nFor data file:\n" + shop +
                  "\n\nHas been found and restored.\n\nTo keep the recovered file:\n\n1) Select "
                  "File>Save to overwrite the last saved version of the data file\nor\n2) Select "
                  "File>Save As... to save to a new location");
    EXPECT_EQ(doc->PathName(), shop);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->Fields().lastModified, clock_.now);
    EXPECT_EQ(RecoveryFiles(), std::set<std::string>{"Shop.cfa-ar"});
    EXPECT_EQ(Read(recovery_ + "Shop.cfa-ar").document->fields.lastModified, clock_.now);
    EXPECT_FALSE(doc->FinishRestore().has_value());  // once only

    std::string error;
    ASSERT_TRUE(doc->Save(doc->PathName(), error)) << error;
    EXPECT_TRUE(RecoveryFiles().empty());
    EXPECT_EQ(Read(shop).document->fields.fontSize, 80);
}

TEST_F(DocumentTest, RestoreOfANeverSavedDocumentsCopy) {
    {
        auto crashed = Make(Edition::Standard);
        ASSERT_EQ(crashed->NewDocument(2), 0);
        crashed->Apply(SetZoom(140));
        // Never closed, as after a crash: the copy stays.
    }
    ASSERT_EQ(RecoveryFiles(), std::set<std::string>{"Untitled.cfs-ar"});
    auto doc = Make(Edition::Standard);
    ASSERT_FALSE(doc->Open(recovery_ + "Untitled.cfs-ar").has_value());
    const auto message = doc->FinishRestore();
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(message->rfind(
                  "An Auto-Recovery File:\nUntitled.cfs-ar\n\nFor data file:\nUntitled.cfs\n\n", 0),
              0u);
    // Still untitled: Save asks where to write.
    EXPECT_TRUE(doc->PathName().empty());
    EXPECT_EQ(doc->Title(), "Untitled");
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->Fields().zoom, 140);
    EXPECT_EQ(RecoveryFiles(), std::set<std::string>{"Untitled.cfs-ar"});
    doc->Close();
    EXPECT_TRUE(RecoveryFiles().empty());
}

TEST_F(DocumentTest, ACopyOpenedFromOutsideTheRecoveryFolderIsNotDeleted) {
    {
        auto crashed = Make(Edition::Advanced);
        ASSERT_EQ(crashed->NewDocument(0), 0);
        crashed->Apply(SetZoom(120));
        // Never closed, as after a crash: the copy stays.
    }
    fs::rename(recovery_ + "Untitled.cfa-ar", data_ + "Kept.cfa-ar");
    auto doc = Make(Edition::Advanced);
    ASSERT_FALSE(doc->Open(data_ + "Kept.cfa-ar").has_value());
    ASSERT_TRUE(doc->FinishRestore().has_value());
    EXPECT_TRUE(fs::exists(data_ + "Kept.cfa-ar"));
    EXPECT_EQ(RecoveryFiles(), std::set<std::string>{"Untitled.cfa-ar"});
}

TEST_F(DocumentTest, CloseWithoutChangesLeavesNothing) {
    const std::string shop = SavedFile("Shop.cfa");
    auto doc = Make(Edition::Advanced);
    ASSERT_FALSE(doc->Open(shop).has_value());
    doc->Close();
    EXPECT_TRUE(RecoveryFiles().empty());
    EXPECT_FALSE(doc->FinishRestore().has_value());
}

// Every region builds its forecast; New Zealand's year containing 15 May 2026 is 2027 (April to
// March), Australia's 2026 (July to June).
TEST_F(DocumentTest, NewDocumentForEveryRegion) {
    for (int region = -1; region <= 10; ++region) {
        SCOPED_TRACE(region);
        auto doc = Make(Edition::Advanced);
        ASSERT_EQ(doc->NewDocument(region), 0);
        EXPECT_FALSE(doc->IsModified());
        EXPECT_TRUE(doc->PathName().empty());
        EXPECT_EQ(doc->Fields(), DocumentFields{});
        const auto& root = doc->Root();
        EXPECT_EQ(root.GetCompanyCount(), 1);
        EXPECT_EQ(root.GetScenarioCount(), 1);
        EXPECT_EQ(root.GetYearCount(), 1);
        EXPECT_EQ(root.GetCompany(0, 0, 0).GetName(), "Company 1");
        EXPECT_EQ(root.GetScenario(0, 0).GetName(), "Scenario 1");
        EXPECT_EQ(root.GetTaxSetupCount() == 0, region == Database::Blank);
        const auto& year = root.GetCompany(0, 0, 0).GetYear(0);
        if (region == Database::Australia) {
            EXPECT_EQ(year.year, 2026);
            EXPECT_EQ(year.startMonth, 6);
        } else if (region <= 0 || region > 9) {
            EXPECT_EQ(year.year, 2027);
            EXPECT_EQ(year.startMonth, 3);
        }
    }
}

TEST_F(DocumentTest, MoveReordersAndMarksModified) {
    auto doc = Make(Edition::Advanced);
    ASSERT_EQ(doc->NewDocument(0), 0);
    auto& root = doc->Root();
    ASSERT_EQ(root.AddCompany("B", 1.0, 0), 0);
    ASSERT_EQ(root.AddCompany("C", 1.0, 0), 0);
    for (const char* name : {"Rent", "Power", "Wages"})
        ASSERT_EQ(root.AddItem(name, 2), 0);
    const auto itemName = [&](int i) {
        return root.GetCompany(0, 0, 0).GetYear(0).GetItem(2, i).GetName();
    };
    const auto companyName = [&](int i) { return root.GetCompany(0, 0, i).GetName(); };
    const auto move = [&](const EntityAddress& from, const EntityAddress& to) {
        return doc->Apply(MoveEntity(from, to));
    };

    // Company 2 ("C") behind company 0.
    EXPECT_TRUE(
        move(EntityAddress(0, 0, 2, kNo, kNo, kNo), EntityAddress(0, 0, 0, kNo, kNo, kNo)).ok);
    EXPECT_EQ(companyName(1), "C");
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(doc->IsStale());
    EXPECT_EQ(RecoveryFiles(), std::set<std::string>{"Untitled.cfa-ar"});

    // An expense behind another expense; dropped on an income row (a type above) to the front;
    // dropped on a caption row (type 11) behind the last expense.
    EXPECT_TRUE(move(EntityAddress(0, 0, 0, 0, 2, 0), EntityAddress(0, 0, 0, 0, 2, 1)).ok);
    EXPECT_EQ(itemName(1), "Rent");
    EXPECT_TRUE(move(EntityAddress(0, 0, 0, 0, 2, 2), EntityAddress(0, 0, 0, 0, 0, 0)).ok);
    EXPECT_EQ(itemName(0), "Wages");
    EXPECT_TRUE(move(EntityAddress(0, 0, 0, 0, 2, 0), EntityAddress(0, 0, 0, 0, 11, 3)).ok);
    EXPECT_EQ(itemName(2), "Wages");

    // Years are not moved; a company onto a year does nothing; neither says anything.
    doc->SetModifiedFlag(false);
    for (const auto& [from, to] :
         {std::pair{EntityAddress(0, 0, 0, 0, kNo, kNo), EntityAddress(0, 0, 0, 0, kNo, kNo)},
          std::pair{EntityAddress(0, 0, 1, kNo, kNo, kNo), EntityAddress(0, 0, 0, 0, kNo, kNo)}}) {
        const EditResult nothing = move(from, to);
        EXPECT_FALSE(nothing.ok);
        EXPECT_FALSE(nothing.changed);
        EXPECT_TRUE(nothing.messages.empty());
    }
    EXPECT_FALSE(doc->IsModified());
    // A company that does not exist: the root fails, nothing is marked.
    const EditResult failed =
        move(EntityAddress(0, 0, 7, kNo, kNo, kNo), EntityAddress(0, 0, 0, kNo, kNo, kNo));
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.messages, (std::vector<Message>{{"Error", "Failed to Move"}}));
    EXPECT_FALSE(doc->IsModified());
}

// The document calculates only when something changed since the last calculation.
TEST_F(DocumentTest, CalculatesOnDemandAfterEveryChange) {
    auto doc = Make(Edition::Advanced);
    ASSERT_EQ(doc->NewDocument(0), 0);
    auto& root = doc->Root();
    ASSERT_EQ(root.AddItem("Sales", Item::Income), 0);
    auto& sales = root.GetCompany(0, 0, 0).GetYear(0).GetItemAs<Item::CItem>(Item::Income, 0);
    const int month = root.GetCompany(0, 0, 0).GetYear(0).CalendarMonth(0);
    sales.expected[static_cast<size_t>(month)] = 12'345;
    EXPECT_TRUE(doc->IsStale());
    const auto income = [&](const Database::CPERT& r) {
        return r.GetCompany(0, 0, 0)
            .GetYear(0)
            .GetItemAs<Item::CItem>(Item::Total, 0)
            .expected[static_cast<size_t>(month)];
    };
    EXPECT_EQ(income(doc->Calculated()), 12'345);
    EXPECT_FALSE(doc->IsStale());
    // A change outside an edit is not seen until the document is told.
    sales.expected[static_cast<size_t>(month)] = 100;
    EXPECT_EQ(income(doc->Calculated()), 12'345);
    doc->SetModifiedFlag(true);
    EXPECT_TRUE(doc->IsStale());
    EXPECT_EQ(income(doc->Calculated()), 100);
}

// Each removal asks its question, removes the entity of the position's level and sends the view to
// the first one left; a failure says "Failed to Delete" and still records the change.
TEST_F(DocumentTest, RemoveEntityFollowsItsEnableRuleAndSelectsTheFirstLeft) {
    auto doc = Make(Edition::Advanced);
    ASSERT_EQ(doc->NewDocument(0), 0);
    auto& root = doc->Root();
    const EntityAddress position(0, 0, 1, 1, kNo, kNo);
    EXPECT_FALSE(RemoveEntity::Enabled(*doc, Level::Company, position));
    EXPECT_FALSE(RemoveEntity::Enabled(*doc, Level::Year, position));
    ASSERT_EQ(root.AddCompany("Second", 1.0, 0), 0);
    for (int added = 0; added < 2; ++added) {
        const auto& company = root.GetCompany(0, 0, 0);
        const auto& last = company.GetYear(company.GetYearCount() - 1);
        ASSERT_EQ(root.AddYear(last.year + 1, last.startMonth, 12, 0), 0);
    }
    EXPECT_TRUE(RemoveEntity::Enabled(*doc, Level::Company, position));
    // Year 1 of three sits in the middle: only the first or the last one goes.
    EXPECT_FALSE(RemoveEntity::Enabled(*doc, Level::Year, position));
    EXPECT_TRUE(RemoveEntity::Enabled(*doc, Level::Year, EntityAddress(0, 0, 1, 2, kNo, kNo)));
    EXPECT_FALSE(RemoveEntity::Enabled(*doc, Level::Company, EntityAddress(0, 0, -1, 0, kNo, kNo)));
    EXPECT_FALSE(RemoveEntity::Enabled(*doc, Level::View, position));

    const RemoveEntity company(Level::Company, position);
    EXPECT_EQ(company.Name(), "Remove Company");
    EXPECT_EQ(company.Question(), "Are you sure you want to delete the current company?");
    const EditResult removed = doc->Apply(company);
    EXPECT_TRUE(removed.ok);
    EXPECT_TRUE(removed.messages.empty());
    EXPECT_EQ(root.GetCompanyCount(), 1);
    EXPECT_EQ(removed.select, EntityAddress::Only(Level::Company, 0));
    EXPECT_TRUE(doc->IsModified());
    // One company left: the consolidated one is hidden again.
    EXPECT_TRUE(root.GetCompany(0, 0, -1).IsHidden());

    doc->SetModifiedFlag(false);
    // The consolidated company cannot go (the command is disabled there; the root refuses).
    const EditResult missing =
        doc->Apply(RemoveEntity(Level::Company, EntityAddress(0, 0, -1, 0, kNo, kNo)));
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.messages, (std::vector<Message>{{"Error", "Failed to Delete"}}));
    EXPECT_EQ(missing.select, EntityAddress::Only(Level::Company, 0));
    EXPECT_TRUE(doc->IsModified());
    // A graph leaves the view on the first year.
    ASSERT_EQ(root.AddGraph("Bank", -1), 0);
    const EditResult graph =
        doc->Apply(RemoveEntity(Level::Graph, EntityAddress(0, 0, 0, kNo, kNo, kNo, 0)));
    EXPECT_TRUE(graph.ok);
    EXPECT_EQ(root.GetGraphCount(), 0);
    EXPECT_EQ(graph.select, EntityAddress::Only(Level::Year, 0));
}

}  // namespace
