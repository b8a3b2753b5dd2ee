// Undo and redo: the bounded history of states, and the document taking every kind of change back.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "ItemForecast.h"
#include "document/CellEdits.h"
#include "document/DisplayOptions.h"
#include "document/EntityEdits.h"
#include "document/HideEdits.h"
#include "document/ImportEdits.h"
#include "document/ItemEditor.h"
#include "document/ItemEdits.h"
#include "document/NoteEdits.h"
#include "document/PresentationEdits.h"
#include "document/PrintSelection.h"
#include "document/RecoveryWriter.h"
#include "document/SheetEdits.h"
#include "document/StructureEdits.h"
#include "document/TaxSetup.h"
#include "document/UndoHistory.h"
#include "document/YearSequence.h"
#include "import/matching/Importer.h"
#include "model/Items.h"
#include "persistence/DataFile.h"
#include "sheet/Plan.h"

namespace {

using namespace Doc;
using Database::Edition;
using Database::EntityAddress;
namespace fs = std::filesystem;

// Marks a level of an address that is left open. With kNo for both the item type and the row, an
// address names a whole year; as the row of a MoveEntity target it stands for the front of the
// section.
constexpr int kNo = EntityAddress::NoIndex;

// A stand-alone state for the history tests: `size` bytes, each equal to `fill`. Two states count
// as equal when both numbers agree, whatever their time, so a test that wants a change recorded
// has to pass another fill.
Snapshot State(std::uint8_t fill, std::size_t size, std::int64_t time = 0) {
    return Snapshot{std::vector<std::uint8_t>(size, fill), time};
}

// ---- the history alone ----

TEST(UndoHistoryTest, UndoAndRedoWalkTheStatesWithTheNamesOfTheirChanges) {
    UndoHistory history;
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.CanRedo());
    history.Reset(State(0, 4));
    EXPECT_TRUE(history.Record("Add Item 'Rent'", State(1, 4)));
    EXPECT_TRUE(history.Record("Delete Company", State(2, 4)));
    EXPECT_EQ(history.UndoName(), "Delete Company");
    EXPECT_EQ(history.RedoName(), "");

    // Undo hands back the state that is current after the step, not the one just left: from state
    // 2 it returns state 1. The change that led to state 2 is then the one Redo names.
    const Snapshot* back = history.Undo();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Bytes(), State(1, 4).Bytes());
    EXPECT_EQ(history.UndoName(), "Add Item 'Rent'");
    EXPECT_EQ(history.RedoName(), "Delete Company");
    ASSERT_NE(history.Undo(), nullptr);
    EXPECT_EQ(history.Undo(), nullptr);  // nothing before the first state
    // The refused Undo must leave the position alone. If it moved anyway, the name here and the
    // two Redo calls below would be off by one state.
    EXPECT_EQ(history.RedoName(), "Add Item 'Rent'");
    EXPECT_EQ(history.Redo()->Bytes(), State(1, 4).Bytes());
    EXPECT_EQ(history.Redo()->Bytes(), State(2, 4).Bytes());
    EXPECT_EQ(history.Redo(), nullptr);

    // A new change after an undo drops what redo would have brought back.
    history.Undo();
    // The history stands at state 1 here, after two redos and one undo. Recording state 3 cuts off
    // state 2, which leaves the states 0, 1 and 3 and so two changes to undo, "Add Item 'Rent'"
    // and "Zoom".
    EXPECT_TRUE(history.Record("Zoom", State(3, 4)));
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(history.UndoName(), "Zoom");
    EXPECT_EQ(history.UndoCount(), 2u);
}

TEST(UndoHistoryTest, AStateEqualToTheCurrentOneIsNoChangeButKeepsItsTime) {
    UndoHistory history;
    history.Reset(State(0, 4, 10));
    // Equal bytes give no step and Record returns false, but the current state takes over the
    // newer time. That is why the undo of "Font" below returns 20 and not the 10 the history
    // started with.
    EXPECT_FALSE(history.Record("Change", State(0, 4, 20)));
    EXPECT_FALSE(history.CanUndo());
    history.Record("Font", State(1, 4, 30));
    EXPECT_EQ(history.Undo()->lastModified, 20);
}

TEST(UndoHistoryTest, EveryStateHasItsOwnNumber) {
    UndoHistory history;
    EXPECT_EQ(history.CurrentId(), 0u);
    history.Reset(State(0, 1));
    // The numbers are gathered in a set, so a number given out twice would leave fewer than four
    // at the end. The four come from the first Reset, "a", "b" and the second Reset; the undo in
    // between has to return to the first one's number.
    std::set<std::uint64_t> ids{history.CurrentId()};
    history.Record("a", State(1, 1));
    ids.insert(history.CurrentId());
    history.Undo();
    EXPECT_TRUE(ids.contains(history.CurrentId()));
    history.Record("b", State(2, 1));  // another state than "a", though at the same place
    ids.insert(history.CurrentId());
    history.Reset(State(0, 1));  // the same bytes as the first, but a new start
    ids.insert(history.CurrentId());
    EXPECT_EQ(ids.size(), 4u);
}

TEST(UndoHistoryTest, TheOldestStatesGoFirstWhenTheStepsOrTheBytesRunOver) {
    struct Case {
        const char* what;
        std::size_t maxBytes, maxSteps, stateSize;
        int changes;
        std::size_t undoable;
    };
    // The second case shows how the bytes are counted: states of 10 MB under a bound of 64 MB
    // leave 6 steps, as 6 x 10 = 60 fits and 70 would not. The current state is not counted. In
    // the third case a single state of 200 bytes stays although the bound is 100, because the last
    // change can still be undone.
    const Case cases[] = {
        {"100 steps at most", std::size_t{64} << 20, 100, 16, 130, 100},
        {"64 MB at most besides the current state", std::size_t{64} << 20, 100, 10u << 20, 12, 6},
        {"a state larger than the bound still lets the last change be undone", 100, 100, 200, 3, 1},
        {"under both bounds nothing goes", 1000, 10, 10, 5, 5},
    };
    for (const Case& c : cases) {
        UndoHistory history(c.maxBytes, c.maxSteps);
        history.Reset(State(0, c.stateSize));
        // Neighbouring states differ in their fill, so none of these Record calls is taken for "no
        // change" and the number of changes recorded is exactly c.changes.
        for (int k = 1; k <= c.changes; ++k)
            history.Record("Change " + std::to_string(k),
                           State(static_cast<std::uint8_t>(k), c.stateSize));
        EXPECT_EQ(history.UndoCount(), c.undoable) << c.what;
        // The bound on the bytes is checked just where more than one step is left. A single step
        // is kept whatever its size, as in the case that holds 200 bytes under a bound of 100.
        if (c.undoable > 1) {
            EXPECT_LE(history.HeldBytes(), c.maxBytes) << c.what;
        }
        // Each step still undoable holds one whole state here, for example 6 x 10 MB in the second
        // case. The state the history stands at adds nothing to the sum.
        EXPECT_EQ(history.HeldBytes(), c.undoable * c.stateSize) << c.what;
        // The newest change is the first to undo; the oldest kept one the last.
        std::size_t undone = 0;
        std::string last;
        // The name has to be read before Undo, which moves on to the change before it. After the
        // loop `last` names the oldest change kept: with 130 changes and 100 steps that is "Change
        // 31", since 130 - 100 + 1 = 31.
        while (history.CanUndo()) {
            last = history.UndoName();
            history.Undo();
            ++undone;
        }
        EXPECT_EQ(undone, c.undoable) << c.what;
        if (c.undoable > 0) {
            EXPECT_EQ(last,
                      "Change " + std::to_string(c.changes - static_cast<int>(c.undoable) + 1))
                << c.what;
        }
        EXPECT_EQ(history.RedoCount(), c.undoable) << c.what;
    }
}

// ---- the document ----

// The calculated forecast as its file holds it, without the time: what undo must bring back
// exactly.
std::vector<std::uint8_t> Bytes(Document& doc) {
    // The totals are stored in the file with the rows, so they are brought up to date first.
    // Without this, two documents with equal rows could differ in their bytes just because one had
    // been calculated and the other had not. Calling Bytes therefore also rewrites the totals in
    // the document's model.
    doc.Calculated();
    Persistence::DocumentFields fields = doc.Fields();
    // Changed in a copy of the fields, so the document keeps its own time. With the time left in,
    // a state would compare unequal to itself after any edit that stamped a new one.
    fields.lastModified = -1;
    return Persistence::SaveDocument(fields, doc.Root());
}

