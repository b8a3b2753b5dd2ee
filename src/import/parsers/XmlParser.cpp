/*
 * Parses an XML text into a flat list of nodes that refer to each other by index and to names and
 * values by views into the text. Parse puts the text into a fresh store, and Run calls ParseNode
 * until the end. ParseNode reads markup, name and attributes, and AddTag links the node under
 * current_. References are decoded in place, and Finish hands out the attribute spans once the
 * attribute list has stopped growing. The small readers return Success, Error, or Nothing when
 * their item does not start at the read position.
 */
#include "import/parsers/XmlParser.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace QuorvelImportLib {

namespace {

constexpr bool IsSpace(char c) {
    return c == '\t' || c == '\n' || c == '\r' || c == ' ';
}

// Built at compile time. Whatever is neither space nor delimiter counts as part of a name, bytes
// above 0x7F included, so UTF-8 names pass without being decoded.
constexpr std::array<bool, 256> kNameChar = [] {
    std::array<bool, 256> table{};
    for (int i = 0; i < 256; ++i) {
        const char c = static_cast<char>(i);
        table[static_cast<size_t>(i)] =
            !IsSpace(c) && c != '"' && c != '/' && c != '<' && c != '=' && c != '>' && c != '?';
    }
    return table;
}();

bool IsNameChar(char c) {
    // char may be signed, and a byte such as 0xC3 would be a negative index without the cast.
    return kNameChar[static_cast<unsigned char>(c)];
}

char LowerAscii(char c) {
    // Only A to Z change, whatever the locale; the bytes of other UTF-8 characters are compared as
    // they are.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    }
    return true;
}

// The character a reference names ("amp", "#38", "#x26"), or -1 when it names none that is
// decoded.
long ReferencedCharacter(std::string_view name) {
    if (name == "amp") return '&';
    if (name == "lt") return '<';
    if (name == "gt") return '>';
    if (name == "quot") return '"';
    if (name == "apos") return '\'';
    if (name.size() < 2 || name[0] != '#') return -1;
    // "#x26" gives 2 * 16 + 6 = 38, the ampersand, the same as "#38". Letters are digits only in
    // the hexadecimal form.
    const bool hex = name[1] == 'x';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    if (digits.empty() || digits.size() > 8) return -1;
    long value = 0;
    for (const char c : digits) {
        int d = -1;
        if (c >= '0' && c <= '9') d = c - '0';
        if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        if (d < 0) return -1;
        value = value * (hex ? 16 : 10) + d;
    }
    // The characters XML allows.
    const bool allowed =
        value == 0x9 || value == 0xA || value == 0xD || (value >= 0x20 && value <= 0xD7FF) ||
        (value >= 0xE000 && value <= 0xFFFD) || (value >= 0x10000 && value <= 0x10FFFF);
    // Zero, surrogates and values past 0x10FFFF give -1, so DecodeXmlText leaves such a reference
    // as written.
    return allowed ? value : -1;
}

// Expects a character that ReferencedCharacter let through, so four bytes are enough. 0x20AC takes
// the three-byte form 0xE2, 0x82, 0xAC.
void AppendUtf8(std::string& out, long c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

}  // namespace

// One pass from left to right. A decoded character is not looked at again, so "&amp;lt;" becomes
// "&lt;" and goes no further. The result is never longer than the input, which XmlParser::Decoded
// depends on.
std::string DecodeXmlText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t amp = text.find('&', pos);
        if (amp == std::string_view::npos) break;
        out.append(text.substr(pos, amp - pos));
        // A reference is at most "&#x10FFFF;" or "&#1114111;" long.
        const size_t semicolon = text.substr(amp, 12).find(';');
        const long c = semicolon == std::string_view::npos
                           ? -1
                           : ReferencedCharacter(text.substr(amp + 1, semicolon - 1));
        if (c < 0) {
            // Not a known reference: the ampersand stays and the search goes on right behind it,
            // so "a & b" comes out unchanged.
            out.push_back('&');
            pos = amp + 1;
        } else {
            AppendUtf8(out, c);
            pos = amp + semicolon + 1;
        }
    }
    out.append(text.substr(pos));
    return out;
}

