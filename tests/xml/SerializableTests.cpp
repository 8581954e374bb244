/*
 * Tests the xmls object serializer: writing a tree of registered members, nested classes and
 * collections as indented XML, reading that text back into an already built object, how names are
 * matched on read, rejecting unusable text without changing anything, and how member types convert
 * their texts. Leaf, Middle and Root make a three-level tree, and Root registers its collection
 * first and members last so that the written order is shown to come from the kind of entry, not
 * from registration order. readXml needs an object whose constructor has already registered
 * everything it can fill.
 */
#include "Xml/Serializable.h"

#include <gtest/gtest.h>

using namespace xmls;

namespace {

// One string member whose default text is "3".
class Leaf : public Serializable {
public:
    Leaf()
    {
        setType("Leaf");
        registerMember("depth", m_depth, "3");
    }
    xString m_depth;
};

class Middle : public Serializable {
public:
    Middle()
    {
        setType("Middle");
        setVersion("2");
        // Registered before the member, written after it.
        registerClass("leaf", m_leaf);
        registerMember("label", m_label, "mid");
    }
    Leaf m_leaf;
    xString m_label;
};

// Root sets no type or version, so its root element carries the defaults Serializable and 1.
class Root : public Serializable {
public:
    Root()
    {
        registerCollection(m_items);
        registerClass("middle", m_middle);
        // The default name holds all five XML special characters and two bytes above 127, to test
        // escaping and byte passthrough.
        registerMember("name", m_name, "a<b & \"c\" 'd' \xc3\xa9");
        registerMember("count", m_count, "7");
    }
    // The collection's element name is given by its constructor argument.
    Collection<Leaf> m_items{"items"};
    Middle m_middle;
    xString m_name;
    xInt m_count;
};

} // namespace

TEST(Serializable, EmptyObjectIsTwoLines)
{
    Serializable empty;
    EXPECT_EQ(empty.writeXml(), "<SerializableClass Type=\"Serializable\" Version=\"1\">\n</SerializableClass>\n");
}

// Members before nested objects before collections, four spaces per level, member texts
// escaped and bytes above 127 kept.
TEST(Serializable, WritesTheTreeIndentedAndEscaped)
{
    Root root;
    // addNew adds an item and returns it; its depth is set to 9 so the item differs from the
    // default 3.
    root.m_items.addNew().m_depth.value("9");
    EXPECT_EQ(root.writeXml(),
              "<SerializableClass Type=\"Serializable\" Version=\"1\">\n"
              "    <Member Name=\"name\">a&lt;b &amp; &quot;c&quot; &apos;d&apos; \xc3\xa9</Member>\n"
              "    <Member Name=\"count\">7</Member>\n"
              "    <Class Name=\"middle\" Type=\"Middle\" Version=\"2\">\n"
              "        <Member Name=\"label\">mid</Member>\n"
              "        <Class Name=\"leaf\" Type=\"Leaf\" Version=\"1\">\n"
              "            <Member Name=\"depth\">3</Member>\n"
              "        </Class>\n"
              "    </Class>\n"
              "    <Collection Name=\"items\">\n"
              "        <Class Type=\"Leaf\" Version=\"1\">\n"
              "            <Member Name=\"depth\">9</Member>\n"
              "        </Class>\n"
              "    </Collection>\n"
              "</SerializableClass>\n");
}

TEST(Serializable, ReadsBackWhatItWrote)
{
    Root written;
    // Leading and trailing whitespace must survive the round trip.
    written.m_middle.m_leaf.m_depth.value("  spaces kept\t");
    written.m_items.addNew().m_depth.value("4");
    written.m_items.addNew().m_depth.value("5");
    // The target's values are changed first, so the checks show that the values came from the text
    // and not from the defaults.
    Root read;
    read.m_name.value("changed");
    read.m_middle.m_leaf.m_depth.value("0");
    ASSERT_TRUE(Serializable::readXml(written.writeXml(), read));
    EXPECT_EQ(read.m_name.value(), "a<b & \"c\" 'd' \xc3\xa9");
    EXPECT_EQ(read.m_count.value(), 7);
    EXPECT_EQ(read.m_middle.m_leaf.m_depth.value(), "  spaces kept\t");
    ASSERT_EQ(read.m_items.size(), 2u);
    // Checking the second item proves the collection keeps its order.
    EXPECT_EQ(read.m_items.item(1).m_depth.value(), "5");
    // Writing the read object again must give the same text.
    EXPECT_EQ(read.writeXml(), written.writeXml());
}