// The expected Total Expenses of April in the consolidated company's first year (calculated).
Database::Money AprilExpenses(Document& doc) {
    const auto& root = doc.Calculated();
    // Scenario -1 and company -1 are the combined levels, so an edit to company 0 shows here only
    // once the calculation has carried it up. Comparing this figure after an undo thus tests the
    // calculation as well as the restored rows. The year and the total row are used without a
    // check: the forecast must have both.
    const auto* year = root.FindYear(0, -1, -1, 0);
    const auto* total = Item::As<Item::CItem>(year->FindItem(Item::Total, Item::TotalExpenses));
    return total->expected[3];
}

// Gives each test a temporary folder of its own and an Advanced document, doc_, that keeps its
// recovery copies in a subfolder of it. As no other test writes there, RecoveryFiles can count the
// folder's entries to tell whether a copy exists. Tests that need a fresh document or another
// edition call Make again; those documents share the same folder.
class UndoTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the folder's final name over the X's, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/quorvel-undo-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        base_ = pattern;
        doc_ = Make(Edition::Advanced);
        ASSERT_NE(doc_, nullptr);
    }
    void TearDown() override { fs::remove_all(base_); }

    // The test forecast, taken over by a document with a recovery folder as a file that was
    // just opened: not modified, nothing to undo.
    std::unique_ptr<Document> Make(Edition edition) {
        // The test forecast is written to bytes and read back before the document takes it over,
        // so its model is one that has come through the file format. Later comparisons of bytes
        // then start from a state that a load produces.
        auto built = test::MakeItemDocument(clock_, edition);
        if (built == nullptr) return nullptr;
        auto loaded =
            Persistence::LoadDocument(Persistence::SaveDocument(built->Fields(), built->Root()));
        // An ASSERT macro cannot be used in a function that returns a value, so a failed load is
        // passed on as null. The callers check for it before they use the document.
        if (!loaded.Ok()) return nullptr;
        auto doc = std::make_unique<Document>(edition, base_ + "/recovery/", &clock_);
        // The history is switched on before Replace brings the forecast in, so that the replaced
        // state is its starting point and no step leads back to the empty document before it.
        doc->SetKeepsHistory(true);
        doc->Replace(std::move(loaded.document->root), loaded.document->fields);
        return doc;
    }
    // Counts every entry of the folder, a journal as well as a copy. The folder need not exist
    // before the first copy is written; that counts as 0, where a directory iterator on a missing
    // folder would throw.
    std::size_t RecoveryFiles() const {
        const fs::path folder = base_ + "/recovery/";
        if (!fs::exists(folder)) return 0;
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {}));
    }

    // Documents keep a pointer to this clock, so it is declared before doc_: members are destroyed
    // in reverse order, and the clock has to outlive the document.
    test::ItemClock clock_;
    std::string base_;
    std::unique_ptr<Document> doc_;
};

// One change of each kind, run on the test forecast of UndoTest (view 0, scenario 0, company 0,
// year 0; Expense rows Wages, Rent, Old lease).
struct ChangeCase {
    // Used in failure messages alone. The expected name below may be left empty, as for the cell
    // edit; the test then asks just that Undo has some name to show.
    const char* kind;
    std::string name;  // as Undo names it
    std::function<EditResult(Document&)> change;
};

// The list is used in two ways: each change on a fresh forecast, and all of them in turn on one
// document. A new entry must succeed and change the bytes in both. The names apply to the fresh
// forecast, where row 1 is Rent; in turn, earlier moves and deletions have put other rows there,
// so that test records the names as they come.
std::vector<ChangeCase> ChangeCases() {
    const EntityAddress year(0, 0, 0, 0, kNo, kNo);
    const EntityAddress rent(0, 0, 0, 0, Item::Expense, 1);
    return {
        {"a cell edit", "",
         [rent](Document& d) {
             // The column is the month's position in the fiscal year, plus 12 for an Expected
             // figure. So 12 + 0 is the first Expected month, while a plain 2 would be the third
             // Actual one.
             CellEditState cell(d, SheetCell{rent, Sheet::kItemRow, 12 + 0});
             return d.Apply(*cell.MakeWrite("250", CellScope::Month));
         }},
        {"the item editor's save", "Edit Item 'Rent'",
         [rent](Document& d) {
             ItemEditorState editor(d, rent);
             editor.SetText(1, 0, "75");
             return editor.Save();
         }},
        {"add item", "Add Item 'Power'",
         [](Document& d) { return d.Apply(AddItem(Item::Expense, " Power ")); }},
        {"move item", "Move Item",
         [](Document& d) {
             return d.Apply(MoveEntity(EntityAddress(0, 0, 0, 0, Item::Expense, 2),
                                       EntityAddress(0, 0, 0, 0, Item::Expense, 0)));
         }},
        {"delete item", "Delete Item 'Rent'",
         [](Document& d) { return d.Apply(DeleteItem(Item::Expense, 1)); }},
        {"merge item", "Merge Item 'Old lease'",
         [](Document& d) { return d.Apply(MergeItems(Item::Expense, 2, 1)); }},
        {"hide item", "Hide Item",
         [rent](Document& d) { return d.Apply(HideEntity(rent, HideScope{})); }},
        {"add company", "Add Company",
         [](Document& d) { return d.Apply(AddCompany("Branch", 1.0, 0)); }},
        {"edit company", "Edit Company",
         [](Document& d) {
             return d.Apply(EditCompany(0, "Head Office", std::nullopt, CompanyScope{}));
         }},
        {"delete company", "Delete Company",
         [](Document& d) {
             return d.Apply(
                 RemoveEntity(Database::Level::Company, EntityAddress(0, 0, 1, 0, kNo, kNo)));
         }},
        {"add scenario", "Add Scenario",
         [](Document& d) { return d.Apply(AddScenario("Worst case", 1, 0)); }},
        {"add year", "Add Year",
         [](Document& d) {
             // The new year is worked out from the third one, year 2, so that it follows on from
             // the forecast whatever calendar year the test data begins with.
             const auto& last = d.Root().GetCompany(0, 0, 0).GetYear(2);
             return d.Apply(AddYear(last.year + 1, last.startMonth, 12, 1));
         }},
        {"tax setup", "Edit Tax Type 'VAT'",
         [](Document& d) {
             TaxSetupState tax(d);
             // The blanks around the name are there on purpose: the name shown for Undo is
             // expected as 'VAT', so it has to come from the trimmed text. " Power " above checks
             // the same for a new item.
             tax.SetName(" VAT ");
             return tax.Save();
         }},
        {"a note", "Add Note",
         [year](Document& d) {
             // The note index -1 opens the form for a new note; an existing note is opened by its
             // position among the year's notes.
             NoteForm form(d.Root(), year, -1);
             form.text = "Rent goes up in May";
             return d.Apply(WriteNote(year, form));
         }},
        {"display options", "Display Options",
         [year](Document& d) {
             AdvancedDisplayOptions options(d, year);
             EXPECT_TRUE(options.Load());
             return options.ClickBrackets();
         }},
        {"zoom", "Zoom", [](Document& d) { return d.Apply(SetZoom(140)); }},
        {"import", "Import June",
         [](Document& d) {
             Import::ImportSession session(d.Root(), 0, 0, Edition::Advanced);
             // The ledger account is put into the session by hand and the session told that its
             // ledgers are loaded, so the case needs no import file.
             session.ledgers.push_back(
                 {BaseStruct::String("Rent"), BaseStruct::Currency(25'000'000), 1});
             session.ledgersLoaded = true;
             session.taxInclusive = false;
             // The account is matched to Rent by position: Expense row 1, and sub-row 0 of it.
             // Refresh comes after the matching and before ImportMonth is built from the session,
             // so that the edit sees the match.
             for (const auto& row : session.rows) {
                 if (row.type == Item::Expense && row.rowPosition == 1 && row.subRow == 0)
                     session.Match(BaseStruct::String("Rent"), row);
             }
             session.Refresh();
             // The month is a position in the fiscal year, not a calendar month. The year starts
             // in April, so position 2 is June, which is where the expected name "Import June"
             // comes from.
             const ImportMonth edit(session, 2);
             EXPECT_EQ(edit.Name().rfind("Import ", 0), 0u);
             return d.Apply(edit);
         }},
    };
}

