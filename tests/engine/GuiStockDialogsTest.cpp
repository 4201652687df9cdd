// The stock dialogs with a test title's look over a form, on the recording device: the answers
// of the message, the query and the text entry through each of their ways, text entry while
// other dialogs come and go, and the chooser's grid, pages and chosen item.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/EngineUtils.h"
#include "engine/platform/EngineWindow.h"
#include "tests/support/GuiFixture.h"
#include "tests/support/GuiStockTitle.h"

using namespace testing_support;

namespace {

// Drives four stock dialogs by clicks, shortcuts and typed characters, and checks what they
// answer. Open shows a dialog with one answer method for each kind of value; these write into the
// fixture's answers, which the tests compare after the frames that carry the click or key. An
// answer starts the closing, so a further Frame is usually run before a test expects the dialog
// off the stack. Answers pile up over several Opens in one test unless it sets answers to {}. The
// chooser tests also work out the grid and panel from the item size.
struct TAnswers {
  int32_t Accepts = 0;
  std::vector<int32_t> Integers;
  std::vector<std::string> Texts;
  std::vector<void*> Datas;
};

// The dialogs are registered once per test and reused by each Open, so state such as the chooser's
// Page and Count carries over from one opening to the next.
class GuiStockDialogs : public GuiTest {
 protected:
  TStockMessage* message = nullptr;
  TStockQuery* query = nullptr;
  TStockInputLine* input = nullptr;
  TStockChooser* chooser = nullptr;
  TAnswers answers;

  void SetUp() override {
    GuiTest::SetUp();
    WriteLatinFont();
    WriteLatinFont("F2FontGame");
    StartGui();
    AddTestForm("Form");
    message = AddStockDialog<TStockMessage>("Message");
    query = AddStockDialog<TStockQuery>("Query");
    input = AddStockDialog<TStockInputLine>("InputLine");
    chooser = AddStockDialog<TStockChooser>("Choose");
    ShowForm("Form");
    Frame();
  }