bool XmlText::EqualsIgnoreCase(std::string_view other) const {
    return EqualIgnoringCase(text_, other);
}

const XmlTree* XmlTree::Parent() const {
    // Links are indexes, which stay right when the node list grows and moves; a negative one means
    // there is none.
    return parent_ < 0 ? nullptr : &store_->nodes[static_cast<size_t>(parent_)];
}

int XmlTree::NodeCount() const {
    // Nodes are stored in document order, so a node's descendants follow it: the subtree ends
    // where the next node that is not inside it begins.
    const auto& nodes = store_->nodes;
    if (self_ == 0) return static_cast<int>(nodes.size());
    const XmlTree* node = this;
    // Take the document at 0, A at 1 with children B at 2 and C at 3, and D at 4. For C the climb
    // reaches A, whose next is 4, so C counts 4 - 3 = 1 and A counts 4 - 1 = 3, the node itself
    // included.
    while (node->next_ < 0 && node->parent_ >= 0)
        node = &nodes[static_cast<size_t>(node->parent_)];
    const std::int32_t end =
        node->next_ >= 0 ? node->next_ : static_cast<std::int32_t>(nodes.size());
    return end - self_;
}

XmlParser::XmlParser() : store_(std::make_unique<detail::XmlStore>()) {
    // Node 0 stands for the document: it has no tag of its own, and the top-level nodes become its
    // children.
    store_->nodes.emplace_back();
    store_->nodes.back().store_ = store_.get();
}

void XmlParser::SkipSpace() {
    while (pos_ < size_ && IsSpace(data_[pos_]))
        ++pos_;
}

int XmlParser::ReadMarkup(Markup& out) {
    if (AtEnd()) return Nothing;
    const char c = data_[pos_];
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
        if (Peek(1) != '>') return Error;
        out = c == '?' ? Markup::PiEnd : Markup::EmptyTagEnd;
        pos_ += 2;
        return Success;
    }
    return Nothing;
}

int XmlParser::ReadName(std::string_view& out) {
    if (AtEnd() || !IsNameChar(data_[pos_])) return Nothing;
    const size_t start = pos_;
    while (pos_ < size_ && IsNameChar(data_[pos_]))
        ++pos_;
    // A name needs something behind it to close the tag, so one that runs to the end means a text
    // cut short.
    if (AtEnd()) return Error;
    out = std::string_view(data_ + start, pos_ - start);
    return Success;
}

int XmlParser::ReadAttribute() {
    std::string_view name;
    const int read = ReadName(name);
    if (read != Success) return read;
    SkipSpace();
    if (AtEnd() || data_[pos_] != '=') return Error;
    ++pos_;
    SkipSpace();
    if (AtEnd() || data_[pos_] != '"') return Error;
    ++pos_;
    // The closing quote is sought before decoding, so a quote written as a reference cannot end
    // the value early.
    const void* close = std::memchr(data_ + pos_, '"', size_ - pos_);
    if (close == nullptr) return Error;
    const size_t end = static_cast<size_t>(static_cast<const char*>(close) - data_);
    const std::string_view value = Decoded(std::string_view(data_ + pos_, end - pos_));
    // end was found in the undecoded text and stays right even when Decoded has shortened the
    // value.
    pos_ = end + 1;
    if (tagAttributes_ >= static_cast<std::uint32_t>(kMaxAttributes)) return Error;
    ++tagAttributes_;
    store_->attributes.push_back({XmlText(name), XmlText(value)});
    return Success;
}

