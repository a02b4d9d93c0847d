// Attribute and value readers over a small parameter document.
#include <gtest/gtest.h>

#include <cmath>

#include "core/XmlReaders.h"

namespace {

// Parses one document in SetUp; every reader takes root, its top element, as the base for
// attributes and value paths.
class XmlReadersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT here ends SetUp with a fatal failure, and gtest then does not run the
        // test body.
        ASSERT_TRUE(xml.Parse(R"(<root
            name="box" bTrue="TRUE" bOne="1" int=" -42px" intBad="x1" intBig="99999999999"
            v1="3" v3="3,4,5" vEmpty="" vCommas=",,2" vUpper="1.5E1,2"
            list=" a | b ||c " color="255|128" colorGap="255||7" colorFull="1|2|3|4|5">
              <params>
                <spawn_radius value="12.5"/>
                <count value="7"/>
                <noValue/>
                <flag value="True"/>
                <percent value="25%"/>
                <plain value="50"/>
                <range value="2-5"/>
                <single value="7"/>
                <three value="1-2-3"/>
                <negLow value="-3-5"/>
                <negBoth value="-5--2"/>
                <negOne value="-4"/>
                <spaced value="5 - 3"/>
                <word value="abc"/>
              </params>
            </root>)"));
        root = xml.Root();
    }

    engXml xml;
    engXmlNode root;
};

TEST_F(XmlReadersTest, AttributeReaders)
{
    EXPECT_EQ(XmlAttrString(root, "name", "d"), "box");
    EXPECT_EQ(XmlAttrString(root, "missing", "d"), "d");
    // A default engXmlNode stands for a missing node and yields the fallback.
    EXPECT_EQ(XmlAttrString(engXmlNode(), "name", "d"), "d");

    EXPECT_TRUE(XmlAttrBool(root, "bTrue", false));
    // Only a text form of true counts: "1" reads as false even with a true fallback, so a present
    // attribute overrides the default.
    EXPECT_FALSE(XmlAttrBool(root, "bOne", true));
    EXPECT_TRUE(XmlAttrBool(root, "missing", true));

    // Leading spaces and trailing letters are allowed (" -42px" gives -42); a leading letter gives
    // the fallback, and a number too large for int stops at the int maximum.
    EXPECT_EQ(XmlAttrInt(root, "int", 0), -42);
    EXPECT_EQ(XmlAttrInt(root, "intBad", 9), 9);
    EXPECT_EQ(XmlAttrInt(root, "intBig", 0), 2147483647);
    EXPECT_EQ(XmlAttrInt(root, "missing", 5), 5);
    EXPECT_EQ(XmlAttrInt(engXmlNode(), "int", 5), 5);
}

TEST_F(XmlReadersTest, Vec2AndLists)
{
    const vec2<float> d(-1, -1);
    struct Case {
        const char* name;
        vec2<float> expected;
    };
    // One number fills both parts, a third is ignored, an empty value gives zeros rather than the
    // fallback, empty fields between commas are skipped, and an upper-case exponent is read.
    const Case cases[] = {
        {"v1", {3, 3}}, {"v3", {3, 4}}, {"vEmpty", {0, 0}}, {"vCommas", {2, 2}}, {"vUpper", {15, 2}}, {"missing", d},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XmlAttrVec2(root, c.name, d), c.expected) << c.name;

    // Items are trimmed and empty ones are dropped.
    EXPECT_EQ(XmlAttrList(root, "list", '|'), (std::vector<String>{"a", "b", "c"}));
    EXPECT_TRUE(XmlAttrList(root, "missing", '|').empty());

    const TBaseColor<int> dc(1, 2, 3, 4);
    // Channels fill from the front and later ones keep the fallback; an empty field is skipped, so
    // "255||7" puts 7 in the second channel.
    EXPECT_EQ(XmlAttrColor(root, "color", dc), TBaseColor<int>(255, 128, 3, 4));
    EXPECT_EQ(XmlAttrColor(root, "colorGap", dc), TBaseColor<int>(255, 7, 3, 4));
    EXPECT_EQ(XmlAttrColor(root, "colorFull", dc), TBaseColor<int>(1, 2, 3, 4));
    EXPECT_EQ(XmlAttrColor(root, "missing", dc), dc);
}

TEST_F(XmlReadersTest, ValueReaders)
{
    // Value readers take the value attribute of the child named by the path, and a backslash works
    // as a separator too.
    EXPECT_EQ(XmlValueString(root, "params/count", "d"), "7");
    EXPECT_EQ(XmlValueString(root, "params/noValue", "d"), "");
    EXPECT_EQ(XmlValueString(root, "params/missing", "d"), "d");
    EXPECT_EQ(XmlValueString(root, "params\\count", "d"), "7");

    EXPECT_TRUE(XmlValueBool(root, "params/flag", false));
    // A node without a value gives false, 0 or an empty string, not the fallback. Only a missing
    // node or, for numbers, an unreadable word gives the fallback.
    EXPECT_FALSE(XmlValueBool(root, "params/noValue", true));
    EXPECT_TRUE(XmlValueBool(root, "params/missing", true));

    EXPECT_EQ(XmlValueInt(root, "params/count", 1), 7);
    EXPECT_EQ(XmlValueInt(root, "params/noValue", 1), 0);
    EXPECT_EQ(XmlValueInt(root, "params/missing", 1), 1);
    EXPECT_EQ(XmlValueInt(root, "params/word", 1), 1);

    EXPECT_FLOAT_EQ(XmlValueFloat(root, "params/spawn_radius", 1), 12.5f);
    EXPECT_EQ(XmlValueFloat(root, "params/noValue", 1), 0.0f);
    EXPECT_EQ(XmlValueFloat(root, "params/missing", 1), 1.0f);
    EXPECT_EQ(XmlValueFloat(root, "params/word", 1), 1.0f);

    // Only a value ending in % is read, and it gives the number before the sign, 25, not a
    // fraction; plain 50 gives the fallback.
    EXPECT_EQ(XmlValuePercent(root, "params/percent", 1), 25.0f);
    EXPECT_EQ(XmlValuePercent(root, "params/plain", 1), 1.0f);
    EXPECT_EQ(XmlValuePercent(root, "params/missing", 1), 1.0f);
}

TEST_F(XmlReadersTest, Ranges)
{
    const vec2<float> d(-9, -9);
    struct Case {
        const char* path;
        vec2<float> expected;
    };
    // A leading minus belongs to the number, so "-3-5" splits after -3 and "-5--2" into -5 and -2.
    // Spaces around the dash are allowed and the written order is kept ("5 - 3" gives 5,3). Three
    // parts or no value give the fallback.
    const Case cases[] = {
        {"params/range", {2, 5}},    {"params/single", {7, 7}},   {"params/three", d},
        {"params/negLow", {-3, 5}},  {"params/negBoth", {-5, -2}}, {"params/negOne", {-4, -4}},
        {"params/spaced", {5, 3}},   {"params/noValue", d},       {"params/missing", d},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XmlValueRange(root, c.path, d), c.expected) << c.path;
}

}  // namespace