  // Opens the dialog with answer methods that write into answers, and lets it fade in.
  void Open(const std::string& name, const std::string& first = "Question?",
            const std::string& second = "", TGuiValue firstValue = 0, TGuiValue secondValue = 0) {
    ShowDialogEx(
        name, first, second, firstValue, secondValue, [this] { answers.Accepts++; },
        [this](int32_t v) { answers.Integers.push_back(v); },
        [this](const std::string& t) { answers.Texts.push_back(t); },
        [this](void* d) { answers.Datas.push_back(d); });
    Frame();
    Frame();
  }
  // A click on the control: pressed in one frame, released in the next.
  void ClickOn(const TGuiControl* control, const std::set<host::TKey>& keysOnRelease = {}) {
    // X and Y are relative to Origin, so the pointer needs their sum. The control is read only
    // here, before any frame, because the click may close the dialog and remove it.
    MoveTo({control->X + control->Origin.X, control->Y + control->Origin.Y});
    Press();
    Frame();
    Release();
    // Keys given here go down in the release frame, which is how a click and a shortcut meet in
    // one frame.
    Frame(0.016f, keysOnRelease);
  }
  // Holds the key for one frame and lets it go in the next. Keys given to Frame work the dialog's
  // shortcuts; Key below sends a window message instead, which edits the text.
  void Tap(host::TKey key) {
    Frame(0.016f, {key});
    Frame();
  }
  void Type(const std::string& ascii) {
    for (char c : ascii) WindowProcedure({host::msgChar, static_cast<unsigned char>(c), 1, 0});
  }
  void Key(host::TKey key) { WindowProcedure({host::msgKeyDown, key, 0, 0}); }
  // Also true while the dialog fades out, because it keeps its level until the fade ends.
  bool OnStack(const TGuiDialog* dialog) {
    for (int32_t level = 1; level <= DialogLevelCount; ++level)
      if (GetDialogLevel(level) == dialog) return true;
    return false;
  }
  TGuiControl* Named(TGuiForm* form, const std::string& name) {
    // EXPECT records a missing control but goes on, since gtest's fatal ASSERT needs a function
    // that returns void; null is then returned.
    TGuiControl* control = form->FindControl(name);
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
};

TEST_F(GuiStockDialogs, MessageAndQueryAnswerThroughEachWay) {
  enum TWay { byClickOnFirst, byClickOnSecond, byEscape, byEnter };
  struct TCase {
    const char* Dialog;
    TWay Way;
    int32_t Accepts;
  };
  const TCase cases[] = {
      {"Message", byClickOnFirst, 1}, {"Message", byEscape, 1}, {"Message", byEnter, 1},
      {"Query", byClickOnFirst, 1},   {"Query", byEnter, 1},    {"Query", byClickOnSecond, 0},
      {"Query", byEscape, 0},
  };
  for (const TCase& c : cases) {
    // The way is printed as its number: "Query 2" is Escape, "Query 3" is Enter.
    SCOPED_TRACE(std::string(c.Dialog) + " " + std::to_string(c.Way));
    answers = {};
    Open(c.Dialog);
    TGuiDialog* dialog = FindGuiDialog(c.Dialog);
    ASSERT_TRUE(dialog->AcceptsInput);
    // The buttons are the last controls made: the affirmative one, then the declining one.
    auto* last = static_cast<TGuiControl*>(dialog->Controls->GetLast());
    // A message has one button, which is both first and last; a query's affirmative one stands
    // just before the last. Making a std::string compares the text instead of two pointers.
    auto* first =
        c.Dialog == std::string("Query") ? static_cast<TGuiControl*>(last->GetPrev()) : last;
    switch (c.Way) {
      case byClickOnFirst:
        ClickOn(first);
        break;
      case byClickOnSecond:
        ClickOn(last);
        break;
      case byEscape:
        Tap(host::keyEscape);
        break;
      case byEnter:
        Tap(host::keyReturn);
        break;
    }
    EXPECT_EQ(answers.Accepts, c.Accepts);
    Frame();
    EXPECT_FALSE(OnStack(dialog));
    EXPECT_FALSE(dialog->Shown);
  }
  // Without answer methods a message still closes.
  ShowDialog("Message", "Note", "", 0, 0);
  Frame();
  Frame();
  Tap(host::keyReturn);
  Frame();
  EXPECT_FALSE(OnStack(message));
}

TEST_F(GuiStockDialogs, QueryAnswersOnceWhenAClickAndItsShortcutShareAFrame) {
  Open("Query");
  ClickOn(query->FindControl("Yes"), {host::keyReturn});
  EXPECT_EQ(answers.Accepts, 1);
  Frame();
  // Called again while it closes, the dialog answers no more.
  Open("Query");
  // The returned control is dropped: the call is made for its effect on the Click after it. The
  // second round finds the dialog closing, so the total is 2, one from each Open.
  query->FindControl("Yes");
  query->Click();
  query->FindControl("Yes");
  query->Click();
  EXPECT_EQ(answers.Accepts, 2);
  Frame();
  EXPECT_FALSE(OnStack(query));
}

TEST_F(GuiStockDialogs, TextEntryAnswersItsTextOrNothing) {
  struct TCase {
    const char* Name;
    std::string Initial;
    // Passed as the second value; the first one, 6 in every row, is the maximum length.
    TGuiValue Flags;
    std::string Typed;
    host::TKey Key;  // Enter for "OK", Esc for "Cancel"
    std::vector<std::string> Texts;
  };
  // TrimmedAndCut: the blank in " Bo" counts, so three of the typed characters fit, giving " Bob
  // C", and the ends are trimmed to "Bob C". Filtered: the nine typed characters cut at six would
  // be " A..b ", so the repeated dot and blank have to be refused while typing for the c to get
  // in.
  const TCase cases[] = {
      {"Typed", "", 0, "Ann", host::keyReturn, {"Ann"}},
      {"TrimmedAndCut", " Bo", 0, "b Carl ", host::keyReturn, {"Bob C"}},
      {"EmptyWithoutRequirement", "", 0, "", host::keyReturn, {""}},
      {"Filtered", "", TStockInputLine::Filtered, " A..b  c ", host::keyReturn, {"A.b c"}},
      {"Cancelled", "Dee", 0, "x", host::keyEscape, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    answers = {};
    Open("InputLine", "Name?", c.Initial, 6, c.Flags);
    ASSERT_TRUE(IsTextInputActive());
    Type(c.Typed);
    Tap(c.Key);
    EXPECT_EQ(answers.Accepts, c.Texts.empty() ? 0 : 1);
    EXPECT_EQ(answers.Texts, c.Texts);
    Frame();
    EXPECT_FALSE(OnStack(input));
    EXPECT_FALSE(IsTextInputActive());
    EXPECT_EQ(GetTextCursor(), 0);
  }
}

TEST_F(GuiStockDialogs, RequiredTextKeepsOkDisabledWhileBlank) {
  Open("InputLine", "Name?", "  ", 10, TGuiDialogInputLine::TextRequired);
  TGuiControl* ok = Named(input, "OK");
  EXPECT_TRUE(input->TextEmpty);
  EXPECT_FALSE(ok->Enabled);
  Tap(host::keyReturn);
  EXPECT_EQ(answers.Accepts, 0);
  Type("x");
  Frame();
  EXPECT_TRUE(ok->Enabled);
  Key(host::keyBackspace);
  Frame();
  EXPECT_FALSE(ok->Enabled);

  // Emptied and confirmed in one frame: the text that was just emptied is not accepted.
  Type("y");
  Frame();
  ASSERT_TRUE(ok->Enabled);
  Key(host::keyBackspace);
  // OK is still enabled from the last frame when Enter arrives, so the dialog has to look at the
  // text again before it answers.
  Frame(0.016f, {host::keyReturn});
  Frame();
  EXPECT_EQ(answers.Accepts, 0);
  ASSERT_TRUE(OnStack(input));
  EXPECT_FALSE(ok->Enabled);
  Type("z");
  Frame();
  Tap(host::keyReturn);
  // The field held two blanks and the z; the blanks are trimmed off, and no earlier answer is in
  // the list.
  EXPECT_EQ(answers.Texts, std::vector<std::string>{"z"});
}

TEST_F(GuiStockDialogs, TypingReachesTheEntryOnlyWhileItHasInput) {
  Open("InputLine", "Name?", "", 10, 0);
  Type("A");
  // A message over it takes the input: what is typed now is not for the field.
  Open("Message", "Careful");
  EXPECT_EQ(GetInputForm(), message);
  EXPECT_FALSE(IsTextInputActive());
  EXPECT_FALSE(window.TextInput);
  Type("B");
  EXPECT_EQ(GetInputText(), "A");
  Tap(host::keyReturn);
  // Frees the message's level, after which the entry below gets its input back with "A" kept.
  Frame();
  EXPECT_EQ(GetInputForm(), input);
  EXPECT_TRUE(IsTextInputActive());
  Type("C");
  EXPECT_EQ(GetInputText(), "AC");
  // Closed without "OK" or "Cancel": the editor is emptied and stops taking characters.
  CloseAllDialogs();
  // Checked before any frame: CloseAllDialogs itself has to release the editor.
  EXPECT_FALSE(IsTextInputActive());
  EXPECT_FALSE(window.TextInput);
  EXPECT_EQ(GetInputText(), "");
  Frame();
  EXPECT_EQ(GetInputForm(), FindGuiForm("Form"));
}

// ---------------------------------------------------------------------------------------------

TEST_F(GuiStockDialogs, ChooserGridFollowsItemsAndSizes) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct TCase {
    const char* Name;
    int32_t Count;
    float Width, Height;
    int32_t FixedColumns, FixedRows;
    int32_t Columns, Rows, Pages;
    // For finite sizes the width is columns, gaps and 30, at least 150, and the height is rows,
    // gaps and 70. ScreenOfSquares: 16 * 90 + 15 * 5 + 30 = 1545 and 8 * 90 + 7 * 10 + 70 = 860.
    // WideItemsByColumns fills columns first and swaps the gaps: 3 * 200 + 2 * 10 + 30 = 650 and
    // 12 * 60 + 11 * 5 + 70 = 845.
    float PanelWidth, PanelHeight;
  };
  const TCase cases[] = {
      {"NoItems", 0, 90, 90, 0, 0, 1, 1, 1, 150, 160},
      {"FewSquares", 5, 90, 90, 0, 0, 5, 1, 1, 500, 160},
      {"ScreenOfSquares", 200, 90, 90, 0, 0, 16, 8, 2, 1545, 860},
      {"WideItemsByColumns", 30, 200, 60, 0, 0, 3, 12, 1, 650, 845},
      {"FixedGrid", 10, 90, 90, 3, 2, 3, 2, 2, 310, 260},
      {"ZeroSize", 3, 0, 0, 0, 0, 3, 1, 1, 150, 70},
      {"NegativeSize", 3, -10, -10, 0, 0, 3, 1, 1, 150, 60},
      {"LargerThanTheScreen", 3, 5000, 5000, 0, 0, 1, 1, 3, 5030, 5070},
      {"NotANumber", 3, nan, nan, 0, 0, 1, 1, 3, 300, nan},
      {"Infinite", 3, inf, -inf, 0, 0, 1, 3, 1, inf, inf},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    chooser->Count = c.Count;
    chooser->Width = c.Width;
    chooser->Height = c.Height;
    chooser->FixedColumns = c.FixedColumns;
    chooser->FixedRows = c.FixedRows;
    chooser->Page = 1;
    Open("Choose");
    EXPECT_EQ(chooser->Columns, c.Columns);
    EXPECT_EQ(chooser->Rows, c.Rows);
    EXPECT_EQ(chooser->PageCount, c.Pages);
    EXPECT_EQ(chooser->PerPage, c.Columns * c.Rows);
    int32_t buttons = 0;
    for (TItem* item = chooser->Controls->GetFirst(); item; item = item->GetNext())
      if (static_cast<TGuiControl*>(item)->Group == "Item") buttons++;
    // A page is built in full even when items run short: WideItemsByColumns makes 36 buttons for
    // 30 items.
    EXPECT_EQ(buttons, c.Columns * c.Rows);
    EXPECT_EQ(chooser->FindControl("Page") != nullptr, c.Pages > 1);
    const auto* plate = static_cast<TGuiControl*>(chooser->Controls->GetItem(2));
    // NaN is not equal to itself, so EXPECT_EQ could not confirm it; the width of that row is not
    // compared.
    if (std::isnan(c.PanelHeight)) {
      EXPECT_TRUE(std::isnan(plate->Height));
    } else {
      EXPECT_EQ(plate->Width, c.PanelWidth);
      EXPECT_EQ(plate->Height, c.PanelHeight);
    }
    // No items: one hidden button.
    if (c.Count == 0) {
      EXPECT_FALSE(chooser->FirstItem->Visible);
    }
    Tap(host::keyEscape);
    Frame();
    EXPECT_FALSE(OnStack(chooser));
    EXPECT_EQ(answers.Accepts, 0);
  }
}

TEST_F(GuiStockDialogs, ChooserLaysItsButtonsOutInRowsOrColumns) {
  chooser->Count = 4;
  chooser->FixedColumns = 2;
  chooser->FixedRows = 2;
  for (bool byRows : {true, false}) {
    SCOPED_TRACE(byRows);
    // The 90 by 100 items, taller than wide, go row by row; the 120 by 80 ones go column by
    // column.
    chooser->Width = byRows ? 90.0f : 120.0f;
    chooser->Height = byRows ? 100.0f : 80.0f;
    Open("Choose");
    EXPECT_EQ(chooser->ByRows, byRows);
    const float w = chooser->Width, h = chooser->Height;
    const float columnGap = byRows ? 5 : 10, rowGap = byRows ? 10 : 5;
    const float panelW = std::max(150.0f, 2 * w + columnGap + 30);
    const float panelH = 2 * h + rowGap + 70;
    // Positions are centres, measured from the panel's centre. By rows the panel is 215 by 280, so
    // left is -107.5 + 15 + 45 = -47.5 and top is -140 + 15 + 50 = -75.
    const float left = -panelW / 2 + 15 + w / 2, top = -panelH / 2 + 15 + h / 2;
    std::vector<TPoint> at;
    std::vector<int32_t> values;
    for (TGuiControl* b = chooser->FirstItem; b; b = static_cast<TGuiControl*>(b->GetNext())) {
      at.push_back({b->X, b->Y});
      values.push_back(b->Value);
    }
    const std::vector<TPoint> expected = byRows ? std::vector<TPoint>{{left, top},
                                                                      {left + w + 5, top},
                                                                      {left, top + h + 10},
                                                                      {left + w + 5, top + h + 10}}
                                                : std::vector<TPoint>{{left, top},
                                                                      {left, top + h + 5},
                                                                      {left + w + 10, top},
                                                                      {left + w + 10, top + h + 5}};
    EXPECT_EQ(at, expected);
    EXPECT_EQ(values, (std::vector<int32_t>{1, 2, 3, 4}));
    // The cancel button sits in the bottom-right corner inside the margin.
    TGuiControl* cancel = Named(chooser, "Cancel");
    EXPECT_EQ(cancel->X, panelW / 2 - 15 - 60);
    EXPECT_EQ(cancel->Y, panelH / 2 - 15 - 15);
    EXPECT_EQ(chooser->Shortcuts[0], cancel);
    Tap(host::keyEscape);
    Frame();
  }
}

TEST_F(GuiStockDialogs, ChooserPagesAndAnswersTheChosenItem) {
  chooser->Count = 200;
  Open("Choose");
  auto visible = [&] {
    std::vector<int32_t> values;
    for (TGuiControl* b = chooser->FirstItem; b; b = static_cast<TGuiControl*>(b->GetNext()))
      if (b->Visible) values.push_back(b->Value);
    return values;
  };
  auto* page = dynamic_cast<TGuiControlLabelSuffix*>(chooser->FindControl("Page"));
  ASSERT_NE(page, nullptr);
  TGuiControl* previous = Named(chooser, "PrevPage");
  TGuiControl* next = Named(chooser, "NextPage");
  EXPECT_EQ(chooser->Page, 1);
  EXPECT_EQ(page->Caption + page->Suffix, "Page 1");
  EXPECT_EQ(page->TextFlags, 1);
  EXPECT_FALSE(previous->Enabled);
  EXPECT_TRUE(next->Enabled);
  EXPECT_EQ(visible().size(), 128u);
  EXPECT_EQ(chooser->FirstItem->Caption, "Item 1");
  EXPECT_EQ(chooser->FirstItem->Segment, 1);

  ClickOn(next);
  EXPECT_EQ(chooser->Page, 2);
  EXPECT_EQ(page->Suffix, " 2");
  EXPECT_TRUE(previous->Enabled);
  EXPECT_FALSE(next->Enabled);
  const std::vector<int32_t> second = visible();
  ASSERT_EQ(second.size(), 72u);
  EXPECT_EQ(second.front(), 129);
  EXPECT_EQ(second.back(), 200);
  auto* last = static_cast<TGuiControl*>(chooser->Controls->GetLast());
  // This button showed item 128 on page 1; unused now, it must be hidden and hold no value or data
  // from there.
  EXPECT_FALSE(last->Visible);
  EXPECT_EQ(last->Value, 0);
  EXPECT_EQ(last->Data, nullptr);
  // A page past either end shows the last or the first page, never an empty one.
  chooser->ShowPage(3, false);
  EXPECT_EQ(chooser->Page, 2);
  EXPECT_EQ(visible().size(), 72u);
  chooser->ShowPage(-5, false);
  EXPECT_EQ(chooser->Page, 1);
  EXPECT_EQ(visible().size(), 128u);
  chooser->ShowPage(2, false);
  ClickOn(previous);
  EXPECT_EQ(chooser->Page, 1);
  EXPECT_EQ(visible().size(), 128u);
  ClickOn(next);

  // The chosen item answers its value, caption and data, and the dialog closes.
  auto* chosen = static_cast<TGuiControl*>(chooser->FirstItem->GetNext());
  ClickOn(chosen);
  EXPECT_EQ(answers.Accepts, 1);
  EXPECT_EQ(answers.Integers, std::vector<int32_t>{130});
  EXPECT_EQ(answers.Texts, std::vector<std::string>{"Item 130"});
  ASSERT_EQ(answers.Datas.size(), 1u);
  EXPECT_EQ(answers.Datas[0], &chooser->Payload[129]);
  Frame();
  EXPECT_FALSE(OnStack(chooser));
  // Closing drops the buttons, so chosen must not be used from here on.
  EXPECT_EQ(chooser->Items, nullptr);

  // Reopened, it shows the page last shown, clamped to the new page count.
  Open("Choose");
  EXPECT_EQ(chooser->Page, 2);
  Tap(host::keyEscape);
  Frame();
  chooser->Count = 10;
  Open("Choose");
  // Page 2 was remembered, but ten items fit on one page, which also leaves out the page controls.
  EXPECT_EQ(chooser->Page, 1);
  EXPECT_EQ(chooser->FindControl("Page"), nullptr);
  EXPECT_EQ(answers.Accepts, 1);
}

TEST_F(GuiStockDialogs, ChooserAnswersInFullWhenItsAcceptClosesEveryDialog) {
  chooser->Count = 3;
  // The accept method takes every dialog off the screen, the chooser's buttons with it.
  ShowDialogEx(
      "Choose", "", "", 0, 0, [] { CloseAllDialogs(); },
      [this](int32_t v) { answers.Integers.push_back(v); },
      [this](const std::string& t) { answers.Texts.push_back(t); },
      [this](void* d) { answers.Datas.push_back(d); });
  Frame();
  Frame();
  ClickOn(static_cast<TGuiControl*>(chooser->FirstItem->GetNext()));
  EXPECT_FALSE(OnStack(chooser));
  // The accept method has removed the button by the end of the click, so its value, caption and
  // data have to be read before that method is called.
  EXPECT_EQ(answers.Integers, std::vector<int32_t>{2});
  EXPECT_EQ(answers.Texts, std::vector<std::string>{"Item 2"});
  EXPECT_EQ(answers.Datas, std::vector<void*>{&chooser->Payload[1]});
}

}  // namespace
