/*
 * Pins the byte layout of archived strings, numbers, counts, times, money, integer lists and
 * object references, and the rules of the UTF-8 conversions. Many tests write through
 * ArchiveWriter, compare the result with bytes spelled out by hand and read them back through
 * ArchiveReader, so the two classes cannot agree on a wrong layout unnoticed. Malformed input and
 * the narrow string forms start from literal bytes instead. In the reference tests the order of
 * calls matters, since classes and objects are numbered as they appear in the stream.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "StreamHelpers.h"
#include "persistence/Archive.h"
#include "persistence/Records.h"
#include "persistence/TextCodec.h"

using namespace Persistence;
using test::Bytes;
using test::Concat;
using test::MakeBytes;
using test::Utf16Le;

namespace {

// Takes a plain function pointer, so the lambdas passed in must capture nothing. The bytes are
// returned by value and outlive the local writer.
Bytes Written(void (*write)(ArchiveWriter&)) {
    ArchiveWriter out;
    write(out);
    return out.Bytes();
}

// Reads from the first byte and reports where the reader stopped. When ReadString throws, consumed
// is left as the caller set it.
std::string ReadStringFrom(const Bytes& bytes, size_t* consumed = nullptr) {
    ArchiveReader in(bytes);
    std::string s = in.ReadString();
    if (consumed) *consumed = in.Position();
    return s;
}

// The length counts UTF-16 units, not bytes: "Ab" has length 2 and four bytes of text. An empty
// string still carries the three marker bytes and a zero length.
TEST(StringEncodingTest, WriterAlwaysWritesTheWideForm) {
    EXPECT_EQ(Written([](ArchiveWriter& o) { o.WriteString(""); }),
              MakeBytes({0xFF, 0xFE, 0xFF, 0}));
    EXPECT_EQ(Written([](ArchiveWriter& o) { o.WriteString("Ab"); }),
              MakeBytes({0xFF, 0xFE, 0xFF, 2, 'A', 0, 'b', 0}));

    ArchiveWriter out;
    // 300 is 0x012C, so the header is the three marker bytes, the escape 0xFF and the word 2C 01:
    // six bytes, followed by 300 units of two bytes each.
    out.WriteString(std::string(300, 'x'));
    const Bytes& b = out.Bytes();
    ASSERT_EQ(b.size(), 6u + 600u);
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 6), MakeBytes({0xFF, 0xFE, 0xFF, 0xFF, 0x2C, 0x01}));
    EXPECT_EQ(b[6], 'x');
    EXPECT_EQ(b[7], 0);

    // 254 characters still fit the one-byte length, 255 need the word.
    ArchiveWriter a, c;
    // 0xFF in the length byte announces a longer length, which leaves 0xFE as the largest length
    // that byte can hold itself.
    a.WriteString(std::string(254, 'y'));
    c.WriteString(std::string(255, 'y'));
    EXPECT_EQ(a.Bytes()[3], 0xFE);
    EXPECT_EQ(Bytes(c.Bytes().begin(), c.Bytes().begin() + 6),
              MakeBytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x00}));

    // From 0xFFFE characters on: word 0xFFFF and a dword length.
    ArchiveWriter big;
    // The header grows to ten bytes here: marker 3, escape byte 1, escape word 2, dword 4. The
    // word 0xFFFE is also what the marker itself looks like after its first 0xFF, yet the reader
    // has to accept it as a length once the marker has passed, as a case further down shows.
    big.WriteString(std::string(0xFFFE, 'z'));
    EXPECT_EQ(Bytes(big.Bytes().begin(), big.Bytes().begin() + 10),
              MakeBytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}));
    EXPECT_EQ(ReadStringFrom(big.Bytes()), std::string(0xFFFE, 'z'));
}

TEST(StringEncodingTest, UnicodeRoundTripsThroughUtf16) {
    const std::string text = "Caf\xC3\xA9 \xE2\x82\xAC 100 \xF0\x9F\x98\x80";  // é, €, U+1F600
    ArchiveWriter out;
    out.WriteString(text);
    // The length is 13 because the last character lies above U+FFFF and takes two units: eleven
    // units up to and including the last space, then a surrogate pair. The same text is 18 bytes
    // in UTF-8, so a length taken from the UTF-8 string would be wrong.
    const Bytes expected =
        Concat(MakeBytes({0xFF, 0xFE, 0xFF, 13}), Utf16Le(u"Caf\u00E9 \u20AC 100 \U0001F600"));
    EXPECT_EQ(out.Bytes(), expected);
    EXPECT_EQ(ReadStringFrom(out.Bytes()), text);
}

// Each length size is left by its all-ones value: byte 0xFF leads to a word, word 0xFFFF to a
// dword, dword 0xFFFFFFFF to 64 bits. Narrow text is decoded as Windows-1252, so 0x80 becomes the
// euro sign, while 0x81, which has no character there, becomes U+0081.
TEST(StringEncodingTest, ReaderDecodesEveryLengthForm) {
    struct Case {
        const char* what;
        Bytes bytes;
        // Empty means that the decoded text is not compared and the case only checks how many
        // bytes were read.
        std::string text;
    } cases[] = {
        {"8-bit, byte length", MakeBytes({3, 'a', 0x80, 0xE9}), "a\xE2\x82\xAC\xC3\xA9"},
        {"8-bit, undefined byte 0x81", MakeBytes({1, 0x81}), "\xC2\x81"},
        {"8-bit, word length", Concat(MakeBytes({0xFF, 2, 0}), MakeBytes({'h', 'i'})), "hi"},
        {"8-bit, dword length", Concat(MakeBytes({0xFF, 0xFF, 0xFF, 1, 0, 0, 0}), MakeBytes({'q'})),
         "q"},
        {"8-bit, 64-bit length",
         MakeBytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0, 'w'}), "w"},
        {"wide, word length", Concat(MakeBytes({0xFF, 0xFE, 0xFF, 0xFF, 1, 0}), Utf16Le(u"k")),
         "k"},
        {"wide, word 0xFFFE after the marker is a length",
         Concat(MakeBytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFE, 0xFF}), Bytes(2 * 0xFFFE, 'a')),
         std::string()},
        {"wide, dword length",
         Concat(MakeBytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0}), Utf16Le(u"ok")), "ok"},
    };
    for (const auto& c : cases) {
        size_t consumed = 0;
        const std::string s = ReadStringFrom(c.bytes, &consumed);
        if (!c.text.empty()) {
            EXPECT_EQ(s, c.text) << c.what;
        }
        // A reader that got the text right but stopped early or late would misread whatever
        // follows the string, so the end position is checked for each case.
        EXPECT_EQ(consumed, c.bytes.size()) << c.what;
    }
}

TEST(StringEncodingTest, UnpairedSurrogatesBecomeReplacementCharacters) {
    const std::string fffd = "\xEF\xBF\xBD";
    // Some literals are split in two because a hex escape swallows all hex digits after it:
    // without the split, the A after \xD800 would become part of the escape.
    struct Case {
        std::u16string units;
        std::string utf8;
    } cases[] = {
        {u"\xD800"
         u"A",
         fffd + "A"},                           // high surrogate without its low half
        {u"A\xDC00", "A" + fffd},               // lone low surrogate
        {u"\xD83D", fffd},                      // high surrogate at the end
        {u"\xDE00\xD83D", fffd + fffd},         // the halves in the wrong order
        {u"\xD83D\xDE00", "\xF0\x9F\x98\x80"},  // a proper pair
    };
    for (const auto& c : cases) {
        // The cases hold one or two units, so the one-byte length is enough. The proper pair D83D
        // DE00 gives 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600.
        const Bytes bytes = Concat(MakeBytes({0xFF, 0xFE, 0xFF, static_cast<int>(c.units.size())}),
                                   Utf16Le(c.units));
        EXPECT_EQ(ReadStringFrom(bytes), c.utf8);
    }
    // Malformed UTF-8 in the model is written as U+FFFD rather than passed on.
    EXPECT_EQ(Utf8ToUtf16("a\xFF"
                          "b\xC3"),
              u"a\uFFFDb\uFFFD");
    // The number of replacements is part of the rule: the three bytes of an encoded surrogate give
    // one U+FFFD, as do the four bytes above U+10FFFF, but the overlong form gives one for each of
    // its two bytes.
    EXPECT_EQ(Utf8ToUtf16("\xED\xA0\x80"), u"\uFFFD");      // encoded surrogate
    EXPECT_EQ(Utf8ToUtf16("\xC0\xAF"), u"\uFFFD\uFFFD");    // overlong '/'
    EXPECT_EQ(Utf8ToUtf16("\xF4\x90\x80\x80"), u"\uFFFD");  // above U+10FFFF
}

// The wide length 2^63 is there for the arithmetic: doubled to bytes it wraps to 0 in 64 bits, so
// a check on the doubled value would let it through. Likewise 2^64 - 1 wraps when a position is
// added to it. The last case ends in the middle of the word after the escape byte.
TEST(StringEncodingTest, LengthsBeyondTheBytesLeftAreRejected) {
    const Bytes cases[] = {
        MakeBytes({5, 'a', 'b'}),
        MakeBytes({0xFF, 0xFE, 0xFF, 3, 'a', 0, 'b', 0}),
        MakeBytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                   0xFF, 0xFF}),  // 64-bit length 2^64 - 1
        MakeBytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0,
                   0x80}),  // wide, 64-bit length 2^63
        MakeBytes({0xFF, 0xFE}),
    };
    for (const auto& bytes : cases)
        EXPECT_THROW(ReadStringFrom(bytes), ArchiveError);
}

TEST(PrimitiveTest, NumbersAreLittleEndian) {
    ArchiveWriter out;
    out.WriteInt(-2);
    out.WriteWord(0x1234);
    out.WriteDword(0x89ABCDEF);
    out.WriteBool(true);
    out.WriteDouble(1.0);
    // -2 is 0xFFFFFFFE and 1.0 is 0x3FF0000000000000, each with its low byte first. The bool takes
    // a single byte, which brings the total to 4 + 2 + 4 + 1 + 8 = 19.
    EXPECT_EQ(out.Bytes(), MakeBytes({0xFE, 0xFF, 0xFF, 0xFF, 0x34, 0x12, 0xEF, 0xCD, 0xAB, 0x89, 1,
                                      0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
    ArchiveReader in(out.Bytes());
    EXPECT_EQ(in.ReadInt(), -2);
    EXPECT_EQ(in.ReadWord(), 0x1234);
    EXPECT_EQ(in.ReadDword(), 0x89ABCDEFu);
    EXPECT_TRUE(in.ReadBool());
    EXPECT_EQ(in.ReadDouble(), 1.0);
    // The five reads have used up all 19 bytes, so one more must throw rather than return a
    // made-up value.
    EXPECT_THROW(in.ReadByte(), ArchiveError);

    const Bytes anyNonZero = MakeBytes({0x7F});
    ArchiveReader b(anyNonZero);
    EXPECT_TRUE(b.ReadBool());
}

TEST(PrimitiveTest, CountsUseTheWordOrTheEscapedDword) {
    ArchiveWriter out;
    // 0xFFFE still fits the plain word here, unlike a string length of that size. 0xFFFF is the
    // escape itself, so a count of exactly that value needs the dword form too.
    out.WriteCount(0xFFFE);
    out.WriteCount(0xFFFF);
    out.WriteCount(0x12345);
    EXPECT_EQ(out.Bytes(), MakeBytes({0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0x45,
                                      0x23, 0x01, 0}));
    // A count larger than the bytes left is rejected before anything is built for it.
    const Bytes huge = MakeBytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3});
    ArchiveReader in(huge);
    EXPECT_THROW(in.ReadCount(1), ArchiveError);
    // The argument of ReadCount is the bytes needed per entry. Eight bytes follow the count of 2,
    // so 2 * 4 fits exactly and 2 * 5 = 10 does not.
    const Bytes fits = MakeBytes({2, 0, 1, 2, 3, 4, 5, 6, 7, 8});
    ArchiveReader ok(fits);
    EXPECT_EQ(ok.ReadCount(4), 2u);
    ArchiveReader tight(fits);
    EXPECT_THROW(tight.ReadCount(5), ArchiveError);
}

TEST(PrimitiveTest, TimeHasALongAndAShortForm) {
    ArchiveWriter out;
    out.WriteTime(1'700'000'000'000LL);
    // The long form is the dword 0x8000000A followed by the time as eight bytes, low byte first.
    EXPECT_EQ(out.Bytes(), MakeBytes({0x0A, 0, 0, 0x80, 0x00, 0x68, 0xE5, 0xCF, 0x8B, 0x01, 0, 0}));
    ArchiveReader in(out.Bytes());
    EXPECT_EQ(in.ReadTime(), 1'700'000'000'000LL);

    // A short time is one signed dword. The second one, -1, has its top bit set just like the
    // dword that leads the long form, so that bit alone cannot tell the two forms apart.
    const Bytes shortForm = MakeBytes({0x00, 0xF1, 0x53, 0x65, 0xFF, 0xFF, 0xFF, 0xFF});
    ArchiveReader s(shortForm);
    EXPECT_EQ(s.ReadTime(), 0x6553F100);
    EXPECT_EQ(s.ReadTime(), -1);
}

TEST(PrimitiveTest, MoneyAndRatesReadBackExactly) {
    ArchiveWriter out;
    out.WriteMoney(1234);
    out.WriteMoney(29);
    out.WriteRate(1250);
    ArchiveReader in(out.Bytes());
    double d;
    // Copies the bytes into a double instead of casting the pointer, as the buffer promises
    // neither alignment nor a double object. The comparison relies on a little-endian host.
    std::memcpy(&d, out.Bytes().data(), 8);
    EXPECT_EQ(d, 1234 * 0.01);
    std::memcpy(&d, out.Bytes().data() + 8, 8);
    // 0.29 * 100 comes to 28.999999999999996 in double arithmetic, so reading 29 back needs
    // rounding; cutting off the fraction would give 28.
    EXPECT_EQ(d, 0.29);
    std::memcpy(&d, out.Bytes().data() + 16, 8);
    EXPECT_EQ(d, 12.5);
    EXPECT_EQ(in.ReadMoney(), 1234);
    EXPECT_EQ(in.ReadMoney(), 29);
    EXPECT_EQ(in.ReadRate(), 1250);

    // 12.34 written by another program as the nearest double reads as 1234.
    ArchiveWriter other;
    other.WriteDouble(12.34);
    ArchiveReader o(other.Bytes());
    EXPECT_EQ(o.ReadMoney(), 1234);

    // Every cent value up to ten trillion units, both signs, survives the double.
    std::mt19937_64 rng(42);
    std::uniform_int_distribution<std::int64_t> dist(-1'000'000'000'000'000, 1'000'000'000'000'000);
    ArchiveWriter many;
    std::vector<std::int64_t> values = {0, 1, -1, 5, 50, 99, 100, 101, -29, 1'000'000'000'000'000};
    // The shift by 0 to 39 bits spreads the values over many magnitudes: at 39 even the largest
    // draw is down to about 1,819 cents. Without it nearly all values would be huge and small
    // amounts hardly tested.
    for (int i = 0; i < 100000; ++i)
        values.push_back(dist(rng) >> (i % 40));
    for (auto v : values)
        many.WriteMoney(v);
    ArchiveReader m(many.Bytes());
    for (auto v : values)
        ASSERT_EQ(m.ReadMoney(), v);
}

// Amounts written by other programs need not be exact cents: each reads as the nearest 64-bit
// value of the stored double times 100, halves away from zero, at every magnitude.
TEST(PrimitiveTest, MoneyReadsAsTheNearestValueHalvesAwayFromZero) {
    // The halves are those of the computed product, not of the decimal text: 0.005 * 100 is
    // exactly 0.5 and reads as 1, but 1.005 * 100 comes out just below 100.5 and reads as 100.
    std::vector<double> stored = {0.005,
                                  -0.005,
                                  0.125,
                                  -0.125,
                                  0.375,
                                  2.5e-3,
                                  0.0049999999999999,
                                  0.015,
                                  1.005,
                                  -1.005,
                                  4503599627370.495,
                                  45035996273704.96,
                                  1e-300,
                                  -0.0,
                                  0.49999999999999994e-2};
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    // The exponent runs from -3 to 15, so the amounts stay below 1e15 and their cents below 1e17.
    // That is well inside 64 bits, where llround is a valid yardstick.
    for (int i = 0; i < 200000; ++i)
        stored.push_back(unit(rng) * std::pow(10.0, i % 19 - 3));
    ArchiveWriter out;
    for (double d : stored)
        out.WriteDouble(d);
    ArchiveReader in(out.Bytes());
    for (double d : stored)
        ASSERT_EQ(in.ReadMoney(), std::llround(d * 100.0)) << d;
}

TEST(PrimitiveTest, MoneyOutsideTheCentsRangeIsHeldAtItsEnds) {
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
    // The largest 64-bit value is about 9.22e18 cents, or 9.22e16 units: 9.3e16 lies beyond it and
    // is held at the end, 9.2e16 still converts exactly.
    const struct {
        double stored;
        std::int64_t cents;
    } cases[] = {{std::numeric_limits<double>::infinity(), kMax},
                 {-1e300, kMin},
                 {9.3e16, kMax},
                 {-9.3e16, kMin},
                 {9.2e16, 9'200'000'000'000'000'000}};
    for (const auto& c : cases) {
        ArchiveWriter out;
        out.WriteDouble(c.stored);
        ArchiveReader in(out.Bytes());
        EXPECT_EQ(in.ReadMoney(), c.cents) << c.stored;
    }
    // The largest values the model can hold save to bytes that read again.
    for (std::int64_t extreme : {kMax, kMin}) {
        ArchiveWriter out;
        out.WriteMoney(extreme);
        ArchiveReader in(out.Bytes());
        EXPECT_EQ(in.ReadMoney(), extreme);
    }
    // NaN lies on neither side of the range, so there is no end to hold it at and the read throws,
    // while infinity is accepted.
    ArchiveWriter nan;
    nan.WriteDouble(std::numeric_limits<double>::quiet_NaN());
    ArchiveReader in(nan.Bytes());
    EXPECT_THROW(in.ReadMoney(), ArchiveError);
}

TEST(PrimitiveTest, IntegerListIsACountAndRawInts) {
    ArchiveWriter out;
    out.WriteIntList({3, -1});
    EXPECT_EQ(out.Bytes(), MakeBytes({2, 0, 3, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
    ArchiveReader in(out.Bytes());
    EXPECT_EQ(in.ReadIntList(), (std::vector<std::int32_t>{3, -1}));
}

TEST(ObjectReferenceTest, ClassRecordFirstThenClassIndexTags) {
    ArchiveWriter out;
    test::WriteRef(out, ClassId::Item);  // class 1, object 2
    test::WriteRef(out, ClassId::Bank);  // class 3, object 4
    test::WriteRef(out, ClassId::Item);  // object 5
    test::WriteRef(out, ClassId::Bank);  // object 6
    // Classes and objects draw their indices from one shared counter. A class seen for the first
    // time is written as 0xFFFF, the word 1, the name's length and the name; later objects of it
    // carry only 0x8000 plus the class index, here 0x8001 and 0x8003.
    const Bytes expected =
        Concat(Concat(MakeBytes({0xFF, 0xFF, 1, 0, 5, 0, 'C', 'I', 't', 'e', 'm'}),
                      MakeBytes({0xFF, 0xFF, 1, 0, 5, 0, 'C', 'B', 'a', 'n', 'k'})),
               MakeBytes({0x01, 0x80, 0x03, 0x80}));
    EXPECT_EQ(out.Bytes(), expected);

    ArchiveReader in(out.Bytes());
    RecordReader reader(in);
    EXPECT_EQ(reader.ReadReference(), ClassId::Item);
    EXPECT_EQ(reader.ReadReference(), ClassId::Bank);
    EXPECT_EQ(reader.ReadReference(), ClassId::Item);
    EXPECT_EQ(reader.ReadReference(), ClassId::Bank);
}

TEST(ObjectReferenceTest, LargeIndicesUseTheDwordTag) {
    ArchiveWriter out;
    test::WriteRef(out, ClassId::NoteItem);  // class 1
    // The first reference took indices 1 and 2 and this loop takes 3 to 0x8001, so the next new
    // class is numbered 0x8002, too large for the 15 bits of a word tag.
    for (int i = 0; i < 0x7FFF; ++i)
        test::WriteRef(out, ClassId::NoteItem);
    const size_t before = out.Bytes().size();
    test::WriteRef(out, ClassId::Note);  // class index 0x8001
    test::WriteRef(out, ClassId::Note);
    test::WriteRef(out, ClassId::NoteItem);
    // Skips the 11 bytes of the new class record (three words and a five-letter name). What
    // remains is the word 0x7FFF with the dword 0x80008002 for the second Note, then the short tag
    // 0x8001, as class 1 still fits a word.
    const Bytes tail(out.Bytes().begin() + static_cast<long>(before) + 11, out.Bytes().end());
    EXPECT_EQ(tail, MakeBytes({0xFF, 0x7F, 0x02, 0x80, 0x00, 0x80, 0x01, 0x80}));

    ArchiveReader in(out.Bytes());
    RecordReader reader(in);
    for (int i = 0; i < 0x8000; ++i)
        ASSERT_EQ(reader.ReadReference(), ClassId::NoteItem);
    EXPECT_EQ(reader.ReadReference(), ClassId::Note);
    EXPECT_EQ(reader.ReadReference(), ClassId::Note);
    EXPECT_EQ(reader.ReadReference(), ClassId::NoteItem);
}

TEST(ObjectReferenceTest, ReferencesTheFormatDoesNotAllowAreRejected) {
    // This record uses up index 1 for the class and 2 for the object. Hence 0x0002 points back at
    // the object, 0x8002 asks for a class where an object is, and 0x8009 names an index not given
    // out yet.
    const Bytes newItem = MakeBytes({0xFF, 0xFF, 1, 0, 5, 0, 'C', 'I', 't', 'e', 'm'});
    struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"null reference", MakeBytes({0, 0})},
        {"reference to an earlier object", Concat(newItem, MakeBytes({0x02, 0x00}))},
        {"big reference to an earlier object",
         Concat(newItem, MakeBytes({0xFF, 0x7F, 0x02, 0, 0, 0}))},
        {"class tag naming an object", Concat(newItem, MakeBytes({0x02, 0x80}))},
        {"class tag naming nothing", Concat(newItem, MakeBytes({0x09, 0x80}))},
        {"class tag before any class", MakeBytes({0x01, 0x80})},
        {"big class tag naming nothing", Concat(newItem, MakeBytes({0xFF, 0x7F, 9, 0, 0, 0x80}))},
        {"schema 2", MakeBytes({0xFF, 0xFF, 2, 0, 5, 0, 'C', 'I', 't', 'e', 'm'})},
        {"unknown class", MakeBytes({0xFF, 0xFF, 1, 0, 4, 0, 'C', 'F', 'o', 'o'})},
        {"abstract base class", MakeBytes({0xFF, 0xFF, 1, 0, 5, 0, 'C', 'B', 'a', 's', 'e'})},
        {"class name cut short", MakeBytes({0xFF, 0xFF, 1, 0, 0xFF, 0xFF, 'C'})},
    };
    for (const auto& c : cases) {
        ArchiveReader in(c.bytes);
        RecordReader reader(in);
        // Two reads, because in several cases the first one consumes the valid record and the bad
        // reference comes second.
        EXPECT_THROW(
            {
                reader.ReadReference();
                reader.ReadReference();
            },
            ArchiveError)
            << c.what;
    }
}

}  // namespace

namespace {

// The overlong, surrogate and above-range sequences that Utf8ToUtf16 replaces are refused here as
// well, along with a lone Latin-1 byte, a sequence cut short and a stray continuation byte.
TEST(TextCodecTest, WellFormedUtf8) {
    const struct {
        const char* bytes;
        bool wellFormed;
    } cases[] = {
        {"plain", true},         {"Caf\xC3\xA9", true},
        {"\xE2\x82\xAC", true},  {"\xF0\x9F\x98\x80", true},
        {"Caf\xE9", false},      {"\xC0\xAF", false},
        {"\xED\xA0\x80", false}, {"\xF4\x90\x80\x80", false},
        {"\xE2\x82", false},     {"\x80", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Persistence::IsWellFormedUtf8(c.bytes), c.wellFormed) << c.bytes;
    }
}

}  // namespace
