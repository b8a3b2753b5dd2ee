/*
 * Each edit overwrites one presentation field through the document's EditFields and reports a
 * change without comparing the old value, so choosing the current zoom again still counts as a
 * change.
 */
#include "document/PresentationEdits.h"

#include "document/Document.h"

namespace Doc {

namespace {

EditResult Changed() {
    EditResult result;
    result.changed = true;
    return result;
}

}  // namespace

EditResult SetFontName::Apply(Document& document) const {
    document.EditFields().fontName = name_;
    return Changed();
}

EditResult SetFontSize::Apply(Document& document) const {
    document.EditFields().fontSize = size_;
    return Changed();
}

EditResult SetZoom::Apply(Document& document) const {
    document.EditFields().zoom = zoom_;
    return Changed();
}

}  // namespace Doc
