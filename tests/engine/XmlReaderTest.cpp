/*
 * Feeds short XML strings to ParseXmlItems and compares the id and text pairs it reports, and its
 * result, with tables of expected values. CollectItem receives each item through the context
 * pointer and appends it to a list; Parse wraps that for the "script" and "text" names, and
 * InScript builds a complete file around one item's text. The result and the items are checked
 * separately because items found before an error have already been delivered. The tables fix the
 * behaviour of a simple forward scan, including where it differs from a full XML parser.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/EngineUtils.h"

namespace {

using TItems = std::vector<std::pair<std::string, std::string>>;

// The context must point to a TItems, since the cast cannot check it. Appending keeps the order of
// the calls and any repeated ids, so both show in a comparison.
void CollectItem(void* context, const std::string& id, const std::string& text) {
  static_cast<TItems*>(context)->emplace_back(id, text);
}

struct TParsed {
  bool Result;
  TItems Items;
};

// Result starts as false and is set when the parser returns; the items are filled in during the
// call, so they are kept even if it fails.
TParsed Parse(const std::string& xml) {
  TParsed parsed{false, {}};
  parsed.Result = ParseXmlItems(xml, "script", "text", CollectItem, &parsed.Items);
  return parsed;
}

// An item's text inside a complete file.
std::string InScript(const std::string& itemText) {
  // The text is inserted unescaped, so tags, entities and broken bytes in a case reach the parser
  // as written.
  return "<script><text id=\"a\">" + itemText + "</text></script>";
}

TEST(XmlReaderTest, EmptyTextOrNoCallbackIsDoneAtOnce) {
  TItems items;
  EXPECT_TRUE(ParseXmlItems("", "script", "text", CollectItem, &items));
  // The root is not closed here, which would give false if the text were read. True shows that a
  // missing callback ends the call before any parsing.
  EXPECT_TRUE(ParseXmlItems("<script><text id=\"a\">x</text>", "script", "text", nullptr, &items));
  EXPECT_TRUE(items.empty());
}

TEST(XmlReaderTest, ItemTexts) {
  struct Case {
    const char* name;
    std::string itemText;
    std::string result;
  };
  // Tabs are removed before spaces are joined: "a\tb \t c" loses both tabs, and the two spaces
  // left become one. CR LF, CR and LF each count as one line break, and no more than two breaks in
  // a row are kept. An entity is recognised by its first letter, or by two for "am" and "ap". The
  // literal "\xC3" is split from "e" because "e" is a hex digit and would be read as part of the
  // escape.
  const Case cases[] = {
      {"spaces collapse", "Hello   world", "Hello world"},
      {"trimmed", "  \n Hello \n  ", "Hello"},
      {"tabs vanish", "a\tb \t c", "ab c"},
      {"CR LF and indentation", "one\r\n    two\r\n\tthree", "one\ntwo\nthree"},
      {"lone CR and LF", "one\rtwo\nthree", "one\ntwo\nthree"},
      {"one empty line kept", "one\n\ntwo", "one\n\ntwo"},
      {"three blank lines", "one\r\n\r\n\r\n\r\ntwo", "one\n\ntwo"},
      {"blank lines holding spaces", "one\n  \n \n\ntwo", "one\n\ntwo"},
      {"standard entities", "&lt;&gt;&quot;&amp;&apos;", "<>\"&'"},
      {"entity names by first letter", "&lx;&gap;&q;&am;&ap;", "<>\"&'"},
      {"other entities dropped", "a&#65;b&#x42;c&nbsp;d&a;e&;f", "abcdef"},
      {"spaces around an entity stay", "a &amp; b", "a & b"},
      {"line break tag", "one<br/>two", "onetwo"},
      {"line break tag with a space", "one <br /> two", "one two"},
      {"bold text dropped", "one <b>bold</b> two", "one two"},
      {"self-closing inside bold", "one<b>x<br/>y</b>two", "onetwo"},
      {"comment inside", "one<!-- note -->two", "onetwo"},
      {"comment holding >", "one<!-- a > b -->two", "one b -->two"},
      {"malformed bytes skipped",
       "o\x80n\xC3"
       "e",
       "one"},
      {"multi-byte text", "\xE2\x82\xAC \xE4\xB8\x80", "\xE2\x82\xAC \xE4\xB8\x80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TParsed parsed = Parse(InScript(c.itemText));
    EXPECT_TRUE(parsed.Result);
    // The whole list is compared, so an item reported twice would fail too.
    EXPECT_EQ(parsed.Items, (TItems{{"a", c.result}}));
  }
}

// False means that the scan could not reach a proper end: something was left open, an entity had
// no semicolon, or markup was nested too deeply. Unknown elements holding plain text, items
// without an id and items outside the root are passed over and leave the result true.
TEST(XmlReaderTest, Files) {
  struct Case {
    const char* name;
    std::string xml;
    TItems items;
    bool result;
  };
  // In the commented-out case "X" is plain text in the root and its end tag closes the root, so
  // "b" stands outside and is skipped; the stray end tag after it is no error. An element nested
  // in a foreign one stops the scan, which is why "a" is not reported even when it follows later.
  const Case cases[] = {
      {"two items",
       "<script><text id=\"a\">A</text><text id=\"b\">B</text></script>",
       {{"a", "A"}, {"b", "B"}},
       true},
      {"declaration and comments first",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- texts -->\n<!-- more -->\n"
       "<script>\n  <text id=\"a\">A</text>\n</script>\n",
       {{"a", "A"}},
       true},
      {"comment between items",
       "<script><text id=\"a\">A</text><!-- note --><text id=\"b\">B</text></script>",
       {{"a", "A"}, {"b", "B"}},
       true},
      // The comment ends inside the commented-out start tag, so its end tag closes the root.
      {"commented-out item",
       "<script><text id=\"a\">A</text><!-- <text id=\"x\">X</text> --><text id=\"b\">B</text>"
       "</script>",
       {{"a", "A"}},
       true},
      {"comment ends at its first >",
       "<script><!-- a > <text id=\"x\">X</text> --></script>",
       {{"x", "X"}},
       true},
      {"apostrophes", "<script><text id='a'>A</text></script>", {{"a", "A"}}, true},
      {"id padded and spaced out",
       "<script><text  id = \" a \" >A</text></script>",
       {{"a", "A"}},
       true},
      {"id after another attribute",
       "<script><text lang=\"en\" id=\"a\">A</text></script>",
       {{"a", "A"}},
       true},
      // The scan ends at the id, so the quotes of the next attribute do not protect its ">".
      {"id before another attribute",
       "<script><text id=\"a\" title=\"1>2\">A</text></script>",
       {{"a", "2\">A"}},
       true},
      {"entity in the id", "<script><text id=\"a&amp;b\">A</text></script>", {{"a&b", "A"}}, true},
      {"self-closing item",
       "<script><text id=\"a\"/><text id=\"b\">B</text></script>",
       {{"b", "B"}},
       true},
      {"self-closing item without a space",
       "<script><text/><text id=\"b\">B</text></script>",
       {{"b", "B"}},
       true},
      {"empty id",
       "<script><text id=\"\">A</text><text id=\"b\">B</text></script>",
       {{"b", "B"}},
       true},
      {"blank id", "<script><text id=\"  \">A</text></script>", {}, true},
      {"no id", "<script><text>A</text><text name=\"a\">A</text></script>", {}, true},
      {"empty text", "<script><text id=\"a\"></text></script>", {{"a", ""}}, true},
      {"end-tag names are not compared", "<script><text id=\"a\">A</b></x>", {{"a", "A"}}, true},
      {"names are case-sensitive", "<Script><text id=\"a\">A</text></Script>", {}, false},
      {"item outside the root", "<text id=\"x\">X</text><script></script>", {}, true},
      {"foreign element between items",
       "<script><group>X</group><text id=\"a\">A</text></script>",
       {{"a", "A"}},
       true},
      {"items inside a foreign element",
       "<script><group><text id=\"x\">X</text></group><text id=\"a\">A</text></script>",
       {},
       false},
      {"self-closing root", "<script/><text id=\"x\">X</text>", {}, true},
      {"second root",
       "<script></script><script><text id=\"a\">A</text></script>",
       {{"a", "A"}},
       true},
      {"root not closed",
       "<script><text id=\"a\">A</text><text id=\"b\">B</text>",
       {{"a", "A"}, {"b", "B"}},
       false},
      {"item not closed", "<script><text id=\"a\">A</text><text id=\"b\">B", {{"a", "A"}}, false},
      {"foreign element not closed", "<script><text id=\"a\">A</text><group>", {{"a", "A"}}, false},
      // Only one level of markup inside an item can be followed.
      {"italic inside bold",
       "<script><text id=\"a\">A</text><text id=\"b\">x<b>y<i>z</i></b></text>"
       "<text id=\"c\">C</text></script>",
       {{"a", "A"}},
       false},
      // A root inside another element is foreign, and so is all it holds.
      {"wrapped root", "<file><script><text id=\"a\">A</text></script></file>", {}, false},
      {"ampersand without a semicolon", "<script><text id=\"a\">x & y</text></script>", {}, false},
      {"text outside elements",
       "stray <script>text<text id=\"a\">A</text>more</script>tail",
       {{"a", "A"}},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TParsed parsed = Parse(c.xml);
    EXPECT_EQ(parsed.Result, c.result);
    EXPECT_EQ(parsed.Items, c.items);
  }
}

// Other root and item names show that both come from the arguments. A text of a single punctuation
// mark arrives unchanged, and the indentation between the items is not reported.
TEST(XmlReaderTest, LanguageSettings) {
  TItems items;
  const std::string xml =
      "<language>\n  <setting id=\"DecimalSymbol\">,</setting>\n"
      "  <setting id=\"DigitGroupingSymbol\">.</setting>\n</language>";
  EXPECT_TRUE(ParseXmlItems(xml, "language", "setting", CollectItem, &items));
  EXPECT_EQ(items, (TItems{{"DecimalSymbol", ","}, {"DigitGroupingSymbol", "."}}));
}

TEST(XmlReaderTest, LongTextsAreCutAtAWholeCharacter) {
  // Three bytes in UTF-8, so it can straddle the limit of 8192 bytes.
  const std::string euro = "\xE2\x82\xAC";
  struct Case {
    const char* name;
    std::string text;
    std::string result;
  };
  // 8190 letters and one such character would need 8193 bytes, so the character is dropped whole
  // and 8190 bytes remain. With 8189 letters the first one ends exactly at 8192 and is kept, while
  // the second is dropped.
  const Case cases[] = {
      {"exactly full", std::string(8192, 'a'), std::string(8192, 'a')},
      {"one byte over", std::string(8193, 'a'), std::string(8192, 'a')},
      {"character across the end", std::string(8190, 'a') + euro + euro, std::string(8190, 'a')},
      {"character at the end", std::string(8189, 'a') + euro + euro, std::string(8189, 'a') + euro},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TParsed parsed = Parse(InScript(c.text));
    // A text that was cut is no error, and the rest of the file is still read to its end.
    EXPECT_TRUE(parsed.Result);
    // Stops the test here if no item came, as the next line would read past the end of an empty
    // list.
    ASSERT_EQ(parsed.Items.size(), 1u);
    EXPECT_EQ(parsed.Items[0].second, c.result);
  }
}

// An id is limited to 512 bytes. A longer one is shortened and its item still delivered, so 600
// letters arrive as the first 512.
TEST(XmlReaderTest, LongIdsAreCut) {
  const TParsed parsed =
      Parse("<script><text id=\"" + std::string(600, 'i') + "\">A</text></script>");
  EXPECT_TRUE(parsed.Result);
  EXPECT_EQ(parsed.Items, (TItems{{std::string(512, 'i'), "A"}}));
}

}  // namespace
