/*
 * Checks that keys and texts come through the XML writers and the engine's own parser unchanged,
 * and that a text table which could not do so is refused with an error. Items go through
 * WriteTextTable or WriteLanguageSettings, then ParseXmlItems hands each one to Collect, and the
 * two lists are compared. The version file has a stricter rule of its own, tested separately.
 */
#include "tools/TextWriters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineUtils.h"

namespace {

// The parser passes the context through as an untyped pointer, so it must be the address of a
// vector of TXmlItem. Items are appended in the order in which they are parsed.
void Collect(void* context, const std::string& id, const std::string& text) {
  static_cast<std::vector<TXmlItem>*>(context)->push_back({id, text});
}

struct TFormat {
  const char* Root;
  const char* Item;
  std::string (*Write)(const std::vector<TXmlItem>&);
};

TEST(TextWritersTest, ItemsReadBackUnchanged) {
  // The long entries sit exactly on the limits, 8192 bytes of text and 512 of key; the refusal
  // cases below go one byte over each. "&amp;" typed as text must come back as typed and not as a
  // bare ampersand.
  const std::vector<TXmlItem> items = {
      {"Entities", "Fish & chips <b>bold</b> > &amp; as typed"},
      {"Quote\"Id'&<>", "He said \"no\" and 'yes'"},
      {"Lines", "First line.\nSecond line.\n\nAfter one empty line."},
      {"Utf8", "Grüße — 1 € to the lantern 🏮"},
      {"Empty", ""},
      {"LongestText", std::string(8192, 'a')},
      {std::string(512, 'k'), "longest key"},
  };
  for (const TFormat& format : {TFormat{"script", "text", WriteTextTable},
                                TFormat{"language", "setting", WriteLanguageSettings}}) {
    SCOPED_TRACE(format.Root);
    std::string file = format.Write(items);
    std::vector<TXmlItem> read;
    ASSERT_TRUE(ParseXmlItems(file, format.Root, format.Item, Collect, &read));
    // Must stop the test on a mismatch, since the loop below indexes both lists by the same i.
    ASSERT_EQ(read.size(), items.size());
    for (size_t i = 0; i < items.size(); ++i) {
      EXPECT_EQ(read[i].Id, items[i].Id);
      EXPECT_EQ(read[i].Text, items[i].Text);
    }
  }
}

TEST(TextWritersTest, WritesOneItemPerLine) {
  // A quote is escaped in the key, which stands inside quotes, but left alone in the text. A line
  // break in a text is written as it is, so item B covers two lines of the file.
  EXPECT_EQ(WriteTextTable({{"A\"1", "x \"y\" <z>"}, {"B", "one\ntwo"}}),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<script>\n"
            "  <text id=\"A&quot;1\">x \"y\" &lt;z&gt;</text>\n"
            "  <text id=\"B\">one\ntwo</text>\n"
            "</script>\n");
}

TEST(TextWritersTest, RefusesWhatWouldNotReadBack) {
  struct TCase {
    const char* Name;
    std::vector<TXmlItem> Items;
    // Counts from 0, while the message counts from 1: the empty key at index 1 is reported as
    // "item 2". For a duplicate it is the later of the two, so A at 0 and 2 gives 2.
    size_t Index;
    std::string Message;  // a part of the message
  };
  // The limits count bytes and not characters: 8190 letters plus the three bytes of the euro sign
  // make 8193, one too many, although that is just 8191 characters.
  const std::vector<TCase> cases = {
      {"empty key", {{"A", "x"}, {"", "x"}}, 1, "item 2 has an empty key"},
      {"duplicate key", {{"A", "x"}, {"B", "y"}, {"A", "z"}}, 2, "\"A\" is given twice"},
      {"blank key", {{" A", "x"}}, 0, "\" A\": the key would not read back unchanged"},
      {"leading blank", {{"A", "x"}, {"B", " x"}}, 1, "\"B\": the text would not"},
      {"trailing blank", {{"A", "x "}}, 0, "white space at the start or end"},
      {"trailing line feed", {{"A", "x\n"}}, 0, "white space at the start or end"},
      {"double space", {{"A", "a  b"}}, 0, "a double space"},
      {"space before a line break", {{"A", "a \nb"}}, 0, "a space beside a line break"},
      {"indented line", {{"A", "a\n b"}}, 0, "a space beside a line break"},
      {"tab", {{"A", "a\tb"}}, 0, "a tab"},
      {"control code", {{"A", "a\x01z"}}, 0, "a control code"},
      {"carriage return", {{"A", "a\r\nb"}}, 0, "a carriage return"},
      {"three line breaks", {{"A", "a\n\n\nb"}}, 0, "more than one empty line in a row"},
      {"malformed UTF-8", {{"A", "caf\xC3"}}, 0, "malformed UTF-8"},
      {"malformed UTF-8 key", {{"K\xFF", "x"}}, 0, "the key would not read back"},
      {"over-long text", {{"A", std::string(8190, 'a') + "€"}}, 0, "longer than 8192 bytes"},
      {"over-long key", {{std::string(513, 'k'), "x"}}, 0, "longer than 512 bytes"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    try {
      WriteTextTable(c.Items);
      ADD_FAILURE() << "accepted";
    } catch (const TXmlItemError& error) {
      EXPECT_EQ(error.Index, c.Index);
      EXPECT_NE(std::string(error.what()).find(c.Message), std::string::npos) << error.what();
    }
  }
}

TEST(TextWritersTest, VersionFileIsDigitPointTwoDigits) {
  struct TCase {
    const char* Text;
    bool Valid;
  };
  const TCase cases[] = {
      {"1.00", true},  {"0.99", true},  {"1.5", false},  {"10.05", false}, {"1.05\n", false},
      {"1,00", false}, {"a.bc", false}, {"1.0a", false}, {"", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    if (c.Valid) {
      // The text comes back as it was given, with no line feed added; one at the end of the input
      // is refused like any other extra character.
      EXPECT_EQ(WriteVersionFile(c.Text), c.Text);
    } else {
      EXPECT_THROW(WriteVersionFile(c.Text), std::invalid_argument);
    }
  }
}

}  // namespace