// Each change gets a document of its own, so that exactly one step exists: after one Undo nothing
// more can be undone, and after one Redo nothing more can be redone. A failure therefore points at
// the one kind of change that caused it.
TEST_F(UndoTest, EveryKindOfChangeIsUndoneAndRedoneExactly) {
    for (const ChangeCase& c : ChangeCases()) {
        auto doc = Make(Edition::Advanced);
        ASSERT_NE(doc, nullptr);
        const auto before = Bytes(*doc);
        const auto aprilBefore = AprilExpenses(*doc);
        const EditResult result = c.change(*doc);
        ASSERT_TRUE(result.ok) << c.kind;
        const auto after = Bytes(*doc);
        // Guards the rest of the loop against proving nothing: if the change had left the bytes
        // alone, the comparison after Undo would succeed without Undo having restored anything.
        ASSERT_NE(after, before) << c.kind;
        ASSERT_TRUE(doc->CanUndo()) << c.kind;
        if (!c.name.empty()) {
            EXPECT_EQ(doc->UndoName(), c.name) << c.kind;
        }
        EXPECT_FALSE(doc->UndoName().empty()) << c.kind;
        // Taken as a copy, because after the undo the same name must turn up as RedoName, and
        // after the redo as UndoName again.
        const std::string name = doc->UndoName();
        const auto aprilAfter = AprilExpenses(*doc);

        ASSERT_TRUE(doc->Undo()) << c.kind;
        // Has to be asked before Bytes, which calculates the document. An undo brings back the
        // rows and leaves the totals to the next calculation.
        EXPECT_TRUE(doc->IsStale()) << c.kind;
        EXPECT_EQ(Bytes(*doc), before) << c.kind;
        EXPECT_FALSE(doc->IsModified()) << c.kind << ": back at the opened state";
        EXPECT_EQ(AprilExpenses(*doc), aprilBefore) << c.kind;
        EXPECT_FALSE(doc->CanUndo()) << c.kind;
        EXPECT_EQ(doc->RedoName(), name) << c.kind;

        ASSERT_TRUE(doc->Redo()) << c.kind;
        EXPECT_EQ(Bytes(*doc), after) << c.kind;
        EXPECT_TRUE(doc->IsModified()) << c.kind;
        EXPECT_EQ(AprilExpenses(*doc), aprilAfter) << c.kind;
        EXPECT_FALSE(doc->CanRedo()) << c.kind;
        EXPECT_EQ(doc->UndoName(), name) << c.kind;
    }
}

TEST_F(UndoTest, AllChangesInTurnAreTakenBackInReverseOrder) {
    std::vector<std::vector<std::uint8_t>> states{Bytes(*doc_)};
    std::vector<std::string> names;
    for (const ChangeCase& c : ChangeCases()) {
        const EditResult result = c.change(*doc_);
        ASSERT_TRUE(result.ok) << c.kind;
        states.push_back(Bytes(*doc_));
        names.push_back(doc_->UndoName());
    }
    // There is one more state than there are names: names[k - 1] is the change that led from
    // states[k - 1] to states[k]. Undoing it must therefore give states[k - 1], down to states[0],
    // the forecast as opened.
    for (std::size_t k = names.size(); k > 0; --k) {
        EXPECT_EQ(doc_->UndoName(), names[k - 1]);
        ASSERT_TRUE(doc_->Undo());
        EXPECT_EQ(Bytes(*doc_), states[k - 1]) << "after undoing " << names[k - 1];
    }
    EXPECT_FALSE(doc_->CanUndo());
    for (std::size_t k = 1; k < states.size(); ++k) {
        ASSERT_TRUE(doc_->Redo());
        EXPECT_EQ(Bytes(*doc_), states[k]) << "after redoing " << names[k - 1];
    }
}

TEST_F(UndoTest, TheModifiedFlagFollowsTheSavedStateAndTheRecoveryCopyWithIt) {
    doc_->Apply(SetZoom(120));
    doc_->Apply(SetZoom(130));
    // Two changes, but one file: the second change brings the document's copy up to date and does
    // not add another one.
    EXPECT_EQ(RecoveryFiles(), 1u);
    std::string error;
    ASSERT_TRUE(doc_->Save(base_ + "/Shop.cfa", error)) << error;
    EXPECT_EQ(RecoveryFiles(), 0u);
    EXPECT_FALSE(doc_->IsModified());

    // Away from the saved state and back: modified, then not.
    ASSERT_TRUE(doc_->Undo());
    EXPECT_EQ(doc_->Fields().zoom, 120);
    EXPECT_TRUE(doc_->IsModified());
    EXPECT_EQ(RecoveryFiles(), 1u);  // the copy holds the state the file does not
    ASSERT_TRUE(doc_->Redo());
    EXPECT_EQ(doc_->Fields().zoom, 130);
    EXPECT_FALSE(doc_->IsModified());
    EXPECT_EQ(RecoveryFiles(), 0u);  // the file holds it
    // The first of these goes from the saved 130 to 120, the second to the opened forecast with
    // 100. That state was unmodified before the save but is modified now, because the flag
    // compares with the state saved last.
    ASSERT_TRUE(doc_->Undo());
    ASSERT_TRUE(doc_->Undo());
    EXPECT_EQ(doc_->Fields().zoom, 100);
    EXPECT_TRUE(doc_->IsModified());

    // A change made from an undone state leaves the saved state out of reach.
    doc_->Apply(SetZoom(90));
    EXPECT_FALSE(doc_->CanRedo());
    // Leads back to zoom 100, not to the saved 130. The change to 90 has cut off both 120 and 130,
    // so no undo or redo can make the document unmodified again.
    ASSERT_TRUE(doc_->Undo());
    EXPECT_TRUE(doc_->IsModified());
}

TEST_F(UndoTest, ADeferredChangeSettlesBeforeAnythingThatNeedsItsStep) {
    // As the window runs it: a change only marks the document until Settle.
    doc_->SetDeferredSettling(true);
    doc_->Apply(SetZoom(120));
    // A waiting change already counts for CanUndo and UndoName, which the window shows, while the
    // history itself still has no step and no recovery copy has been written. Settle does both at
    // once, as the checks after it show.
    EXPECT_TRUE(doc_->HasUnsettledChange());
    EXPECT_EQ(RecoveryFiles(), 0u);
    EXPECT_TRUE(doc_->CanUndo());
    EXPECT_EQ(doc_->UndoName(), "Zoom");
    EXPECT_EQ(doc_->History().UndoCount(), 0u);
    doc_->Settle();
    EXPECT_FALSE(doc_->HasUnsettledChange());
    EXPECT_EQ(RecoveryFiles(), 1u);
    EXPECT_EQ(doc_->History().UndoCount(), 1u);

    // Two edits with no Settle between them stay two steps; Undo settles the second first.
    doc_->Apply(SetZoom(130));
    // Applying the second change settles the first, so 130 becomes a state of its own. Undo then
    // settles 140 before it steps back to 130; if it did not, it would skip from 140 to 120 and
    // redo could not bring 140 back.
    doc_->Apply(SetZoom(140));
    ASSERT_TRUE(doc_->Undo());
    EXPECT_EQ(doc_->Fields().zoom, 130);
    ASSERT_TRUE(doc_->Undo());
    EXPECT_EQ(doc_->Fields().zoom, 120);
    ASSERT_TRUE(doc_->Redo());
    ASSERT_TRUE(doc_->Redo());
    EXPECT_EQ(doc_->Fields().zoom, 140);

    // A save settles: undoing from the saved state and redoing comes back unmodified.
    doc_->Apply(SetZoom(150));
    std::string error;
    // Save has to settle first so that zoom 150 becomes a state in the history and that state is
    // marked as the saved one. The undo and redo below return to it and find the document
    // unmodified.
    ASSERT_TRUE(doc_->Save(base_ + "/Shop.cfa", error)) << error;
    EXPECT_FALSE(doc_->HasUnsettledChange());
    EXPECT_EQ(RecoveryFiles(), 0u);
    ASSERT_TRUE(doc_->Undo());
    EXPECT_EQ(doc_->Fields().zoom, 140);
    ASSERT_TRUE(doc_->Redo());
    EXPECT_EQ(doc_->Fields().zoom, 150);
    EXPECT_FALSE(doc_->IsModified());

    // Closing drops a change still waiting: no copy appears afterwards.
    doc_->Apply(SetZoom(160));
    doc_->Close();
    // Stands for a settle that was still due when the document closed. It must find nothing to do;
    // otherwise a recovery copy would appear for a document the user has finished with.
    doc_->Settle();
    EXPECT_EQ(RecoveryFiles(), 0u);
}

