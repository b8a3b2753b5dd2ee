#pragma once

#include <memory>
#include <vector>

#include "import/basestruct/String.h"
#include "import/basestruct/Tree.h"

namespace QuorvelImportLib {

struct XmlAttribute {
    BaseStruct::String name;
    BaseStruct::String value;
};

// A parsed tag: its name, the text of a leaf element (empty otherwise) and its attributes.
struct XmlTag {
    BaseStruct::String name;
    BaseStruct::String value;
    std::vector<XmlAttribute> attributes;
};

using XmlTree = BaseStruct::Tree<XmlTag>;

// A small, forgiving reader of the XML that spreadsheet exports use: a declaration and processing
// instructions, nested elements, attributes with double-quoted values and leaf elements holding
// text. It decodes no entities and knows no comments, CDATA sections or document types. Element
// nesting is followed without recursion and bounded, as is the number of tags, so hostile input
// ends in an error rather than exhausting memory or the stack.
class XmlParser {
  public:
    static constexpr int kMaxDepth = 256;
    static constexpr int kMaxNodes = 500'000;
    static constexpr int kMaxAttributes = 1024;

    enum Result : int { Success = 0, Nothing = 1, Error = 2 };

    XmlParser() : root_(std::make_unique<XmlTree>()), current_(root_.get()) {}

    // Reads a text into a new tree. 0 on success, 2 on error; the tree built up to an error stays
    // in place. A text that ends with an element still open is an error too.
    int Parse(const BaseStruct::String& text);
    // The top-level tags (processing instructions and the document element) are its children.
    const XmlTree& Root() const { return *root_; }

  private:
    enum class Markup { PiStart, EndTagStart, StartTagStart, TagEnd, PiEnd, EmptyTagEnd };

    char Peek(int k) const;
    bool AtEnd() const { return pos_ >= static_cast<int>(text_.size()); }
    void SkipSpace();
    int ReadMarkup(Markup& out);
    int ReadName(BaseStruct::String& out);
    int ReadAttribute(std::vector<XmlAttribute>& out);
    int ReadAttributeList(std::vector<XmlAttribute>& out);
    int ParseNode();
    // Adds a child tag to the current node; false when the tag limit is reached.
    XmlTree* AddTag(BaseStruct::String name, BaseStruct::String value,
                    std::vector<XmlAttribute> attributes);

    std::unique_ptr<XmlTree> root_;
    std::string text_;
    int pos_ = 0;
    XmlTree* current_;
    int depth_ = 0;
    int nodes_ = 0;
};

}  // namespace QuorvelImportLib
