/*
 * Feeds XML texts to XmlParser and checks both the code Parse returns, 0 or 2 in these tests, and
 * the tree it leaves in Root(). The table cases compare that tree as text made by Dump, so a
 * failing parse is pinned down to the nodes it keeps. The other tests build texts at and just past
 * kMaxDepth and kMaxNodes, parse again with a used parser, and walk a long document node by node.
 * Root() is read after Parse, since it holds the tree of the latest text.
 */
#include <gtest/gtest.h>

#include <string>

#include "import/parsers/XmlParser.h"

namespace {

using QuorvelImportLib::XmlParser;
using QuorvelImportLib::XmlTree;

// The tree as text: name[=value]{attr=value}(children) for every node, in document order.
std::string Dump(const XmlTree& node) {
    std::string out;
    // The node passed in is not written itself, only what lies below it, so Dump of a root without
    // children is an empty string.
    for (const auto& child : node) {
        const auto& tag = *child->Payload();
        out += tag.name.Str();
        // An empty value prints no "=", while an empty attribute value still does: y="" gives
        // {y=}.
        if (!tag.value.Empty()) out += "=" + tag.value.Str();
        for (const auto& a : tag.attributes)
            out += "{" + a.name.Str() + "=" + a.value.Str() + "}";
        if (child->ChildCount() > 0) out += "(" + Dump(*child) + ")";
        out += ";";
    }
    return out;
}

// result is the expected return of Parse and tree the expected Dump. name becomes the test's name
// suffix, so it must be unique and hold only letters, digits or underscores.
struct XmlCase {
    const char* name;
    const char* text;
    int result;
    const char* tree;
};

class XmlParserCases : public ::testing::TestWithParam<XmlCase> {};

TEST_P(XmlParserCases, ResultAndTree) {
    XmlParser parser;
    EXPECT_EQ(parser.Parse(GetParam().text), GetParam().result);
    EXPECT_EQ(Dump(parser.Root()), GetParam().tree);
}

// Where a text fails, the tree shows how far it was kept. "<Row><Data>Income" leaves only Row,
// because the leaf's end tag never comes, whereas "<Workbook><Row><Data>x</Data>" keeps all three
// tags although two are still open.
INSTANTIATE_TEST_SUITE_P(
    Subset, XmlParserCases,
    ::testing::Values(
        XmlCase{"LeafWithAttribute",
                "<Row><Cell><Data ss:Type=\"String\">Income</Data></Cell></Row>", 0,
                "Row(Cell(Data=Income{ss:Type=String};););"},
        XmlCase{"Declaration", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Table/>", 0,
                "xml{version=1.0}{encoding=utf-8};Table;"},
        XmlCase{"EmptyTag", "<Row><Cell/><Cell ss:Index=\"3\" /></Row>", 0,
                "Row(Cell;Cell{ss:Index=3};);"},
        XmlCase{"EndTagInOtherCase", "<Row><Data>x</DATA></ROW>", 0, "Row(Data=x;);"},
        XmlCase{"PredefinedEntityIsDecoded", "<Data>Wages &amp; Salaries</Data>", 0,
                "Data=Wages & Salaries;"},
        XmlCase{"EveryPredefinedEntity", "<Data>&lt;&gt;&quot;&apos;&amp;amp;</Data>", 0,
                "Data=<>\"'&amp;;"},
        XmlCase{"NumericReferences", "<Data>&#38;&#x26;&#xE9;&#8364;&#x1F600;</Data>", 0,
                "Data=&&\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80;"},
        // No other entity is defined, none is fetched: such texts stay as written.
        XmlCase{"OtherEntitiesStayAsWritten",
                "<Data>&nbsp; &ext; &#0; &#xD800; &#99999999; & &amp</Data>", 0,
                "Data=&nbsp; &ext; &#0; &#xD800; &#99999999; & &amp;"},
        XmlCase{"AttributeValuesAreDecoded", "<a x=\"A &amp; B &#60;\"></a>", 0, "a{x=A & B <};"},
        XmlCase{"LeafKeepsTrailingSpaceOnly", "<Data>  Rent  </Data>", 0, "Data=Rent  ;"},
        XmlCase{"AttributeSpacing", "<a x = \"1\"   y=\"\"></a>", 0, "a{x=1}{y=};"},
        XmlCase{"WhitespaceOnlyElementHasNoValue", "<Cell>  \n </Cell>", 0, "Cell;"},
        XmlCase{"StrayEndIsIgnored", "<a/> > <b/>", 0, "a;b;"},
        XmlCase{"CommentFails", "<!-- a comment --><Row/>", 2, ""},
        XmlCase{"UnterminatedAttribute", "<Row><Cell a=\"1><Data>x</Data></Cell></Row>", 2, "Row;"},
        XmlCase{"SingleQuotesFail", "<Row><Cell a='1'/></Row>", 2, "Row;"},
        XmlCase{"MissingLeafEndTag", "<Row><Data>Income", 2, "Row;"},
        XmlCase{"ElementLeftOpen", "<Workbook><Row><Data>x</Data>", 2, "Workbook(Row(Data=x;););"},
        XmlCase{"MismatchedEndTag", "<Row><Data>x</Data></Cell>", 2, "Row(Data=x;);"},
        XmlCase{"EndTagWithNothingOpen", "</Row>", 2, ""},
        XmlCase{"TextOutsideTags", "Income", 2, ""},
        XmlCase{"TextAndChildrenMixed", "<a>text<b/></a>", 2, ""},
        XmlCase{"QuestionWithoutClose", "<?xml version=\"1.0\"?<a/>", 2, ""},
        XmlCase{"NameRunsToTheEnd", "<Row", 2, ""}, XmlCase{"Empty", "", 0, ""}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(XmlParserTest, DepthIsBoundedWithoutExhaustingTheStack) {
    // Puts the leaf b inside depth nested a tags, so b itself sits one level below the deepest of
    // them.
    const auto nested = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += "<a>";
        text += "<b>x</b>";
        for (int i = 0; i < depth; ++i)
            text += "</a>";
        return text;
    };
    XmlParser ok;
    EXPECT_EQ(ok.Parse(nested(XmlParser::kMaxDepth)), 0);
    // The root, kMaxDepth a tags and the leaf b make kMaxDepth + 2, so the leaf is still accepted
    // below the deepest allowed a.
    EXPECT_EQ(ok.Root().NodeCount(), XmlParser::kMaxDepth + 2);

    XmlParser tooDeep;
    EXPECT_EQ(tooDeep.Parse(nested(XmlParser::kMaxDepth + 1)), 2);
    // A hostile nesting of a million levels is refused quickly, keeping the bounded tree.
    XmlParser hostile;
    EXPECT_EQ(hostile.Parse(std::string(3'000'000, '<')), 2);
    std::string deep;
    for (int i = 0; i < 1'000'000; ++i)
        deep += "<a>";
    EXPECT_EQ(hostile.Parse(deep), 2);
    // The root and kMaxDepth a tags remain; the tag that went over the limit is not added.
    EXPECT_EQ(hostile.Root().NodeCount(), XmlParser::kMaxDepth + 1);
}

TEST(XmlParserTest, TagCountIsBounded) {
    std::string many;
    // One tag more than allowed. The count below is the root plus kMaxNodes tags, so the last one
    // is left out.
    for (int i = 0; i < XmlParser::kMaxNodes + 1; ++i)
        many += "<a/>";
    XmlParser parser;
    EXPECT_EQ(parser.Parse(many), 2);
    EXPECT_EQ(parser.Root().NodeCount(), XmlParser::kMaxNodes + 1);
}

TEST(XmlParserTest, ParsingAgainStartsANewTree) {
    XmlParser parser;
    // Leaves a and b open, so the next parse would show it if old nodes or the old position in the
    // tree survived.
    EXPECT_EQ(parser.Parse("<a><b>"), 2);
    EXPECT_EQ(parser.Parse("<c/>"), 0);
    EXPECT_EQ(Dump(parser.Root()), "c;");
}

}  // namespace

namespace {

// Names, values and attributes of a long document stay right to the last tag, whether the text
// reads to its end or stops at an error, and a subtree counts its own nodes only.
TEST(XmlParserTest, LongDocumentsKeepEveryTagAndAttribute) {
    for (const bool broken : {false, true}) {
        std::string text = "<?xml version=\"1.0\"?><Table>";
        constexpr int kRows = 20'000;
        for (int i = 0; i < kRows; ++i)
            text += "<Row ss:Index=\"" + std::to_string(i) + "\"><Data>v" + std::to_string(i) +
                    "</Data></Row>";
        // The broken tail opens a quote that never closes, so its Row is not added and Table stays
        // open. Both variants therefore hold the same nodes, and the checks below serve both.
        text += broken ? "<Row a=\"1><Data>x</Data></Row>" : "</Table>";
        XmlParser parser;
        EXPECT_EQ(parser.Parse(text), broken ? 2 : 0);
        ASSERT_EQ(parser.Root().ChildCount(), 2);
        auto it = parser.Root().begin();
        const auto& declaration = *(*it)->Payload();
        ASSERT_EQ(declaration.attributes.size(), 1u);
        EXPECT_EQ(declaration.attributes[0].value.Str(), "1.0");
        ++it;
        const auto& table = *it;
        ASSERT_EQ(table->ChildCount(), kRows);
        // Table itself plus a Row and a Data for each i: 1 + 2 * 20,000 = 40,001.
        EXPECT_EQ(table->NodeCount(), 1 + 2 * kRows);
        int i = 0;
        for (const auto& row : *table) {
            const auto& tag = *row->Payload();
            // Must stop the test on failure, as attributes[0] is read next.
            ASSERT_EQ(tag.attributes.size(), 1u) << i;
            EXPECT_EQ(tag.attributes[0].name.Str(), "ss:Index");
            ASSERT_EQ(tag.attributes[0].value.Str(), std::to_string(i));
            ASSERT_EQ(row->ChildCount(), 1);
            EXPECT_EQ((*row->begin())->Payload()->value.Str(), "v" + std::to_string(i));
            EXPECT_EQ(row->NodeCount(), 2);
            EXPECT_EQ(row->Parent(), table.get());
            ++i;
        }
        // The root, the declaration and Table are the 3, giving 40,003 in all.
        EXPECT_EQ(parser.Root().NodeCount(), 3 + 2 * kRows);
    }
}

}  // namespace