int XmlParser::ReadAttributeList() {
    tagAttributes_ = 0;
    for (;;) {
        SkipSpace();
        const int result = ReadAttribute();
        // Nothing means that no further name starts here, as at the end of the tag; ParseNode
        // checks which markup follows.
        if (result == Nothing) return Success;
        if (result == Error) return Error;
    }
}

std::int32_t XmlParser::AddTag(std::string_view name, std::string_view value,
                               std::uint32_t firstAttribute) {
    if (nodes_ >= kMaxNodes) return -1;
    ++nodes_;
    auto& nodes = store_->nodes;
    const auto self = static_cast<std::int32_t>(nodes.size());
    XmlTree& node = nodes.emplace_back();
    node.store_ = store_.get();
    node.tag_.name = XmlText(name);
    node.tag_.value = XmlText(value);
    node.firstAttribute_ = firstAttribute;
    // The attributes added since firstAttribute belong to this tag. They are kept as start and
    // count, because a pointer would dangle when the list grows.
    node.attributeCount_ = static_cast<std::uint32_t>(store_->attributes.size()) - firstAttribute;
    node.self_ = self;
    node.parent_ = current_;
    // Taken only after emplace_back, which may move the nodes.
    XmlTree& parent = nodes[static_cast<size_t>(current_)];
    if (parent.lastChild_ < 0) {
        parent.firstChild_ = self;
    } else {
        nodes[static_cast<size_t>(parent.lastChild_)].next_ = self;
    }
    parent.lastChild_ = self;
    ++parent.childCount_;
    return self;
}

// One node. Where an element opens with a child element, the element becomes the current node and
// the next call reads its first child; the caller's loop makes that call at once, so nesting needs
// no recursion.
int XmlParser::ParseNode() {
    Markup markup{};
    // Nothing is an error here too, so text after a child element is refused.
    if (ReadMarkup(markup) != Success) return Error;
    SkipSpace();
    const auto firstAttribute = static_cast<std::uint32_t>(store_->attributes.size());
    switch (markup) {
        case Markup::EndTagStart: {
            std::string_view name;
            Markup end{};
            if (ReadName(name) != Success || ReadMarkup(end) != Success || end != Markup::TagEnd)
                return Error;
            // Node 0 is the document itself, so there is no open element to close.
            if (current_ == 0) return Error;
            const XmlTree& open = store_->nodes[static_cast<size_t>(current_)];
            // Case is ignored: an element opened as Row may be closed as ROW.
            if (!open.tag_.name.EqualsIgnoreCase(name)) return Error;
            current_ = open.parent_;
            --depth_;
            return Success;
        }
        case Markup::PiStart: {
            std::string_view name;
            Markup end{};
            if (ReadName(name) != Success) return Error;
            SkipSpace();
            if (ReadAttributeList() != Success) return Error;
            SkipSpace();
            if (ReadMarkup(end) != Success || end != Markup::PiEnd) return Error;
            // A processing instruction, such as the XML declaration, becomes a node like an
            // element, with attributes but no children.
            return AddTag(name, {}, firstAttribute) >= 0 ? Success : Error;
        }
        case Markup::StartTagStart: {
            std::string_view name;
            Markup end{};
            if (ReadName(name) != Success) return Error;
            SkipSpace();
            if (ReadAttributeList() != Success) return Error;
            if (ReadMarkup(end) != Success) return Error;
            if (end == Markup::EmptyTagEnd)
                return AddTag(name, {}, firstAttribute) >= 0 ? Success : Error;
            if (end != Markup::TagEnd) return Error;
            SkipSpace();
            if (AtEnd()) return Error;
            const char next = data_[pos_];
            // A child or the element's own end tag follows. Both make this the current node, and
            // an element without content is closed by the next call.
            if (next == '<') {
                if (depth_ >= kMaxDepth) return Error;
                // Added before its children, so that a parent precedes its descendants in the
                // list, the order NodeCount relies on.
                const std::int32_t child = AddTag(name, {}, firstAttribute);
                if (child < 0) return Error;
                current_ = child;
                ++depth_;
                return Success;
            }
            if (!IsNameChar(next)) return Error;
            const void* found = std::memchr(data_ + pos_, '<', size_ - pos_);
            if (found == nullptr) return Error;
            const size_t open = static_cast<size_t>(static_cast<const char*>(found) - data_);
            // Leading space has been skipped already, while trailing space stays in the value.
            const std::string_view value = Decoded(std::string_view(data_ + pos_, open - pos_));
            pos_ = open;
            std::string_view endName;
            // After text only an end tag may follow, so an element holds either text or child
            // nodes.
            if (ReadMarkup(end) != Success || end != Markup::EndTagStart) return Error;
            if (ReadName(endName) != Success || !EqualIgnoringCase(endName, name)) return Error;
            if (ReadMarkup(end) != Success || end != Markup::TagEnd) return Error;
            return AddTag(name, value, firstAttribute) >= 0 ? Success : Error;
        }
        case Markup::TagEnd:
        case Markup::PiEnd:
        case Markup::EmptyTagEnd:
            return Success;  // a stray end where a node is expected is ignored
    }
    return Error;
}

