/*
 * Classifies the text of a ledger cell by its shape and builds the keys of forecast rows. KindOf
 * runs a small state machine over character classes from ClassOf: the first character chooses
 * between text and number, and later ones may turn a number into a date or either of them into
 * text. The kind is that of the state reached at the end, unless a character that does not fit has
 * already ended the scan with Empty.
 */
#include "import/basestruct/Records.h"

namespace QuorvelImportLib {

namespace {

enum class CharClass {
    Digit,
    Letter,
    Tab,
    Space,
    Quote,
    Dollar,
    Ampersand,
    Apostrophe,
    Bracket,
    Comma,
    Minus,
    Dot,
    Slash,
    Colon,
    Other
};

CharClass ClassOf(char c) {
    if (c >= '0' && c <= '9') return CharClass::Digit;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return CharClass::Letter;
    switch (c) {
        case '\t':
            return CharClass::Tab;
        case ' ':
            return CharClass::Space;
        case '"':
            return CharClass::Quote;
        case '$':
            return CharClass::Dollar;
        case '&':
            return CharClass::Ampersand;
        case '\'':
            return CharClass::Apostrophe;
        case '(':
        case ')':
            return CharClass::Bracket;
        case ',':
            return CharClass::Comma;
        case '-':
            return CharClass::Minus;
        case '.':
            return CharClass::Dot;
        case '/':
            return CharClass::Slash;
        case ':':
            return CharClass::Colon;
        default:
            return CharClass::Other;
    }
}

}  // namespace

// "-1,234.50" stays a Number, "12/03/24" turns into a Date at the first slash, and "12 Main" turns
// into Text at the space. Values are not checked, so "99/99" is a Date as well.
CellKind KindOf(std::string_view text) {
    enum class State { Start, Number, Date, Text };
    State state = State::Start;
    for (const char c : text) {
        const CharClass k = ClassOf(c);
        switch (state) {
            case State::Start:
                if (k == CharClass::Letter || k == CharClass::Apostrophe || k == CharClass::Quote ||
                    k == CharClass::Ampersand) {
                    state = State::Text;
                } else if (k == CharClass::Digit || k == CharClass::Minus ||
                           k == CharClass::Dollar || k == CharClass::Bracket) {
                    state = State::Number;
                } else {
                    // A leading space, tab or dot makes the whole text Empty, whatever follows.
                    return Empty;
                }
                break;
            case State::Number:
                if (k == CharClass::Digit || k == CharClass::Dot || k == CharClass::Comma ||
                    k == CharClass::Dollar || k == CharClass::Bracket) {
                } else if (k == CharClass::Letter || k == CharClass::Space) {
                    // A space is enough to make a number text, even a trailing one; after a slash
                    // or an inner minus it is allowed, as in "1/2/24 10:30".
                    state = State::Text;
                } else if (k == CharClass::Slash || k == CharClass::Minus) {
                    state = State::Date;
                } else {
                    return Empty;
                }
                break;
            case State::Date:
                if (k == CharClass::Digit || k == CharClass::Dot || k == CharClass::Slash ||
                    k == CharClass::Minus || k == CharClass::Colon || k == CharClass::Space) {
                } else if (k == CharClass::Letter) {
                    state = State::Text;
                } else {
                    return Empty;
                }
                break;
            case State::Text:
                return Text;  // every further character keeps the text state
        }
    }
    switch (state) {
        case State::Number:
            return Number;
        case State::Date:
            return Date;
        case State::Text:
            return Text;
        case State::Start:
            break;
    }
    return Empty;
}

}  // namespace QuorvelImportLib

namespace Import {

BaseStruct::String RowKey(int type, int position, int subRow) {
    BaseStruct::String key;
    // The separators keep neighbouring numbers apart: 1, 12, 0 gives "1-12-0" and 11, 2, 0 gives
    // "11-2-0".
    key.Format("%d-%d-%d", type, position, subRow);
    return key;
}

}  // namespace Import