TEST_F(UndoTest, ADocumentWithoutAHistoryKeepsNoStepButStillItsRecoveryCopy) {
    // As the command-line tool runs it.
    doc_->SetKeepsHistory(false);
    doc_->Apply(SetZoom(120));
    EXPECT_FALSE(doc_->CanUndo());
    EXPECT_FALSE(doc_->Undo());
    // With the history off nothing is held and the state number stays 0, the same as in a history
    // that was never reset. The recovery copy does not depend on it.
    EXPECT_EQ(doc_->History().HeldBytes(), 0u);
    EXPECT_EQ(doc_->History().CurrentId(), 0u);
    EXPECT_EQ(RecoveryFiles(), 1u);
    // Turned on, the history starts at the current state.
    doc_->SetKeepsHistory(true);
    doc_->Apply(SetZoom(130));
    // The history began at zoom 120, when it was switched on, so this is the single step it has.
    // The change from the opened zoom to 120 was made before that and cannot be undone.
    ASSERT_TRUE(doc_->Undo());
    EXPECT_EQ(doc_->Fields().zoom, 120);
    EXPECT_FALSE(doc_->CanUndo());
}

TEST_F(UndoTest, TheLastModifiedTimeComesBackWithItsState) {
    const std::int64_t opened = doc_->Fields().lastModified;
    doc_->Apply(SetZoom(120));
    // The clock has to give the same time on both calls for this to hold: once when the edit
    // stamps the document, and once here.
    EXPECT_EQ(doc_->Fields().lastModified, clock_.Now());
    doc_->Undo();
    EXPECT_EQ(doc_->Fields().lastModified, opened);
    doc_->Redo();
    EXPECT_EQ(doc_->Fields().lastModified, clock_.Now());
}

TEST_F(UndoTest, MarkingModifiedWithoutAChangeRecordsNothing) {
    // Sets the flag with no change to the model. Its bytes still equal the current state, so no
    // step results and Undo has nothing to offer.
    doc_->SetModifiedFlag(true);
    EXPECT_TRUE(doc_->IsModified());
    EXPECT_FALSE(doc_->CanUndo());
    // Told that nothing changed (the calculation has rewritten the totals since the state was
    // taken, so the bytes alone would differ).
    doc_->Calculated();
    doc_->SetModifiedFlag(true, {});
    EXPECT_FALSE(doc_->CanUndo());
    // Code that writes the model itself goes this way: first the change, then SetModifiedFlag with
    // the name Undo should show. The edits applied through Document::Apply need no such call.
    doc_->Root().GetCompany(0, 0, 0).SetName("Renamed");
    doc_->SetModifiedFlag(true, "Rename");
    EXPECT_EQ(doc_->UndoName(), "Rename");
    doc_->Undo();
    EXPECT_EQ(doc_->Root().GetCompany(0, 0, 0).GetName(), "Company 1");
}

TEST_F(UndoTest, AFailedEditIsNotAStepButAPartlyAppliedOneCanBeUndone) {
    const auto before = Bytes(*doc_);
    EXPECT_FALSE(doc_->Apply(DeleteItem(Item::BankAC, 0)).ok);  // refused: nothing changed
    EXPECT_FALSE(doc_->CanUndo());

    // A model error after the first copy was changed: the document keeps what was done, and
    // undo takes it back.
    class HalfDone final : public Edit {
      public:
        std::string Name() const override { return "Rename Company"; }
        EditResult Apply(Document& document) const override {
            document.Root().GetCompany(0, 0, 0).SetName("Half");
            document.Root().GetCompany(0, 0, 9);  // raises "Not Found"
            // Not reached, because the call above raises. The error comes after the first company
            // is already named "Half", which is the situation under test: Apply reports a failure,
            // yet the change made so far becomes a step under the edit's name.
            return {};
        }
    };
    EXPECT_FALSE(doc_->Apply(HalfDone()).ok);
    EXPECT_EQ(doc_->UndoName(), "Rename Company");
    doc_->Undo();
    // The whole forecast is compared and not just the company's name, so anything else the broken
    // edit had left behind would show up too.
    EXPECT_EQ(Bytes(*doc_), before);
}

TEST_F(UndoTest, NewOpenAndRestoreStartTheHistoryAfresh) {
    doc_->Apply(SetZoom(120));
    std::string error;
    ASSERT_TRUE(doc_->Save(base_ + "/Shop.cfa", error)) << error;
    doc_->Apply(SetZoom(130));
    ASSERT_TRUE(doc_->CanUndo());

    ASSERT_FALSE(doc_->Open(base_ + "/Shop.cfa").has_value());
    EXPECT_FALSE(doc_->CanUndo());
    EXPECT_FALSE(doc_->CanRedo());
    doc_->Apply(SetZoom(90));
    // The opened file holds zoom 120, saved above; the 130 applied after the save was dropped by
    // Open. Undoing 90 must therefore come back to 120 and to an unmodified document.
    doc_->Undo();
    EXPECT_FALSE(doc_->IsModified());  // the opened file's state
    EXPECT_EQ(doc_->Fields().zoom, 120);

    // Puts zoom 90 back, so that there is a step in the history when the new forecast is made.
    // Without it the CanUndo check after NewDocument would hold for the wrong reason.
    doc_->Redo();
    ASSERT_EQ(doc_->NewDocument(0), 0);
    EXPECT_FALSE(doc_->CanUndo());
    EXPECT_FALSE(doc_->CanRedo());

    // A recovery copy: restored, modified, and nothing before it to undo.
    doc_->Apply(SetZoom(150));
    const std::string copy = doc_->RecordedCopy();
    ASSERT_FALSE(copy.empty());
    const std::string kept = base_ + "/recovery/Kept.cfa-ar";
    // The copy is taken under another name because doc_ is still open and owns the original. The
    // second document then restores a copy that nobody else writes to.
    fs::copy_file(copy, kept);
    auto restored = Make(Edition::Advanced);
    ASSERT_FALSE(restored->Open(kept).has_value());
    ASSERT_TRUE(restored->FinishRestore().has_value());
    EXPECT_TRUE(restored->IsModified());
    EXPECT_FALSE(restored->CanUndo());
    restored->Apply(SetZoom(60));
    restored->Undo();
    // The restored zoom of 150 is where the history starts, so undoing 60 ends there. Unlike a
    // file opened in the usual way, this state stays modified.
    EXPECT_EQ(restored->Fields().zoom, 150);
    EXPECT_TRUE(restored->IsModified());  // the restored state was never saved
}

TEST_F(UndoTest, TheHistoryIsBoundedByItsSteps) {
    // A new forecast: small enough for 100 states within the bytes' bound.
    Document doc(Edition::Advanced, {}, &clock_);
    doc.SetKeepsHistory(true);
    ASSERT_EQ(doc.NewDocument(0), 0);
    // The zoom alternates so that each call is a change; setting the same value twice would give
    // no step. The last one, k = 129, is odd and sets 70.
    for (int k = 0; k < 130; ++k)
        doc.Apply(SetZoom(k % 2 == 0 ? 60 : 70));
    EXPECT_EQ(doc.History().UndoCount(), UndoHistory::kDefaultMaxSteps);
    int undone = 0;
    while (doc.Undo())
        ++undone;
    EXPECT_EQ(undone, 100);
    // The new forecast's state has gone from the history: the document stays modified.
    EXPECT_TRUE(doc.IsModified());
    // 130 changes less the 100 undone leaves the state after change 30, which was made with k =
    // 29. That is odd, hence 70.
    EXPECT_EQ(doc.Fields().zoom, 70);
}

}  // namespace

