#pragma once

#include <vector>

#include "document/Edit.h"
#include "import/matching/Importer.h"

namespace Doc {

// Writes the session's matched ledger amounts into one month (fiscal position) of the import
// year in every copy of the company, with the session's settings and matchings ("Import March").
// Each hidden row that receives an amount is unhidden, with a warning.
class ImportMonth final : public Edit {
  public:
    ImportMonth(Import::ImportSession& session, int month) : session_(session), month_(month) {}

    std::string Name() const override;
    EditResult Apply(Document& document) const override;

  private:
    Import::ImportSession& session_;
    int month_;
};

// Several months imported as one change ("Import April to June"): each part's session writes its
// month as ImportMonth does, in the order given. Every file is loaded and checked before the edit
// runs, so that a refused file changes nothing.
class ImportMonths final : public Edit {
  public:
    struct Part {
        Import::ImportSession* session;
        int month;
    };
    explicit ImportMonths(std::vector<Part> parts) : parts_(std::move(parts)) {}

    std::string Name() const override;
    EditResult Apply(Document& document) const override;

  private:
    std::vector<Part> parts_;
};

// "&Save Matchings": the dialog company's saved matchings become copies of the session's.
class SaveImportMatchings final : public Edit {
  public:
    explicit SaveImportMatchings(Import::ImportSession& session) : session_(session) {}

    std::string Name() const override { return "Save Matchings"; }
    EditResult Apply(Document& document) const override;

  private:
    Import::ImportSession& session_;
};

}  // namespace Doc