std::string_view XmlParser::Decoded(std::string_view value) {
    if (value.find('&') == std::string_view::npos) return value;
    const std::string decoded = DecodeXmlText(value);
    // The value lies in the parser's own text, behind the read position: it is overwritten.
    char* start = store_->text.data() + (value.data() - data_);
    // This fits, as a reference is longer than its character in UTF-8: the ten bytes of
    // "&#x10FFFF;" become four. What remains of the old value is not read again, since the caller
    // moves pos_ past it.
    std::copy(decoded.begin(), decoded.end(), start);
    return std::string_view(start, decoded.size());
}

// Has to follow the last push to attributes, which could move them. It runs after a failed parse
// too, so the nodes read until then have their attributes.
void XmlParser::Finish() {
    const XmlAttribute* attributes = store_->attributes.data();
    for (XmlTree& node : store_->nodes) {
        node.tag_.attributes =
            std::span<const XmlAttribute>(attributes + node.firstAttribute_, node.attributeCount_);
    }
}

int XmlParser::Parse(const BaseStruct::String& text) {
    // The temporary selects the overload below; passing text itself would call this one again
    // without end.
    return Parse(BaseStruct::String(text));
}

int XmlParser::Parse(BaseStruct::String&& text) {
    // The views of the last tree point into the old store: a new one for every text.
    auto store = std::make_unique<detail::XmlStore>();
    store->text = std::move(text).Take();
    // The former store is destroyed here, so nodes and views from an earlier Parse must no longer
    // be used.
    store_ = std::move(store);
    store_->nodes.emplace_back();
    store_->nodes.back().store_ = store_.get();
    const int result = Run();
    Finish();
    return result;
}

int XmlParser::Run() {
    current_ = 0;
    depth_ = 0;
    nodes_ = 0;
    // data_ points into the stored text, which must not be resized while the tree is in use.
    data_ = store_->text.data();
    size_ = store_->text.size();
    pos_ = 0;
    // Positions within the limits of the text the importer accepts; a longer text is refused
    // before anything is read.
    if (size_ > static_cast<size_t>(INT32_MAX / 2)) return Error;
    // Tags and attributes take a few bytes of text each: room for them at once.
    store_->nodes.reserve(std::min<size_t>(size_ / 16, kMaxNodes) + 1);
    while (!AtEnd()) {
        SkipSpace();
        if (ParseNode() != Success) return Error;
        // Space after the last tag has to go before AtEnd is asked: a final line break would
        // otherwise start another round, and ParseNode fails when no markup is left.
        SkipSpace();
    }
    // Another current_ means an element is still open at the end of the text.
    return current_ == 0 ? Success : Error;
}

}  // namespace QuorvelImportLib
