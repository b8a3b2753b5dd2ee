/*
 * Turns a text into a tree of tags in one forward pass. Parse loops over ParseNode, which consumes
 * at least one character each time it succeeds, so the loop ends. The Read helpers share the
 * cursor pos_ and answer Success, Nothing or Error; Nothing means that the cursor has not moved.
 * current_ is the innermost open element and depth_ the number of open ones, and ParseNode changes
 * the two together.
 */
#include "import/parsers/XmlParser.h"

#include <cstdint>

namespace QuorvelImportLib {

namespace {

bool IsSpace(char c) {
    return c == '\t' || c == '\n' || c == '\r' || c == ' ';
}
// Defined by exclusion, so colons, digits and the bytes of multi-byte characters belong to a name:
// "ss:Type" is read as one.
bool IsNameChar(char c) {
    return !IsSpace(c) && c != '"' && c != '/' && c != '<' && c != '=' && c != '>' && c != '?';
}

}  // namespace

// Past the end the answer is '\0', so a look-ahead needs no bounds check. That value also passes
// IsNameChar, which is why callers test AtEnd as well.
char XmlParser::Peek(int k) const {
    const long at = static_cast<long>(pos_) + k;
    return at < static_cast<long>(text_.size()) ? text_[static_cast<size_t>(at)] : '\0';
}

void XmlParser::SkipSpace() {
    while (!AtEnd() && IsSpace(Peek(0)))
        ++pos_;
}

int XmlParser::ReadMarkup(Markup& out) {
    if (AtEnd()) return Nothing;
    const char c = Peek(0);
    if (c == '<') {
        if (Peek(1) == '?') {
            out = Markup::PiStart;
            pos_ += 2;
        } else if (Peek(1) == '/') {
            out = Markup::EndTagStart;
            pos_ += 2;
        } else {
            out = Markup::StartTagStart;
            pos_ += 1;
        }
        return Success;
    }
    if (c == '>') {
        out = Markup::TagEnd;
        pos_ += 1;
        return Success;
    }
    if (c == '?' || c == '/') {
        // A '?' or '/' counts as markup only together with '>'.
        if (Peek(1) != '>') return Error;
        out = c == '?' ? Markup::PiEnd : Markup::EmptyTagEnd;
        pos_ += 2;
        return Success;
    }
    return Nothing;
}

int XmlParser::ReadName(BaseStruct::String& out) {
    if (AtEnd() || !IsNameChar(Peek(0))) return Nothing;
    const int start = pos_;
    while (!AtEnd() && IsNameChar(Peek(0)))
        ++pos_;
    // No name can be the last thing in a text, so one that runs to the end is an error and out
    // stays untouched.
    if (AtEnd()) return Error;
    out.Assign(std::string_view(text_).substr(static_cast<size_t>(start),
                                              static_cast<size_t>(pos_ - start)));
    return Success;
}

int XmlParser::ReadAttribute(std::vector<XmlAttribute>& out) {
    XmlAttribute attribute;
    const int name = ReadName(attribute.name);
    // Nothing passes through here to tell ReadAttributeList that the list is over.
    if (name != Success) return name;
    SkipSpace();
    if (Peek(0) != '=' || AtEnd()) return Error;
    ++pos_;
    SkipSpace();
    if (Peek(0) != '"' || AtEnd()) return Error;
    ++pos_;
    // The value is everything up to the next double quote, markup characters included: a="1>2"
    // gives 1>2.
    const size_t close = text_.find('"', static_cast<size_t>(pos_));
    if (close == std::string::npos) return Error;
    attribute.value.Assign(std::string_view(text_).substr(static_cast<size_t>(pos_),
                                                          close - static_cast<size_t>(pos_)));
    // The cast fits an int because Parse limits the text size.
    pos_ = static_cast<int>(close) + 1;
    if (out.size() >= static_cast<size_t>(kMaxAttributes)) return Error;
    out.push_back(std::move(attribute));
    return Success;
}

// The space is skipped before each attempt, so on success the cursor stands on the character that
// ended the list and ReadMarkup can follow directly.
int XmlParser::ReadAttributeList(std::vector<XmlAttribute>& out) {
    for (;;) {
        SkipSpace();
        const int result = ReadAttribute(out);
        if (result == Nothing) return Success;
        if (result == Error) return Error;
    }
}

// The tree owns the new tag; the pointer returned lets ParseNode descend into it. Null means the
// node limit is reached and nothing was added.
XmlTree* XmlParser::AddTag(BaseStruct::String name, BaseStruct::String value,
                           std::vector<XmlAttribute> attributes) {
    if (nodes_ >= kMaxNodes) return nullptr;
    ++nodes_;
    auto tag = std::make_unique<XmlTag>();
    tag->name = std::move(name);
    tag->value = std::move(value);
    tag->attributes = std::move(attributes);
    return &current_->AddChild(std::move(tag));
}

// One node. Where an element opens with a child element, the element becomes the current node and
// the next call reads its first child; the caller's loop makes that call at once, so nesting needs
// no recursion.
int XmlParser::ParseNode() {
    Markup markup{};
    // Bare text yields Nothing here and so fails: text after a child, as in <a><b/>x</a>, is
    // rejected.
    if (ReadMarkup(markup) != Success) return Error;
    SkipSpace();
    switch (markup) {
        case Markup::EndTagStart: {
            BaseStruct::String name;
            Markup end{};
            if (ReadName(name) != Success || ReadMarkup(end) != Success || end != Markup::TagEnd)
                return Error;
            // At the root no element is open, so an end tag there has nothing to close.
            if (current_ == root_.get() || current_->Payload() == nullptr ||
                !current_->Payload()->name.EqualsIgnoreCase(name.Str()))
                return Error;
            current_ = current_->Parent();
            --depth_;
            return Success;
        }
        // Stored as a childless tag without the question marks, so only its name tells it from an
        // empty element.
        case Markup::PiStart: {
            BaseStruct::String name;
            std::vector<XmlAttribute> attributes;
            Markup end{};
            if (ReadName(name) != Success) return Error;
            SkipSpace();
            if (ReadAttributeList(attributes) != Success) return Error;
            SkipSpace();
            if (ReadMarkup(end) != Success || end != Markup::PiEnd) return Error;
            return AddTag(std::move(name), "", std::move(attributes)) != nullptr ? Success : Error;
        }
        case Markup::StartTagStart: {
            BaseStruct::String name;
            std::vector<XmlAttribute> attributes;
            Markup end{};
            if (ReadName(name) != Success) return Error;
            SkipSpace();
            if (ReadAttributeList(attributes) != Success) return Error;
            if (ReadMarkup(end) != Success) return Error;
            if (end == Markup::EmptyTagEnd)
                return AddTag(std::move(name), "", std::move(attributes)) != nullptr ? Success
                                                                                     : Error;
            if (end != Markup::TagEnd) return Error;
            // Drops leading space only: <a> 12 </a> gets the value "12 ".
            SkipSpace();
            if (AtEnd()) return Error;
            const char next = Peek(0);
            // <a></a> also takes this branch; the next call reads its end tag and closes it.
            if (next == '<') {
                if (depth_ >= kMaxDepth) return Error;
                XmlTree* child = AddTag(std::move(name), "", std::move(attributes));
                if (child == nullptr) return Error;
                current_ = child;
                ++depth_;
                return Success;
            }
            if (!IsNameChar(next)) return Error;
            // Leaf text must run straight to its own end tag, so <a>x<b/></a> is an error.
            const size_t open = text_.find('<', static_cast<size_t>(pos_));
            if (open == std::string::npos) return Error;
            BaseStruct::String value(std::string_view(text_).substr(
                static_cast<size_t>(pos_), open - static_cast<size_t>(pos_)));
            pos_ = static_cast<int>(open);
            BaseStruct::String endName;
            if (ReadMarkup(end) != Success || end != Markup::EndTagStart) return Error;
            if (ReadName(endName) != Success || !endName.EqualsIgnoreCase(name.Str())) return Error;
            if (ReadMarkup(end) != Success || end != Markup::TagEnd) return Error;
            // Added only once the end tag matches. A leaf never becomes current_, so depth_ stays
            // as it is.
            return AddTag(std::move(name), std::move(value), std::move(attributes)) != nullptr
                       ? Success
                       : Error;
        }
        case Markup::TagEnd:
        case Markup::PiEnd:
        case Markup::EmptyTagEnd:
            return Success;  // a stray end where a node is expected is ignored
    }
    return Error;
}

int XmlParser::Parse(const BaseStruct::String& text) {
    // Replaces the earlier tree, so references obtained from Root before this call no longer hold.
    root_ = std::make_unique<XmlTree>();
    current_ = root_.get();
    depth_ = 0;
    nodes_ = 0;
    text_ = text.Str();
    pos_ = 0;
    // Positions are ints; a longer text is refused before anything is read.
    if (text_.size() > static_cast<size_t>(INT32_MAX / 2)) return Error;
    while (!AtEnd()) {
        SkipSpace();
        if (ParseNode() != Success) return Error;
        // Without this, a final newline would start another round and ParseNode would fail at the
        // end of the text.
        SkipSpace();
    }
    return current_ == root_.get() ? Success : Error;
}

}  // namespace QuorvelImportLib
