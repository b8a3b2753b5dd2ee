#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "import/basestruct/String.h"

namespace QuorvelImportLib {

// A piece of the parsed text (a name or a value): a view into the text the parser holds, valid
// while the parser lives and until it parses again.
class XmlText {
  public:
    XmlText() = default;
    explicit XmlText(std::string_view text) : text_(text) {}

    std::string_view View() const { return text_; }
    std::string Str() const { return std::string(text_); }
    bool Empty() const { return text_.empty(); }
    bool EqualsIgnoreCase(std::string_view other) const;
    operator BaseStruct::String() const { return BaseStruct::String(text_); }

  private:
    std::string_view text_;
};

struct XmlAttribute {
    XmlText name;
    XmlText value;
};

// A parsed tag: its name, the text of a leaf element (empty otherwise) and its attributes.
struct XmlTag {
    XmlText name;
    XmlText value;
    std::span<const XmlAttribute> attributes;
};

class XmlTree;

namespace detail {
// Every node and attribute of one parse, in document order, and the text they point into.
struct XmlStore {
    std::string text;
    std::vector<XmlTree> nodes;  // nodes[0] is the root
    std::vector<XmlAttribute> attributes;
};
}  // namespace detail

// A node of the parsed tree: the root (no payload) or a tag with its children in document order.
// Nodes live in one array of the parser and link to each other by position.
class XmlTree {
  public:
    // What iterating a node's children gives: a pointer-like handle of a child.
    class Ref {
      public:
        explicit Ref(const XmlTree* node) : node_(node) {}
        const XmlTree* operator->() const { return node_; }
        const XmlTree& operator*() const { return *node_; }
        const XmlTree* get() const { return node_; }

      private:
        const XmlTree* node_;
    };
    class Iterator {
      public:
        Iterator(const detail::XmlStore* store, std::int32_t at) : store_(store), at_(at) {}
        Ref operator*() const { return Ref(&store_->nodes[static_cast<size_t>(at_)]); }
        Iterator& operator++() {
            at_ = store_->nodes[static_cast<size_t>(at_)].next_;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return at_ != other.at_; }
        bool operator==(const Iterator& other) const { return at_ == other.at_; }

      private:
        const detail::XmlStore* store_;
        std::int32_t at_;
    };

    // nullptr for the root.
    const XmlTag* Payload() const { return self_ == 0 ? nullptr : &tag_; }
    const XmlTree* Parent() const;
    int ChildCount() const { return childCount_; }
    Iterator begin() const { return Iterator(store_, firstChild_); }
    Iterator end() const { return Iterator(store_, -1); }
    // This node and all its descendants.
    int NodeCount() const;

  private:
    friend class XmlParser;

    XmlTag tag_;
    const detail::XmlStore* store_ = nullptr;
    std::uint32_t firstAttribute_ = 0;
    std::uint32_t attributeCount_ = 0;
    std::int32_t self_ = 0;
    std::int32_t parent_ = -1;
    std::int32_t firstChild_ = -1;
    std::int32_t lastChild_ = -1;
    std::int32_t next_ = -1;
    std::int32_t childCount_ = 0;
};

// Decodes the five predefined entities (&amp; &lt; &gt; &quot; &apos;) and numeric character
// references (&#38; &#x26;) of characters XML allows. Any other "&" (an external or user-defined
// entity, a reference to a character XML does not allow, a lone "&") stays as written. The result
// is never longer than the text.
std::string DecodeXmlText(std::string_view text);

// A small, forgiving reader of the XML that spreadsheet exports use: a declaration and processing
// instructions, nested elements, attributes with double-quoted values and leaf elements holding
// text. Text and attribute values are decoded as DecodeXmlText does; no other entity is defined,
// and it knows no comments, CDATA sections or document types. Element
// nesting is followed without recursion and bounded, as is the number of tags, so hostile input
// ends in an error rather than exhausting memory or the stack. The tags are kept in one array,
// their names and values as views into the text, which the parser keeps.
class XmlParser {
  public:
    static constexpr int kMaxDepth = 256;
    static constexpr int kMaxNodes = 500'000;
    static constexpr int kMaxAttributes = 1024;

    enum Result : int { Success = 0, Nothing = 1, Error = 2 };

    XmlParser();

    // Reads a text into a new tree. 0 on success, 2 on error; the tree built up to an error stays
    // in place. A text that ends with an element still open is an error too.
    int Parse(const BaseStruct::String& text);
    int Parse(BaseStruct::String&& text);
    // The top-level tags (processing instructions and the document element) are its children.
    const XmlTree& Root() const { return store_->nodes.front(); }

  private:
    enum class Markup { PiStart, EndTagStart, StartTagStart, TagEnd, PiEnd, EmptyTagEnd };

    int Run();
    char Peek(size_t k) const { return pos_ + k < size_ ? data_[pos_ + k] : '\0'; }
    bool AtEnd() const { return pos_ >= size_; }
    void SkipSpace();
    int ReadMarkup(Markup& out);
    int ReadName(std::string_view& out);
    int ReadAttribute();
    int ReadAttributeList();
    int ParseNode();
    // Adds a child tag to the current node, with the attributes read since firstAttribute;
    // -1 when the tag limit is reached.
    std::int32_t AddTag(std::string_view name, std::string_view value,
                        std::uint32_t firstAttribute);
    // Decodes the value in place (the decoded text is never longer) and gives the decoded part.
    std::string_view Decoded(std::string_view value);
    // Points every tag at its attributes once the array no longer grows.
    void Finish();

    std::unique_ptr<detail::XmlStore> store_;
    const char* data_ = nullptr;
    size_t size_ = 0;
    size_t pos_ = 0;
    std::int32_t current_ = 0;
    int depth_ = 0;
    int nodes_ = 0;
    std::uint32_t tagAttributes_ = 0;  // attributes of the tag being read
};

}  // namespace QuorvelImportLib