namespace {

// ---- steps that hold the change ----

TEST_F(UndoTest, TheCommonEditsKeepOnlyWhatTheyChanged) {
    const EntityAddress rent(0, 0, 0, 0, Item::Expense, 1);
    // The size of the complete file, as a measure for the steps: a step that stored the whole
    // forecast would hold about this much, while the edits below must each stay under a quarter of
    // it.
    const std::size_t whole = Bytes(*doc_).size();
    struct Case {
        const char* kind;
        std::function<EditResult(Document&)> change;
    };
    // The cases run one after the other on the same document, so each must differ from what the
    // ones before it left. The columns are 12 + 3 for the fourth Expected month, 12 + 5 for the
    // sixth and the months after it, and 2 for the third Actual month.
    const Case cases[] = {
        {"a cell edit",
         [rent](Document& d) {
             CellEditState cell(d, SheetCell{rent, Sheet::kItemRow, 12 + 3});
             return d.Apply(*cell.MakeWrite("321", CellScope::Month));
         }},
        {"a cell edit to the rest of the year",
         [rent](Document& d) {
             CellEditState cell(d, SheetCell{rent, Sheet::kItemRow, 12 + 5});
             return d.Apply(*cell.MakeWrite("40", CellScope::RestOfYear));
         }},
        {"an actual figure",
         [rent](Document& d) {
             CellEditState cell(d, SheetCell{rent, Sheet::kItemRow, 2});
             return d.Apply(*cell.MakeWrite("12", CellScope::Month));
         }},
        {"the item editor's save",
         [rent](Document& d) {
             ItemEditorState editor(d, rent);
             editor.SetText(1, 0, "75");
             return editor.Save();
         }},
        {"zoom", [](Document& d) { return d.Apply(SetZoom(130)); }},
    };
    std::vector<std::vector<std::uint8_t>> states{Bytes(*doc_)};
    for (const Case& c : cases) {
        // (The opened state is the saved one: it keeps its bytes for the journal's copy after
        // undoing back to it, beside the bound.)
        const std::size_t held = doc_->History().HeldBytes();
        ASSERT_TRUE(c.change(*doc_).ok) << c.kind;
        states.push_back(Bytes(*doc_));
        ASSERT_NE(states.back(), states[states.size() - 2]) << c.kind;
        // The step holds a few rows, not the forecast, and the state it reached no bytes.
        EXPECT_LT(doc_->History().HeldBytes() - held, whole / 4) << c.kind;
        // An empty current state means that no full set of bytes was stored for it. Undo and Redo
        // then have just the stretches held in the steps to work from, which the comparisons below
        // check byte for byte.
        EXPECT_TRUE(doc_->History().CurrentState().Empty()) << c.kind;
    }
    // Taken back one by one, and made again, byte for byte.
    for (std::size_t k = states.size() - 1; k > 0; --k) {
        ASSERT_TRUE(doc_->Undo());
        EXPECT_EQ(Bytes(*doc_), states[k - 1]) << "undoing " << cases[k - 1].kind;
    }
    EXPECT_FALSE(doc_->IsModified());
    for (std::size_t k = 1; k < states.size(); ++k) {
        ASSERT_TRUE(doc_->Redo());
        EXPECT_EQ(Bytes(*doc_), states[k]) << "redoing " << cases[k - 1].kind;
    }
}

// The edits of the structure: a row added, moved, deleted, merged, hidden and unhidden, renamed
// or given another type in the item editor, notes added, edited and deleted, display options.
struct StructureCase {
    const char* kind;
    std::function<EditResult(Document&)> change;
    // The share of the whole forecast the step may hold: a switch of the tax mode converts the
    // amounts of every row, and its step holds them before and after.
    double share = 0.5;
};

// The order matters, for each case builds on the ones before it. Row 3 of Expense exists only
// after "add item", the note has to be written before it is edited or deleted, and unhiding needs
// something hidden. `rent` is a position, row 1, and not a particular row: the cases that move,
// merge or delete rows change what stands there.
std::vector<StructureCase> StructureCases() {
    const EntityAddress year(0, 0, 0, 0, kNo, kNo);
    const EntityAddress rent(0, 0, 0, 0, Item::Expense, 1);
    return {
        {"add item", [](Document& d) { return d.Apply(AddItem(Item::Expense, "Power")); }},
        {"a tax code chosen in the sheet",
         [rent](Document& d) {
             const TaxCodeChoices choices = TaxCodeChoicesOf(d.Root(), rent, 0);
             EXPECT_TRUE(choices.editable);
             EXPECT_GT(choices.entries.size(), 1u);
             // Another code than the row's: "Blank" unless it is blank already.
             return d.Apply(SetTaxCode(d.Root(), rent, 0, choices.selected == 0 ? 0 : -1));
         }},
        {"move item to the front",
         [](Document& d) {
             return d.Apply(MoveEntity(EntityAddress(0, 0, 0, 0, Item::Expense, 3),
                                       EntityAddress(0, 0, 0, 0, Item::Expense, kNo)));
         }},
        {"move item down",
         [](Document& d) {
             return d.Apply(MoveEntity(EntityAddress(0, 0, 0, 0, Item::Expense, 0),
                                       EntityAddress(0, 0, 0, 0, Item::Expense, 2)));
         }},
        {"a note linked to Rent",
         [year](Document& d) {
             NoteForm form(d.Root(), year, -1);
             form.text = "Rent goes up in May";
             EXPECT_TRUE(form.AddLink(Item::Expense, 1));
             return d.Apply(WriteNote(year, form));
         }},
        {"the note linked to Wages instead",
         [year](Document& d) {
             // The note added by the case before is the last one of the year, so its index is the
             // count less one. Its one link goes before the new one is added, which leaves the
             // note linked to row 0 instead of row 1.
             const int last = d.Root().FindYear(0, 0, 0, 0)->GetItemCount(Item::Note) - 1;
             NoteForm form(d.Root(), year, last);
             form.text = "Wages rise";
             EXPECT_TRUE(form.RemoveLink(0));
             EXPECT_TRUE(form.AddLink(Item::Expense, 0));
             return d.Apply(WriteNote(year, form));
         }},
        {"hide item", [rent](Document& d) { return d.Apply(HideEntity(rent, HideScope{})); }},
        {"unhide item",
         [](Document& d) {
             return d.Apply(UnhideEntries(Hideable::Item, EntityAddress(0, 0, 0, 0, kNo, kNo), {0},
                                          HideScope{}));
         }},
        {"merge item", [](Document& d) { return d.Apply(MergeItems(Item::Expense, 2, 1)); }},
        {"rename in the item editor",
         [rent](Document& d) {
             ItemEditorState editor(d, rent);
             editor.SetName("Lease");
             editor.SetText(1, 0, "80");
             return editor.Save();
         }},
        {"another type in the item editor",
         [rent](Document& d) {
             ItemEditorState editor(d, rent);
             EXPECT_GT(editor.TypeChoices().size(), 1u);
             // Takes whichever of the first two types is not the current one, so that the save
             // changes the type whatever the row's present choice is.
             editor.SetTypeChoice(editor.TypeChoice() == 0 ? 1 : 0);
             return editor.Save();
         }},
        {"display options",
         [year](Document& d) {
             AdvancedDisplayOptions options(d, year);
             EXPECT_TRUE(options.Load());
             return options.ClickBrackets();
         }},
        {"the tax mode switched to inclusive",
         [year](Document& d) {
             AdvancedDisplayOptions options(d, year);
             EXPECT_TRUE(options.Load());
             // ClickInclusive applies its edit itself and returns the result, unlike the caption
             // case below, which collects its text first and needs options.Apply(). The next case
             // switches back, and is a change only because this one ran before it.
             return options.ClickInclusive();
         },
         2.5},
        {"the tax mode switched back to exclusive",
         [year](Document& d) {
             AdvancedDisplayOptions options(d, year);
             EXPECT_TRUE(options.Load());
             return options.ClickExclusive();
         },
         2.5},
        {"a derived caption",
         [year](Document& d) {
             AdvancedDisplayOptions options(d, year);
             EXPECT_TRUE(options.Load());
             EXPECT_TRUE(options.SetCaption(0, "Gross Margin").ok);
             return options.Apply();
         }},
        {"delete item", [](Document& d) { return d.Apply(DeleteItem(Item::Expense, 0)); }},
        {"delete the note",
         [](Document& d) {
             const int last = d.Root().FindYear(0, 0, 0, 0)->GetItemCount(Item::Note) - 1;
             return d.Apply(DeleteNote(EntityAddress(0, 0, 0, 0, Item::Note, last)));
         }},
        {"a section opened or closed",
         [year](Document& d) {
             // The new state is read off the present one, so the case is a change whether the
             // section was open or closed. The column case below works in the same way.
             const int state = d.Root().FindYear(0, 0, 0, 0)->GetSectionExpandState(Item::Expense);
             return d.Apply(SetExpandState::Section(year, Item::Expense, state == 1 ? 0 : 1));
         }},
        {"a column hidden or shown",
         [year](Document& d) {
             const bool shown = SetColumnShown::Shown(d, year, 2, 1);
             return d.Apply(SetColumnShown(year, 2, 1, !shown));
         }},
        {"delete in the item editor",
         [](Document& d) {
             ItemEditorState editor(d, EntityAddress(0, 0, 0, 0, Item::Income, 0));
             return editor.Delete();
         }},
        {"hide a scenario",
         [](Document& d) {
             return d.Apply(HideEntity(EntityAddress(0, 1, kNo, kNo, kNo, kNo), HideScope{}));
         }},
        {"hide a view",
         [](Document& d) {
             return d.Apply(HideEntity(EntityAddress(1, kNo, kNo, kNo, kNo, kNo), HideScope{}));
         }},
        {"unhide the view",
         [](Document& d) {
             return d.Apply(UnhideEntries(Hideable::View, EntityAddress(), {0}, HideScope{}));
         }},
        {"unhide the scenario",
         [](Document& d) {
             return d.Apply(UnhideEntity(EntityAddress(0, 1, kNo, kNo, kNo, kNo), HideScope{}));
         }},
        {"the print options",
         [](Document& d) {
             PrintSelection ticks(d.Root());
             ticks.Click(PrintSelection::Shown, 0);  // "ALL"
             // The layout is picked to differ from the current one: 1 if it is 3, else 3. The
             // cancelled dialog below passes no ticks at all, so there the layout is all that is
             // handed over.
             return d.Apply(SetPrintOptions(d.Root().GetPrintLayout() == 3 ? 1 : 3, ticks,
                                            PrintSelection::Shown));
         }},
        {"the print outline of a cancelled dialog",
         [](Document& d) {
             return d.Apply(SetPrintOptions(d.Root().GetPrintLayout() == 2 ? 0 : 2, std::nullopt,
                                            PrintSelection::Shown));
         }},
        {"the page margins",
         [](Document& d) {
             const auto& r = d.Root();
             return d.Apply(SetPageMargins(r.GetLeftMargin() + 5, r.GetTopMargin() + 1,
                                           r.GetRightMargin(), r.GetBottomMargin() + 2));
         }},
        // The tax rows: each gives every row a slot, or takes it, or moves it.
        {"a tax type added", [](Document& d) { return d.Apply(AddTaxType()); }, 2.5},
        {"another tax type added", [](Document& d) { return d.Apply(AddTaxType()); }, 2.5},
        {"a tax row moved to the front",
         [](Document& d) {
             // Row 2 exists because the two cases above brought the tax types from one to three.
             // The cases that follow depend on that count: RemoveTaxType(2) takes the third away
             // and the item editor then deletes row 1, which leaves one.
             return d.Apply(MoveEntity(EntityAddress(0, 0, 0, 0, Item::Tax, 2),
                                       EntityAddress(0, 0, 0, 0, Item::Tax, kNo)));
         },
         2.5},
        {"a tax row moved down",
         [](Document& d) {
             return d.Apply(MoveEntity(EntityAddress(0, 0, 0, 0, Item::Tax, 0),
                                       EntityAddress(0, 0, 0, 0, Item::Tax, 1)));
         },
         2.5},
        {"a tax type edited",
         [](Document& d) {
             TaxSetupState tax(d);
             tax.SetName(" VAT ");
             return tax.Save();
         },
         2.5},
        {"a tax type moved down", [](Document& d) { return d.Apply(MoveTaxType(0, true)); }, 2.5},
        {"a tax type removed", [](Document& d) { return d.Apply(RemoveTaxType(2)); }, 2.5},
        {"a tax row deleted in the item editor",
         [](Document& d) {
             ItemEditorState editor(d, EntityAddress(0, 0, 0, 0, Item::Tax, 1));
             return editor.Delete();
         },
         2.5},
    };
}

TEST_F(UndoTest, TheEditsOfTheStructureKeepOnlyWhatTheyChanged) {
    const std::size_t whole = Bytes(*doc_).size();
    std::vector<std::vector<std::uint8_t>> states{Bytes(*doc_)};
    // The views' tax modes are not in the file's bytes: they come back with their years.
    const auto modes = [](const Document& d) {
        // One value per view, in view order. Comparing the bytes would not notice a mode that
        // failed to come back, so the modes are recorded beside the bytes for each state.
        std::vector<int> each;
        for (int v = 0; v < d.Root().GetViewCount(); ++v)
            each.push_back(d.Root().GetTaxMode(v));
        return each;
    };
    std::vector<std::vector<int>> taxModes{modes(*doc_)};
    std::vector<Database::Money> aprils{AprilExpenses(*doc_)};
    const auto cases = StructureCases();
    for (const StructureCase& c : cases) {
        // Read before the change so that the difference is the size of this one step. That works
        // as long as no older step is dropped: the list has to stay within the history's 100 steps
        // and its bound on bytes, or the unsigned difference would wrap and the opened state would
        // be out of reach.
        const std::size_t held = doc_->History().HeldBytes();
        ASSERT_TRUE(c.change(*doc_).ok) << c.kind;
        states.push_back(Bytes(*doc_));
        taxModes.push_back(modes(*doc_));
        aprils.push_back(AprilExpenses(*doc_));
        ASSERT_NE(states.back(), states[states.size() - 2]) << c.kind;
        // The step holds the stretches it changed (a good part of this small forecast's rows
        // for a row moved down over others), not the forecast.
        EXPECT_LT(static_cast<double>(doc_->History().HeldBytes() - held),
                  static_cast<double>(whole) * c.share)
            << c.kind;
        EXPECT_TRUE(doc_->History().CurrentState().Empty()) << c.kind;
    }
    // Entry k - 1 of the cases leads from state k - 1 to state k, and the bytes, the tax modes and
    // the April figures share that numbering. Entry 0 of each belongs to the forecast as opened.
    for (std::size_t k = states.size() - 1; k > 0; --k) {
        ASSERT_TRUE(doc_->Undo()) << "undoing " << cases[k - 1].kind;
        EXPECT_EQ(Bytes(*doc_), states[k - 1]) << "undoing " << cases[k - 1].kind;
        EXPECT_EQ(modes(*doc_), taxModes[k - 1]) << "undoing " << cases[k - 1].kind;
        EXPECT_EQ(AprilExpenses(*doc_), aprils[k - 1]) << "undoing " << cases[k - 1].kind;
    }
    EXPECT_FALSE(doc_->IsModified());
    for (std::size_t k = 1; k < states.size(); ++k) {
        ASSERT_TRUE(doc_->Redo()) << "redoing " << cases[k - 1].kind;
        EXPECT_EQ(Bytes(*doc_), states[k]) << "redoing " << cases[k - 1].kind;
        EXPECT_EQ(modes(*doc_), taxModes[k]) << "redoing " << cases[k - 1].kind;
        EXPECT_EQ(AprilExpenses(*doc_), aprils[k]) << "redoing " << cases[k - 1].kind;
    }
}

TEST_F(UndoTest, AChangeMadeStraightIntoTheModelAfterDescribedStepsKeepsTheHistory) {
    const EntityAddress rent(0, 0, 0, 0, Item::Expense, 1);
    const auto opened = Bytes(*doc_);
    CellEditState cell(*doc_, SheetCell{rent, Sheet::kItemRow, 12 + 4});
    ASSERT_TRUE(doc_->Apply(*cell.MakeWrite("77", CellScope::Month)).ok);
    ASSERT_TRUE(doc_->Apply(AddItem(Item::Expense, "Power")).ok);
    const auto edited = Bytes(*doc_);
    // The print options write the model themselves, then say so.
    ASSERT_TRUE(doc_->History().CurrentState().Empty());
    // The model is changed before the document hears of it, and the assertion above shows that no
    // bytes of the state before are held. The earlier state can thus no longer be read from the
    // model, yet the undo below must give exactly `edited`.
    doc_->Root().SetPrintLayout(doc_->Root().GetPrintLayout() == 3 ? 1 : 3);
    doc_->SetModifiedFlag(true, "Print Options");
    const auto printed = Bytes(*doc_);
    ASSERT_NE(printed, edited);
    EXPECT_EQ(doc_->UndoName(), "Print Options");
    ASSERT_TRUE(doc_->Undo());
    EXPECT_EQ(Bytes(*doc_), edited);
    // Three steps in all: the print options, undone above, then the added item and the cell edit
    // here. They are of two kinds, so this also checks that undo passes from the one to the other.
    ASSERT_TRUE(doc_->Undo());
    ASSERT_TRUE(doc_->Undo());
    EXPECT_EQ(Bytes(*doc_), opened);
    EXPECT_FALSE(doc_->IsModified());
    for (int k = 0; k < 3; ++k)
        ASSERT_TRUE(doc_->Redo());
    EXPECT_EQ(Bytes(*doc_), printed);
}

TEST_F(UndoTest, TheMatchingsOfTheRowsFollowTheEditsOfTheStructureBackAndForth) {
    // Ledger accounts matched to the Expense rows behind the first, in every company.
    for (int s = -1; s < 2; ++s) {
        for (int c = -1; c < 2; ++c) {
            // The loops try the combined levels (-1) and both positions of scenario and company; a
            // pair the forecast does not have gives null and is left out.
            if (auto* company = doc_->Root().FindCompany(0, s, c)) {
                // A matching names its row by type and position, here Expense row 1. When an edit
                // moves or removes rows that number has to change with them, and undo has to bring
                // the old one back.
                company->matchingList.matchings.push_back(
                    {"6100 Rent", "Rent", Item::Expense, 1, 0});
                company->matchingList.matchings.push_back(
                    {"6200 Lease", "Old lease", Item::Expense, 2, 0});
            }
        }
    }
    // Makes the matchings a step of their own, so states[0] already includes them. The loops below
    // undo the four changes and stop there, with this step still in the history.
    doc_->SetModifiedFlag(true, "Matchings");
    std::vector<std::vector<std::uint8_t>> states{Bytes(*doc_)};
    // Starting from Wages, Rent, Old lease, the move gives Old lease, Wages, Rent. Row 2 is then
    // Rent, which is renamed "Premises"; row 0, Old lease, is merged into Wages; and the last
    // change deletes Wages. Both matched rows have their position or name changed on the way.
    const std::function<EditResult(Document&)> changes[] = {
        [](Document& d) {
            return d.Apply(MoveEntity(EntityAddress(0, 0, 0, 0, Item::Expense, 2),
                                      EntityAddress(0, 0, 0, 0, Item::Expense, kNo)));
        },
        [](Document& d) {
            ItemEditorState editor(d, EntityAddress(0, 0, 0, 0, Item::Expense, 2));
            editor.SetName("Premises");
            return editor.Save();
        },
        [](Document& d) { return d.Apply(MergeItems(Item::Expense, 0, 1)); },
        [](Document& d) { return d.Apply(DeleteItem(Item::Expense, 0)); },
    };
    for (const auto& change : changes) {
        ASSERT_TRUE(change(*doc_).ok);
        states.push_back(Bytes(*doc_));
        ASSERT_NE(states.back(), states[states.size() - 2]);
        EXPECT_TRUE(doc_->History().CurrentState().Empty());
    }
    for (std::size_t k = states.size() - 1; k > 0; --k) {
        ASSERT_TRUE(doc_->Undo());
        EXPECT_EQ(Bytes(*doc_), states[k - 1]) << "undoing change " << k;
    }
    for (std::size_t k = 1; k < states.size(); ++k) {
        ASSERT_TRUE(doc_->Redo());
        EXPECT_EQ(Bytes(*doc_), states[k]) << "redoing change " << k;
    }
}

TEST_F(UndoTest, TheSimpleDisplayOptionsKeepOnlyTheForecastsFlags) {
    // The flags alone, then the tax mode with them (every row's amounts converted).
    for (const bool taxMode : {false, true}) {
        auto doc = Make(Edition::Standard);
        ASSERT_NE(doc, nullptr);
        const auto before = Bytes(*doc);
        const int modeBefore = doc->Root().GetTaxMode(0);
        const auto aprilBefore = AprilExpenses(*doc);
        // Starts from the forecast's present options and flips them, so both flags are sure to
        // change whatever the test data holds.
        SimpleDisplayOptions options = SimpleDisplayOptions::From(doc->Root());
        options.brackets = !options.brackets;
        options.cents = !options.cents;
        if (taxMode) options.taxChoice = options.taxChoice != 0 ? 0 : 1;
        ASSERT_TRUE(doc->Apply(SetSimpleDisplayOptions(options)).ok);
        const auto after = Bytes(*doc);
        const auto aprilAfter = AprilExpenses(*doc);
        ASSERT_NE(after, before);
        EXPECT_EQ(doc->Root().GetTaxMode(0) != modeBefore, taxMode);
        // With the flags alone the step must stay under a quarter of the file. With the tax mode
        // the amounts of the rows are held as well, so there the limit is the size of the whole
        // file.
        EXPECT_LT(doc->History().HeldBytes(), before.size() / (taxMode ? 1 : 4)) << taxMode;
        EXPECT_TRUE(doc->History().CurrentState().Empty()) << taxMode;
        ASSERT_TRUE(doc->Undo());
        EXPECT_EQ(Bytes(*doc), before) << taxMode;
        EXPECT_EQ(doc->Root().GetTaxMode(0), modeBefore) << taxMode;
        EXPECT_EQ(AprilExpenses(*doc), aprilBefore) << taxMode;
        EXPECT_FALSE(doc->IsModified()) << taxMode;
        ASSERT_TRUE(doc->Redo());
        EXPECT_EQ(Bytes(*doc), after) << taxMode;
        EXPECT_EQ(doc->Root().GetTaxMode(0) != modeBefore, taxMode);
        EXPECT_EQ(AprilExpenses(*doc), aprilAfter) << taxMode;
    }
}

}  // namespace

