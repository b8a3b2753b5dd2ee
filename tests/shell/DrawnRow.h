#pragma once

#include <string>
#include <vector>

#include "model/EntityAddress.h"
#include "model/Names.h"

namespace Doc {
class Document;
}

// The texts the sheet page draws in the row of a caption, left to right, for the document at a
// position: the edition's page painted on the recording device, large enough for every column.
// nth: of the nth row (from 0) that has the caption (a loan's "Payments" after the tax's).
// Kept apart from the test's Qt application header.
std::vector<std::string> DrawnRowTexts(Doc::Document& document, Database::Edition edition,
                                       const Database::EntityAddress& position,
                                       const std::string& caption, int nth = 0);