// The file's type and version win; names match exactly, every registered member of a name
// gets the value, unknown names are ignored, members the file leaves out keep their text, and
// an element without text (the writer's form of an empty text) empties its member without
// stopping the members after it.
TEST(Serializable, ReadingMatchesByExactName)
{
    // Two members share the name "x" and a third differs only in case, to test exact,
    // case-sensitive matching.
    class Twins : public Serializable {
    public:
        Twins()
        {
            registerMember("x", a, "1");
            registerMember("x", b, "2");
            registerMember("X", c, "3");
            registerMember("kept", d, "4");
            registerMember("emptied", e, "5");
            registerMember("after", f, "6");
        }
        xString a, b, c, d, e, f;
    } twins;
    // The text also holds an unknown name, a member without a Name attribute and a foreign
    // element; all of them must be skipped.
    ASSERT_TRUE(Serializable::readXml("<SerializableClass Type=\"Other\" Version=\"9\">"
                                      "<Member Name=\"x\">v</Member><Member Name=\"unknown\">u</Member>"
                                      "<Member Name=\"emptied\"></Member><Member>no name</Member>"
                                      "<Member Name=\"after\">7</Member><Other/></SerializableClass>",
                                      twins));
    EXPECT_EQ(twins.type(), "Other");
    EXPECT_EQ(twins.version(), "9");
    EXPECT_EQ(twins.a.value(), "v");
    EXPECT_EQ(twins.b.value(), "v");
    EXPECT_EQ(twins.c.value(), "3");
    EXPECT_EQ(twins.d.value(), "4");
    EXPECT_EQ(twins.e.value(), "");
    EXPECT_EQ(twins.f.value(), "7");
}

// The texts are empty, not XML, missing the closing root tag, with the wrong root element, and
// with the root element nested inside another. Each must return false and leave the written text
// identical.
TEST(Serializable, UnusableTextLeavesTheObjectUnchanged)
{
    for (const char* text : {"", "not xml", "<SerializableClass><Member Name=\"name\">x</Member>",
                             "<Other><Member Name=\"name\">x</Member></Other>", "<Other><SerializableClass/></Other>"}) {
        Root root;
        const std::string before = root.writeXml();
        EXPECT_FALSE(Serializable::readXml(text, root)) << text;
        EXPECT_EQ(root.writeXml(), before) << text;
    }
}

// Per the cases, xBool reads only "true" in any letter case as true, so "1", "yes" and " true" are
// false. xInt accepts leading spaces, a sign and a digit prefix, and gives 0 for non-numbers and
// for values beyond 32 bits.
TEST(Members, ReadTheirTextsAsValues)
{
    const struct {
        const char* text;
        bool flag;
        std::int32_t number;
    } cases[] = {
        {"true", true, 0},  {"True", true, 0},   {"TRUE", true, 0},   {"1", false, 1},
        {"yes", false, 0},  {"", false, 0},      {"12abc", false, 12}, {"  -7", false, -7},
        {"abc", false, 0},  {"+5", false, 5},    {"99999999999", false, 0}, {" true", false, 0},
    };
    for (const auto& c : cases) {
        xBool flag;
        flag.setText(c.text);
        xInt number;
        number.setText(c.text);
        EXPECT_EQ(flag.value(), c.flag) << '"' << c.text << '"';
        EXPECT_EQ(number.value(), c.number) << '"' << c.text << '"';
    }
    xInt negative;
    // Setting a value rewrites the member's text.
    negative.value(-1);
    EXPECT_EQ(negative.text(), "-1");
}