namespace {

// ---- the recovery journal of the background writer ----

class RecoveryJournalTest : public UndoTest {
  protected:
    // The window's way: settled after each change, written on the writer's thread.
    void Background(Document& doc) {
        // With both on, an edit reaches the recovery files in two stages: Settle hands it to the
        // writer, and the writer's thread puts it on disk later. A test therefore calls
        // FinishRecoveryWrites before it looks at the files or the writer's counters.
        doc.SetDeferredSettling(true);
        doc.SetRecoveryInBackground(true);
    }
    void Edit(Document& doc, int month, const std::string& text) {
        const EntityAddress rent(0, 0, 0, 0, Item::Expense, 1);
        CellEditState cell(doc, SheetCell{rent, Sheet::kItemRow, 12 + month});
        // A failed ASSERT leaves just this helper, not the test that called it, and the Settle
        // below is then skipped. The failure is still reported.
        ASSERT_TRUE(doc.Apply(*cell.MakeWrite(text, CellScope::Month)).ok);
        doc.Settle();
    }
    // What a restart reads from the copy: the forecast and presentation values, calculated.
    std::vector<std::uint8_t> Restored(const std::string& copy) {
        // A new document stands for the restarted program. FinishRestore is not called, and the
        // tests read the same copy several times in this way, before and after further edits.
        auto restored = Make(Edition::Advanced);
        EXPECT_FALSE(restored->Open(copy).has_value());
        return Bytes(*restored);
    }
};

TEST_F(RecoveryJournalTest, TheCopyAndItsJournalBringBackEveryChange) {
    Background(*doc_);
    Edit(*doc_, 0, "101");
    Edit(*doc_, 1, "102");
    doc_->Apply(SetZoom(120));
    doc_->Settle();
    Edit(*doc_, 2, "103");
    // Waits until the writer's thread has done all it was given. Without this the number of
    // records read below would depend on how far the thread had come.
    doc_->FinishRecoveryWrites();
    const std::string copy = doc_->RecordedCopy();
    ASSERT_FALSE(copy.empty());
    // One whole copy (the opened state) and four records behind it.
    EXPECT_EQ(doc_->Writer()->CopiesWritten(), 1);
    // The four are the figures 101, 102 and 103 and the zoom: one record for each settled change,
    // in the order they were made.
    EXPECT_EQ(RecoveryWriter::ReadJournal(copy).size(), 4u);
    EXPECT_EQ(Restored(copy), Bytes(*doc_));

    // An undo is a record too; so is a redo.
    ASSERT_TRUE(doc_->Undo());
    doc_->FinishRecoveryWrites();
    EXPECT_EQ(Restored(copy), Bytes(*doc_));
    ASSERT_TRUE(doc_->Redo());
    doc_->FinishRecoveryWrites();
    EXPECT_EQ(Restored(copy), Bytes(*doc_));

    // A change the edit cannot describe writes a whole copy; its journal starts again.
    ASSERT_TRUE(doc_->Apply(AddCompany("Branch", 1.0, 0)).ok);
    doc_->Settle();
    doc_->FinishRecoveryWrites();
    EXPECT_EQ(doc_->Writer()->CopiesWritten(), 2);
    EXPECT_TRUE(RecoveryWriter::ReadJournal(copy).empty());
    EXPECT_EQ(Restored(copy), Bytes(*doc_));
    Edit(*doc_, 3, "104");
    doc_->FinishRecoveryWrites();
    EXPECT_EQ(RecoveryWriter::ReadJournal(copy).size(), 1u);
    EXPECT_EQ(Restored(copy), Bytes(*doc_));

    // Closed: neither the copy nor its journal is left.
    doc_->Close();
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_FALSE(fs::exists(RecoveryWriter::JournalOf(copy)));
}

TEST_F(RecoveryJournalTest, TheEditsOfTheStructureAreRecordsOfTheJournal) {
    Background(*doc_);
    Edit(*doc_, 0, "101");
    // The restored copy is compared after each case and not just at the end, so a record that
    // replays wrongly is reported under the change that wrote it.
    for (const StructureCase& c : StructureCases()) {
        ASSERT_TRUE(c.change(*doc_).ok) << c.kind;
        doc_->Settle();
        doc_->FinishRecoveryWrites();
        EXPECT_EQ(Restored(doc_->RecordedCopy()), Bytes(*doc_)) << c.kind;
    }
    // Taken back: records too.
    for (int k = 0; k < 4; ++k) {
        ASSERT_TRUE(doc_->Undo());
        doc_->FinishRecoveryWrites();
        EXPECT_EQ(Restored(doc_->RecordedCopy()), Bytes(*doc_)) << "undo " << k;
    }
    // Still the one copy from the start, so all the cases and the four undos went into the
    // journal. A case added to StructureCases whose change needs a whole copy would raise this
    // count.
    EXPECT_EQ(doc_->Writer()->CopiesWritten(), 1);
}

TEST_F(RecoveryJournalTest, AGrownJournalIsFoldedIntoANewCopyInTheBackground) {
    // A fold is due at three records. The largest size_t takes the limit on bytes out of play, and
    // an interval of zero lets the fold happen at once.
    doc_->SetRecoveryFold(3, std::size_t(-1), std::chrono::milliseconds(0));
    Background(*doc_);
    Edit(*doc_, 0, "301");
    Edit(*doc_, 1, "302");
    doc_->FinishRecoveryWrites();
    const std::string copy = doc_->RecordedCopy();
    const std::string journal = RecoveryWriter::JournalOf(copy);
    ASSERT_EQ(RecoveryWriter::ReadJournal(copy).size(), 2u);
    EXPECT_EQ(doc_->Writer()->FoldsDone(), 0);
    // The copy and the journal before the fold, kept by links (the fold replaces both names).
    fs::create_hard_link(copy, base_ + "/old.copy");
    // The link is made while the journal has two records, but it names the same file, so the third
    // record appended before the fold appears under it as well. That is why the old copy with the
    // old journal must also restore to `now`.
    fs::create_hard_link(journal, base_ + "/old.journal");

    // The third record is due for a fold: a new copy holds all three, its journal none.
    Edit(*doc_, 2, "303");
    doc_->FinishRecoveryWrites();
    const auto now = Bytes(*doc_);
    EXPECT_EQ(doc_->Writer()->FoldsDone(), 1);
    // A fold counts as a written copy too: the first copy plus the one the fold made.
    EXPECT_EQ(doc_->Writer()->CopiesWritten(), 2);
    EXPECT_TRUE(RecoveryWriter::ReadJournal(copy).empty());
    EXPECT_EQ(Restored(copy), now);
    // Before the fold the old copy had two names, its own and this link. The fold gave the first
    // name to a new file, so the old one is left with this name alone.
    EXPECT_NE(fs::hard_link_count(base_ + "/old.copy"), 2u) << "the old copy was replaced";
    fs::create_hard_link(copy, base_ + "/new.copy");
    fs::create_hard_link(journal, base_ + "/new.journal");

    // A kill part way through the fold leaves a copy and a journal that match.
    struct Case {
        const char* moment;
        const char* copyFile;
        const char* journalFile;
        const char* nextJournalFile;  // the fold's journal beside the old one, or none
    };
    // The fold puts its two files in place one after the other, the copy first. Stopped before
    // that, the old pair is still complete; stopped between, the new copy stands beside the old
    // journal, and the journal that fits it is found under the name ending in ".new".
    const Case cases[] = {
        {"while the fold was being made", "old.copy", "old.journal", nullptr},
        {"after the new journal was written", "old.copy", "old.journal", "new.journal"},
        {"between the fold's renames", "new.copy", "old.journal", "new.journal"},
    };
    for (const Case& c : cases) {
        // Each case starts by clearing the three names, since a hard link cannot be made over an
        // existing file. Removing a name that is not there does no harm.
        fs::remove(copy);
        fs::remove(journal);
        fs::remove(journal + ".new");
        fs::create_hard_link(base_ + "/" + c.copyFile, copy);
        fs::create_hard_link(base_ + "/" + c.journalFile, journal);
        if (c.nextJournalFile != nullptr)
            fs::create_hard_link(base_ + "/" + c.nextJournalFile, journal + ".new");
        EXPECT_EQ(Restored(copy), now) << c.moment;
    }

    // Editing goes on behind the new copy.
    fs::remove(copy);
    // The loop has left the files of its last case in place. The pair the writer finished with is
    // put back by links, so the next record goes to the very files it has been using; one record
    // then shows that the new journal started empty.
    fs::remove(journal);
    fs::remove(journal + ".new");
    fs::create_hard_link(base_ + "/new.copy", copy);
    fs::create_hard_link(base_ + "/new.journal", journal);
    Edit(*doc_, 3, "304");
    doc_->FinishRecoveryWrites();
    EXPECT_EQ(RecoveryWriter::ReadJournal(copy).size(), 1u);
    EXPECT_EQ(Restored(copy), Bytes(*doc_));
}

TEST_F(RecoveryJournalTest, AFoldWaitsForItsIntervalAndANewerCopyMakesItMoot) {
    // Two records would be enough for a fold, but the interval of an hour since the copy was
    // written holds it back. All four edits must therefore still be in the journal.
    doc_->SetRecoveryFold(2, std::size_t(-1), std::chrono::hours(1));
    Background(*doc_);
    for (int month = 0; month < 4; ++month)
        Edit(*doc_, month, std::to_string(400 + month));
    doc_->FinishRecoveryWrites();
    // Within the interval of its copy: no fold, the journal holds every record.
    EXPECT_EQ(doc_->Writer()->FoldsDone(), 0);
    EXPECT_EQ(RecoveryWriter::ReadJournal(doc_->RecordedCopy()).size(), 4u);
    EXPECT_EQ(Restored(doc_->RecordedCopy()), Bytes(*doc_));
}

TEST_F(RecoveryJournalTest, ADamagedOrForeignJournalLosesAtMostItsBrokenRecords) {
    Background(*doc_);
    Edit(*doc_, 0, "201");
    // Taken between the two edits: this is what a restart should give when the second record is
    // lost, while `whole` below is what it gives with both.
    const auto first = Bytes(*doc_);
    Edit(*doc_, 1, "202");
    doc_->FinishRecoveryWrites();
    const std::string copy = doc_->RecordedCopy();
    const std::string journal = RecoveryWriter::JournalOf(copy);
    ASSERT_EQ(RecoveryWriter::ReadJournal(copy).size(), 2u);
    const auto whole = Bytes(*doc_);
    const auto size = fs::file_size(journal);

    struct Case {
        const char* what;
        std::function<void()> damage;
        std::size_t records;
    };
    // The case that replaces the copy has to stay last. The loop puts back only the journal, so
    // any case after it would also find a journal that does not belong to the copy.
    const Case cases[] = {
        {"the last record cut short", [&] { fs::resize_file(journal, size - 3); }, 1},
        {"a byte of the last record changed",
         [&] {
             // Opened for reading and writing, since writing alone would empty the file. The
             // stream closes when the function ends, which puts the changed byte on disk before
             // the journal is read.
             std::fstream f(journal, std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(static_cast<std::streamoff>(size - 10));
             f.put('\x7f');
         },
         1},
        {"the copy replaced by another one",
         [&] {
             const std::string other = copy + ".other";
             fs::copy_file(copy, other);
             fs::rename(other, copy);  // same bytes, another file
         },
         0},
    };
    const std::string kept = base_ + "/journal.kept";
    fs::copy_file(journal, kept);
    for (const Case& c : cases) {
        // Each case begins with the undamaged journal of two records, so the damage of one does
        // not add to that of the next.
        fs::copy_file(kept, journal, fs::copy_options::overwrite_existing);
        c.damage();
        EXPECT_EQ(RecoveryWriter::ReadJournal(copy).size(), c.records) << c.what;
        const auto restored = Restored(copy);
        // One record left must give the state after the first edit, so the good record before the
        // broken one still counts. With none left, the expected value is a second read of the copy
        // by itself.
        EXPECT_EQ(restored, c.records == 2   ? whole
                            : c.records == 1 ? first
                                             : Restored(copy))
            << c.what;
        if (c.records == 1) {
            EXPECT_NE(restored, whole) << c.what;
        }
    }
}

}  // namespace
