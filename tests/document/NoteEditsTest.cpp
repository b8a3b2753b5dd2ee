/*
 * Runs the note form and the edits that write, delete, hide and unhide notes against a newly made
 * document, then reads the model back to see what they left. A NoteForm is built from the root and
 * a year address, changed in memory, and handed to Apply inside a WriteNote. Results are read in
 * company 0, and often in company 1 as well, since a note edit has to reach the other companies'
 * copies. Notes and rows are addressed by indexes from 0, while a note's number and name count
 * from 1, so the note at index 2 is "3".
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "document/Document.h"
#include "document/HideEdits.h"
#include "document/NoteEdits.h"
#include "model/Items.h"
#include "model/PERT.h"

namespace {

using namespace Doc;
using Database::Edition;
using Database::EntityAddress;
constexpr int kNo = EntityAddress::NoIndex;

// A new Advanced forecast with a second company, an Income row "Sales", two Expense rows and a
// loan.
class NoteEditsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // An array rather than a pointer to a literal, because mkdtemp overwrites the X's in place
        // with the name it picked.
        char pattern[] = "/tmp/quorvel-note-edits-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = std::string(pattern) + "/";
        doc_ = std::make_unique<Document>(Edition::Advanced, folder_);
        ASSERT_EQ(doc_->NewDocument(0), 0);
        auto& root = doc_->Root();
        ASSERT_EQ(root.AddCompany("Second", 1.0, 0), 0);
        ASSERT_EQ(root.AddItem("Sales", Item::Income), 0);
        ASSERT_EQ(root.AddItem("Rent", Item::Expense), 0);
        ASSERT_EQ(root.AddItem("Power", Item::Expense), 0);
        ASSERT_EQ(root.AddItem("Truck loan", Item::Loan), 0);
        // Cleared last, so that a set flag later on comes from the test's own edit and not from
        // this preparation.
        doc_->SetModifiedFlag(false);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Looks the year up again on each call, so a test reads the state after an edit instead of
    // holding a reference across it. The result is mutable, which lets tests plant states
    // directly.
    Database::CYear& Year(int company = 0) {
        return doc_->Root().GetCompany(0, 0, company).GetYear(0);
    }
    const Item::CNote& Note(int n, int company = 0) {
        return Year(company).GetItemAs<Item::CNote>(Item::Note, n);
    }
    EntityAddress NoteAt(int n) const { return EntityAddress(0, 0, 0, 0, Item::Note, n); }

    std::string folder_;
    std::unique_ptr<Document> doc_;
    // Names a year with no row selected; the form and the unhide list take this kind of address.
    const EntityAddress year_{0, 0, 0, 0, kNo, kNo};
};

TEST_F(NoteEditsTest, ANewNoteFromASelectedRowIsPresetAndWrittenWithoutLinksUntilOneIsAdded) {
    // The -1 asks for a new note rather than an existing index. The last argument is the selected
    // row: Expense 1 is "Power", as "Rent" holds index 0.
    NoteForm form(doc_->Root(), year_, -1, EntityAddress(0, 0, 0, 0, Item::Expense, 1));
    EXPECT_TRUE(form.IsNew());
    EXPECT_EQ(form.Number(), 1);
    EXPECT_EQ(form.PresetType(), Item::Expense);
    EXPECT_EQ(form.PresetItem(), 1);
    EXPECT_EQ(form.ItemNames(Item::Expense), (std::vector<std::string>{"Rent", "Power"}));
    EXPECT_EQ(NoteForm::TypeNames().size(), 11u);
    EXPECT_EQ(NoteForm::TypeNames()[10], "Loan");
    form.text = "Power price rises\r\nin winter\r\n";
    const EditResult result = doc_->Apply(WriteNote(year_, form));
    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(doc_->IsModified());
    ASSERT_EQ(Year().GetItemCount(Item::Note), 1);
    EXPECT_EQ(Note(0).GetName(), "1");
    EXPECT_EQ(Note(0).text, "Power price rises\r\nin winter");  // line breaks trimmed at the ends
    // The preset only preselects a row in the form; without a call to AddLink the written note has
    // no entries.
    EXPECT_TRUE(Note(0).entries.empty());
    // In every company.
    EXPECT_EQ(Note(0, 1).text, Note(0).text);
    // A second note is number 2; no preset: Income.
    NoteForm second(doc_->Root(), year_, -1);
    EXPECT_EQ(second.Number(), 2);
    EXPECT_EQ(second.PresetType(), Item::Income);
    EXPECT_EQ(second.PresetItem(), -1);
}

TEST_F(NoteEditsTest, EditingLoadsTheNoteAndRewritesItsLinksInListOrder) {
    auto& root = doc_->Root();
    for (int n = 0; n < 3; ++n)
        ASSERT_EQ(root.AddItem(std::to_string(n + 1), Item::Note), 0);
    ASSERT_EQ(root.EditNote(2, "Third"), 0);
    // Attach order sets list order: Sales becomes link 0 and Rent link 1, which the checks and the
    // RemoveLink call below count on.
    ASSERT_EQ(root.AttachNote(2, Item::Income, 0), 0);
    ASSERT_EQ(root.AttachNote(2, Item::Expense, 0), 0);
    NoteForm form(root, year_, 2);
    EXPECT_FALSE(form.IsNew());
    EXPECT_EQ(form.Number(), 3);
    EXPECT_EQ(form.text, "Third");
    ASSERT_EQ(form.Links().size(), 2u);
    EXPECT_EQ(form.LinkName(form.Links()[1]), "Rent");
    EXPECT_EQ(NoteForm::LinkType(form.Links()[1]), "Expense");
    // A pair already listed, or a row that does not exist, is not added.
    EXPECT_FALSE(form.AddLink(Item::Income, 0));
    EXPECT_FALSE(form.AddLink(Item::Expense, 7));
    // Note 0 does exist here, so it is the type that is refused: a note cannot link to a note.
    EXPECT_FALSE(form.AddLink(Item::Note, 0));
    EXPECT_TRUE(form.AddLink(Item::Loan, 0));
    // Takes out Sales, the first of Income 0, Expense 0, Loan 0. The two left keep their order and
    // become the entries expected after the write.
    EXPECT_TRUE(form.RemoveLink(0));
    EXPECT_FALSE(form.RemoveLink(5));
    form.text = "Third, revised";
    EXPECT_TRUE(doc_->Apply(WriteNote(year_, form)).ok);
    EXPECT_EQ(Note(2).text, "Third, revised");
    EXPECT_EQ(Note(2).entries, (std::vector<Item::CNoteItem>{{Item::Expense, 0}, {Item::Loan, 0}}));
    // Rewriting the links also updates the count on each row: Sales loses its only note, and the
    // loan gains one in the second company too.
    EXPECT_EQ(Year().GetItem(Item::Income, 0).noteCount, 0);
    EXPECT_EQ(Year(1).GetItem(Item::Loan, 0).noteCount, 1);
    // Still three, so writing a form built on an existing index replaces that note and appends
    // nothing.
    EXPECT_EQ(Year().GetItemCount(Item::Note), 3);
}

TEST_F(NoteEditsTest, ALinkWhoseRowIsGoneIsLeftOutAndOneTheRootRejectsIsSkipped) {
    auto& root = doc_->Root();
    ASSERT_EQ(root.AddItem("1", Item::Note), 0);
    ASSERT_EQ(root.AttachNote(0, Item::Expense, 1), 0);
    // A link entry to a row that is not there (as a damaged file may hold).
    Year().GetItemAs<Item::CNote>(Item::Note, 0).entries.push_back({Item::Expense, 9});
    NoteForm form(root, year_, 0);
    // Two entries are stored but one is loaded: Expense 9 has no row behind it, as only indexes 0
    // and 1 exist.
    ASSERT_EQ(form.Links().size(), 1u);
    ASSERT_TRUE(form.AddLink(Item::Income, 0));
    // The Income row goes before OK: its link is skipped, the others attached.
    ASSERT_EQ(root.RemoveItem(Item::Income, 0), 0);
    EXPECT_TRUE(doc_->Apply(WriteNote(year_, form)).ok);
    // The planted Expense 9 entry is gone as well, because the write replaces the stored entries
    // with what the form listed. Removing an Income row does not shift Expense indexes, so Rent's
    // neighbour is still 1.
    EXPECT_EQ(Note(0).entries, (std::vector<Item::CNoteItem>{{Item::Expense, 1}}));
}

TEST_F(NoteEditsTest, DeleteAsksFirstAndRemovesTheNoteEverywhere) {
    auto& root = doc_->Root();
    ASSERT_EQ(root.AddItem("1", Item::Note), 0);
    ASSERT_EQ(root.AddItem("2", Item::Note), 0);
    const DeleteNote edit(NoteAt(0));
    // The edit only carries the wording. Apply deletes without asking, so showing the question
    // first is up to the caller.
    EXPECT_EQ(edit.Question(), "Are you sure you want to delete the current note?");
    EXPECT_EQ(edit.QuestionCaption(), "Confirmation");
    EXPECT_TRUE(DeleteNote::Enabled(*doc_, NoteAt(1)));
    // Two notes exist, so index 2 is one past the end.
    EXPECT_FALSE(DeleteNote::Enabled(*doc_, NoteAt(2)));
    EXPECT_FALSE(DeleteNote::Enabled(*doc_, EntityAddress()));
    EXPECT_TRUE(doc_->Apply(edit).changed);
    EXPECT_EQ(Year().GetItemCount(Item::Note), 1);
    EXPECT_EQ(Year(1).GetItemCount(Item::Note), 1);
    EXPECT_EQ(Note(0).GetName(), "1");  // the note behind it takes its number
    const EditResult missing = doc_->Apply(DeleteNote(NoteAt(4)));
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.messages, (std::vector<Message>{{"Error", "Failed to Delete"}}));
}

TEST_F(NoteEditsTest, NotesHideForTheirScopeAndUnhideFromTheirOwnList) {
    auto& root = doc_->Root();
    ASSERT_EQ(root.AddItem("1", Item::Note), 0);
    ASSERT_EQ(root.AddItem("2", Item::Note), 0);
    EXPECT_EQ(KindOf(NoteAt(1)), Hideable::Note);
    EXPECT_TRUE(HideEntity::Enabled(*doc_, NoteAt(1)));
    // Every level applies to a note.
    EXPECT_EQ(HideGroups(Edition::Advanced, NoteAt(1)), (ScopeGroups{true, true, true, true}));
    HideScope scope;
    // Only the company level is widened. From scenario 0, company 0 the hide therefore covers
    // companies -1, 0 and 1 of that scenario.
    scope[ScopeLevel::Companies] = ScopeChoice::All;
    const EditResult hidden = doc_->Apply(HideEntity(NoteAt(1), scope));
    EXPECT_TRUE(hidden.changed);
    EXPECT_FALSE(hidden.select.has_value());  // the sheet stays where it is
    EXPECT_TRUE(Note(1).IsHidden());
    EXPECT_TRUE(Note(1, 1).IsHidden());
    // Companies on All reaches the consolidated company; the combined scenario is outside.
    EXPECT_TRUE(root.GetCompany(0, 0, -1).GetYear(0).GetItem(Item::Note, 1).IsHidden());
    EXPECT_FALSE(root.GetCompany(0, -1, 0).GetYear(0).GetItem(Item::Note, 1).IsHidden());
    // A note already hidden cannot be hidden again.
    EXPECT_FALSE(HideEntity::Enabled(*doc_, NoteAt(1)));
    // The note case of Unhide lists the year's hidden notes, not its rows.
    Year().GetItem(Item::Expense, 0).SetHidden(true);
    const auto notes = HiddenEntries(root, Hideable::Note, year_);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0], (UnhideEntry{"2", "Note", NoteAt(1)}));
    EXPECT_EQ(HiddenEntries(root, Hideable::Item, year_).size(), 1u);
    EXPECT_EQ(UnhideGroups(Edition::Advanced, Hideable::Note),
              (ScopeGroups{true, true, true, true}));
    EXPECT_TRUE(UnhideEntries::Enabled(*doc_, Hideable::Note, year_));
    HideScope all;
    all[ScopeLevel::Companies] = ScopeChoice::All;
    // The {0} is a position in the list from HiddenEntries, not a note index: the sole entry there
    // is the note at index 1.
    EXPECT_TRUE(doc_->Apply(UnhideEntries(Hideable::Note, year_, {0}, all)).changed);
    EXPECT_FALSE(Note(1).IsHidden());
    EXPECT_FALSE(Note(1, 1).IsHidden());
    // Rent is still hidden at this point, yet the command is off, since only hidden notes count
    // for the note case.
    EXPECT_FALSE(UnhideEntries::Enabled(*doc_, Hideable::Note, year_));
}

}  // namespace
