#include "tools/DemoAssetCheck.h"

#include "engine/EngineUtils.h"
#include "host/HostSystem.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace fs = std::filesystem;

namespace {

// Literals that look like text keys but are not looked up: the registered names of the
// title's dialogs, which share the first word of the keys they show.
constexpr std::array<const char*, 3> NotTextKeys = {"MessageCustom", "QueryCustom",
                                                    "InputLineCustom"};

// Resource names the code builds from a prefix, and how the check finds the names it builds:
// the title's framed dialogs take the border picture named after their panel's size, so each
// call with a literal size asks for one texture.
struct TNameBuilder {
  const char* Prefix;
  const char* Call;  // its second and third arguments are the width and the height
};
constexpr std::array<TNameBuilder, 1> NameBuilders = {{{"G2Border", "AddFramedPanel"}}};

// The glyph texture that every text of a font needs: printable ASCII.
constexpr const char* BasicGlyphRange = "00sdl";

// The words in the name of a call or a constant that tell what a name given to it is.
struct TKindWord {
  const char* Word;
  TAssetKind Kind;
};
constexpr TKindWord KindWords[] = {
    {"Sound", assetSound},       {"Sample", assetSound},    {"Music", assetSound},
    {"Jingle", assetSound},      {"Effect", assetEffect},   {"Performer", assetEffect},
    {"Emitt", assetEffect},      {"Texture", assetTexture}, {"Picture", assetTexture},
    {"Square", assetTexture},    {"Ballon", assetTexture},  {"Font", assetFont},
    {"Scenario", assetScenario},
};

// The first words of text keys.
constexpr const char* KeyWords[] = {"Button", "Hint", "Label", "Message", "Query", "Text", "Input"};

// A call that takes a text key: which argument, and the table it is looked up in (-1 any
// table, FromFirstArgument the table named by the call's first argument).
struct TKeyCall {
  std::string Name;
  size_t Argument = 0;
  int Table = -1;
};
constexpr int FromFirstArgument = -2;
using TKeyCalls = std::vector<TKeyCall>;

// The text lookups. A function of the same file that hands one of its parameters on to a
// lookup as the key takes a key there too ("Label(key)" in front of GetScriptText), and so on.
TKeyCalls LookupCalls() {
  return {{"GetText", 0, -1},
          {"TextExists", 0, -1},
          {"SetCaptionKey", 0, -1},
          {"SetHintKey", 0, -1},
          {"GetScriptText", 1, FromFirstArgument}};
}

// Words that open a block with a parenthesis but are not functions.
constexpr const char* BlockWords[] = {"if", "for", "while", "switch", "catch"};

bool IsUpper(char c) {
  return c >= 'A' && c <= 'Z';
}
bool IsLetter(char c) {
  return IsUpper(c) || (c >= 'a' && c <= 'z');
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsWordChar(char c) {
  return IsLetter(c) || IsDigit(c) || c == '_';
}
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsWord(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), IsWordChar);
}

// "G2Mask", "G8Reveal", "J9OnAlertFull": a capital, a digit, a letter.
bool IsResourceName(std::string_view text) {
  return text.size() >= 3 && IsUpper(text[0]) && IsDigit(text[1]) && IsLetter(text[2]) &&
         IsWord(text);
}

// "ButtonOK", "HintCamp1", "LabelCost": a key word followed by a capital or a digit.
bool IsKeyName(std::string_view text) {
  if (!IsWord(text)) return false;
  return std::any_of(std::begin(KeyWords), std::end(KeyWords), [&](std::string_view word) {
    return text.size() > word.size() && text.starts_with(word) &&
           (IsUpper(text[word.size()]) || IsDigit(text[word.size()]));
  });
}

std::string_view TrimSpace(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

struct TLiteral {
  size_t Begin = 0;  // the opening quote
  size_t End = 0;    // after the closing quote
  int Line = 0;
  std::string Text;
};

// The source with comments and the insides of literals blanked out (line ends kept), so the
// code around a literal can be read without being fooled by them, and the string literals.
struct TMaskedSource {
  std::string Code;
  std::vector<TLiteral> Literals;
};

TMaskedSource MaskSource(const std::string& source) {
  TMaskedSource masked;
  std::string& code = masked.Code;
  code = source;
  int line = 1;
  auto blank = [&](size_t from, size_t to) {
    for (size_t i = from; i < to && i < code.size(); ++i)
      if (code[i] != '\n') code[i] = ' ';
  };
  auto countLines = [&](size_t from, size_t to) {
    line += static_cast<int>(std::count(source.begin() + static_cast<std::ptrdiff_t>(from),
                                        source.begin() + static_cast<std::ptrdiff_t>(to), '\n'));
  };
  size_t i = 0;
  while (i < source.size()) {
    char c = source[i];
    if (c == '\n') {
      ++line;
      ++i;
    } else if (source.compare(i, 2, "//") == 0) {
      size_t end = source.find('\n', i);
      if (end == std::string::npos) end = source.size();
      blank(i, end);
      i = end;
    } else if (source.compare(i, 2, "/*") == 0) {
      size_t end = source.find("*/", i + 2);
      end = end == std::string::npos ? source.size() : end + 2;
      blank(i, end);
      countLines(i, end);
      i = end;
    } else if (c == 'R' && source.compare(i + 1, 1, "\"") == 0 &&
               (i == 0 || !IsWordChar(source[i - 1]))) {
      // A raw string: R"delimiter( ... )delimiter".
      size_t open = source.find('(', i + 2);
      if (open == std::string::npos) break;
      std::string closing = ")" + source.substr(i + 2, open - i - 2) + "\"";
      size_t end = source.find(closing, open);
      end = end == std::string::npos ? source.size() : end + closing.size();
      blank(i + 1, end);
      countLines(i, end);
      i = end;
    } else if (c == '"' || c == '\'') {
      size_t j = i + 1;
      std::string text;
      while (j < source.size() && source[j] != c && source[j] != '\n') {
        if (source[j] == '\\' && j + 1 < source.size()) text += source[j++];
        text += source[j++];
      }
      size_t end = std::min(j + 1, source.size());
      if (c == '"') masked.Literals.push_back({i, end, line, std::move(text)});
      blank(i + 1, j);
      i = end;
    } else {
      ++i;
    }
  }
  return masked;
}

// The word that ends just before position end (after blanks), or empty.
std::string_view WordBefore(std::string_view code, size_t end) {
  while (end > 0 && IsSpace(code[end - 1])) --end;
  size_t begin = end;
  while (begin > 0 && IsWordChar(code[begin - 1])) --begin;
  return code.substr(begin, end - begin);
}

// The innermost bracket that is still open at the end of the text, or npos.
size_t OpenBracket(std::string_view text, size_t end) {
  int depth = 0;
  for (size_t i = end; i-- > 0;) {
    char c = text[i];
    if (c == ')' || c == ']' || c == '}') {
      ++depth;
    } else if (c == '(' || c == '[' || c == '{') {
      if (depth == 0) return i;
      --depth;
    }
  }
  return std::string_view::npos;
}

TAssetKind KindOfWord(std::string_view word) {
  for (const TKindWord& kind : KindWords)
    if (word.find(kind.Word) != std::string_view::npos) return kind.Kind;
  return assetResource;
}

// The constant or variable that the statement assigns to, or empty: the last "name =" or
// "name[...] =" before the literal.
std::string_view AssignedWord(std::string_view context) {
  for (size_t i = context.size(); i-- > 0;) {
    if (context[i] != '=') continue;
    char before = i > 0 ? context[i - 1] : ' ';
    char after = i + 1 < context.size() ? context[i + 1] : ' ';
    if (after == '=' || before == '=' || before == '!' || before == '<' || before == '>') continue;
    size_t end = i;
    while (end > 0 && IsSpace(context[end - 1])) --end;
    if (end > 0 && context[end - 1] == ']') {
      size_t open = context.rfind('[', end - 1);
      if (open == std::string_view::npos) return {};
      end = open;
    }
    return WordBefore(context, end);
  }
  return {};
}

// The table that "scriptCommon", "scriptGame" or "scriptScenario" names, or -1.
int TableOfWord(std::string_view word) {
  for (int t = 0; t < TextTableCount; ++t) {
    std::string name = TextTableNames[static_cast<size_t>(t)];
    name[0] = 's';
    if (word == name) return t;
  }
  return -1;
}

// The pieces of a text split at its top-level commas.
std::vector<std::string_view> SplitArguments(std::string_view text) {
  std::vector<std::string_view> pieces;
  int depth = 0;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '(' || c == '[' || c == '{' || c == '<') ++depth;
    if ((c == ')' || c == ']' || c == '}' || c == '>') && depth > 0) --depth;
    if (c == ',' && depth == 0) {
      pieces.push_back(TrimSpace(text.substr(start, i - start)));
      start = i + 1;
    }
  }
  pieces.push_back(TrimSpace(text.substr(start)));
  return pieces;
}

// The key call that takes its argument number index as a key, or nothing.
const TKeyCall* KeyCallOf(const TKeyCalls& calls, std::string_view name, size_t index) {
  for (const TKeyCall& call : calls)
    if (call.Name == name && call.Argument == index) return &call;
  return nullptr;
}

int TableOfCall(const TKeyCall& call, const std::vector<std::string_view>& arguments) {
  if (call.Table != FromFirstArgument) return call.Table;
  return arguments.empty() ? -1 : TableOfWord(arguments.front());
}

struct TUse {
  TAssetKind Kind = assetResource;
  bool Key = false;  // handed straight to a text lookup
  int Table = -1;
};

// What the code around a literal does with it. The context is the statement up to the literal.
TUse UseOf(std::string_view context, const TKeyCalls& keyCalls) {
  TUse use;
  size_t open = OpenBracket(context, context.size());
  if (open != std::string_view::npos) {
    std::string_view inside = TrimSpace(context.substr(open + 1));
    if (context[open] == '{') {
      // A control property given as {index, value}.
      if (inside == "13," || inside == "14," || inside == "15,") use.Kind = assetTexture;
      if (inside == "19,") use.Kind = assetEffect;
      if (inside == "23," || inside == "25,") use.Key = true;
    } else if (context[open] == '(') {
      // The literal must be the whole argument, not a part of one ("a ? "X" : "Y"").
      std::vector<std::string_view> before = SplitArguments(inside);
      if (before.back().empty()) {
        before.pop_back();
        if (const TKeyCall* call = KeyCallOf(keyCalls, WordBefore(context, open), before.size())) {
          use.Key = true;
          use.Table = TableOfCall(*call, before);
        }
      }
    }
  }
  if (use.Kind != assetResource || use.Key) return use;
  // The calls the literal is an argument of, innermost first.
  for (size_t end = context.size(); (open = OpenBracket(context, end)) != std::string_view::npos;
       end = open) {
    if (context[open] != '(') continue;
    TAssetKind kind = KindOfWord(WordBefore(context, open));
    if (kind != assetResource) {
      use.Kind = kind;
      return use;
    }
  }
  use.Kind = KindOfWord(AssignedWord(context));
  return use;
}

int LineAt(const std::string& code, size_t offset) {
  return 1 + static_cast<int>(std::count(code.begin(),
                                         code.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

// The arguments of the call whose "(" is at open, split at its top-level commas.
std::vector<std::string_view> Arguments(std::string_view code, size_t open) {
  std::vector<std::string_view> arguments;
  int depth = 0;
  size_t start = open + 1;
  for (size_t i = open + 1; i < code.size(); ++i) {
    char c = code[i];
    if (c == '(' || c == '[' || c == '{') {
      ++depth;
    } else if ((c == ')' || c == ']' || c == '}') && depth > 0) {
      --depth;
    } else if (c == ')' || (c == ',' && depth == 0)) {
      arguments.push_back(TrimSpace(code.substr(start, i - start)));
      start = i + 1;
      if (c == ')') break;
    }
  }
  return arguments;
}

// A whole number written as "580", "580.0f" or "580.f"; -1 for anything else.
int WholeNumber(std::string_view text) {
  size_t digits = 0;
  while (digits < text.size() && IsDigit(text[digits])) ++digits;
  if (digits == 0 || digits > 6) return -1;
  std::string_view rest = text.substr(digits);
  if (rest.starts_with('.')) rest.remove_prefix(1);
  while (rest.starts_with('0')) rest.remove_prefix(1);
  if (rest == "f") rest = {};
  if (!rest.empty()) return -1;
  return std::stoi(std::string(text.substr(0, digits)));
}

bool IsIdentifier(std::string_view text) {
  return IsWord(text) && !IsDigit(text.front());
}

// The name and the parameter names of the function whose body holds position at; false when
// it is in no named function (a lambda, say).
bool EnclosingFunction(std::string_view code, size_t at, std::string_view& name,
                       std::vector<std::string_view>& parameters) {
  for (size_t end = at, open; (open = OpenBracket(code, end)) != std::string_view::npos;
       end = open) {
    if (code[open] != '{') continue;
    size_t close = open;
    for (;;) {
      while (close > 0 && IsSpace(code[close - 1])) --close;
      std::string_view word = WordBefore(code, close);
      if (word != "const" && word != "override" && word != "noexcept" && word != "final") break;
      close -= word.size();
    }
    if (close == 0 || code[close - 1] != ')') continue;  // a namespace, a class, a list
    size_t paren = OpenBracket(code, close - 1);
    if (paren == std::string_view::npos || code[paren] != '(') return false;
    name = WordBefore(code, paren);
    if (std::any_of(std::begin(BlockWords), std::end(BlockWords),
                    [&](std::string_view word) { return name == word; }))
      continue;
    if (name.empty()) return false;
    parameters.clear();
    for (std::string_view parameter :
         SplitArguments(code.substr(paren + 1, close - 1 - paren - 1))) {
      parameter = TrimSpace(parameter.substr(0, parameter.find('=')));
      parameters.push_back(WordBefore(parameter, parameter.size()));
    }
    return true;
  }
  return false;
}

// Adds the functions of the file that hand a parameter on as a key, until no more are found.
void FindKeyWrappers(std::string_view code, TKeyCalls& calls) {
  for (size_t i = 0; i < calls.size(); ++i) {
    const TKeyCall call = calls[i];
    for (size_t at = code.find(call.Name); at != std::string_view::npos;
         at = code.find(call.Name, at + call.Name.size())) {
      size_t open = at + call.Name.size();
      if ((at > 0 && IsWordChar(code[at - 1])) || open >= code.size() || code[open] != '(')
        continue;
      std::vector<std::string_view> arguments = Arguments(code, open);
      if (arguments.size() <= call.Argument || !IsIdentifier(arguments[call.Argument])) continue;
      std::string_view function;
      std::vector<std::string_view> parameters;
      if (!EnclosingFunction(code, at, function, parameters)) continue;
      auto parameter = std::find(parameters.begin(), parameters.end(), arguments[call.Argument]);
      if (parameter == parameters.end()) continue;
      size_t index = static_cast<size_t>(parameter - parameters.begin());
      if (KeyCallOf(calls, function, index) == nullptr)
        calls.push_back({std::string(function), index, TableOfCall(call, arguments)});
    }
  }
}

void ScanBuilders(const TMaskedSource& source, const std::string& file,
                  std::vector<TAssetRequest>& requests) {
  std::string_view code = source.Code;
  for (const TNameBuilder& builder : NameBuilders) {
    std::string_view call = builder.Call;
    for (size_t at = code.find(call); at != std::string_view::npos;
         at = code.find(call, at + call.size())) {
      if (at > 0 && IsWordChar(code[at - 1])) continue;
      size_t open = at + call.size();
      while (open < code.size() && IsSpace(code[open])) ++open;
      if (open >= code.size() || code[open] != '(') continue;
      std::vector<std::string_view> arguments = Arguments(code, open);
      if (arguments.size() < 3) continue;
      int width = WholeNumber(arguments[1]);
      int height = WholeNumber(arguments[2]);
      if (width < 0 || height < 0) continue;
      requests.push_back({builder.Prefix + std::to_string(width) + "x" + std::to_string(height),
                          assetTexture, -1, file, LineAt(source.Code, at)});
    }
  }
}

void ScanFile(const std::string& source, const std::string& file,
              std::vector<TAssetRequest>& requests) {
  TMaskedSource masked = MaskSource(source);
  std::string_view code = masked.Code;
  TKeyCalls keyCalls = LookupCalls();
  FindKeyWrappers(code, keyCalls);
  for (const TLiteral& literal : masked.Literals) {
    const std::string& name = literal.Text;
    bool resource = IsResourceName(name);
    size_t next = literal.End;
    while (next < code.size() && IsSpace(code[next])) ++next;
    if (next < code.size() && code[next] == '+') {
      // The beginning of a name made at run time.
      bool known = std::any_of(NameBuilders.begin(), NameBuilders.end(),
                               [&](const TNameBuilder& builder) { return name == builder.Prefix; });
      if (resource && !known) {
        throw std::runtime_error(file + ":" + std::to_string(literal.Line) +
                                 ": names are built from " + Quoted(name) +
                                 ", and the demo folder's check does not know which");
      }
      continue;
    }
    size_t statement = code.rfind(';', literal.Begin);
    statement = statement == std::string_view::npos ? 0 : statement + 1;
    TUse use = UseOf(code.substr(statement, literal.Begin - statement), keyCalls);
    if (resource && !use.Key) {
      requests.push_back({name, use.Kind, -1, file, literal.Line});
      continue;
    }
    bool excepted = std::any_of(NotTextKeys.begin(), NotTextKeys.end(),
                                [&](std::string_view key) { return name == key; });
    if ((use.Key || IsKeyName(name)) && !excepted && !name.empty())
      requests.push_back({name, assetText, use.Table, file, literal.Line});
  }
  ScanBuilders(masked, file, requests);
}

bool Has(const TDemoContents& contents, const std::string& path) {
  return contents.Files.count(path) != 0;
}

bool HasTexture(const TDemoContents& contents, const std::string& name) {
  if (Has(contents, "Ordinary/" + name + ".tpx") || Has(contents, "Branding/" + name + ".jpg") ||
      Has(contents, "Branding/" + name + ".png"))
    return true;
  // A picture of the language folder must be there in every language.
  return !contents.Keys.empty() &&
         std::all_of(contents.Keys.begin(), contents.Keys.end(), [&](const auto& language) {
           return Has(contents, "Languages/" + language.first + "/" + name + ".png");
         });
}

bool HasSound(const TDemoContents& contents, const std::string& name) {
  return Has(contents, "Ordinary/" + name + ".spx") || Has(contents, "Ordinary/" + name + ".wav") ||
         Has(contents, "Branding/" + name + ".wav");
}

bool HasEffect(const TDemoContents& contents, const std::string& name) {
  return Has(contents, "Ordinary/" + name + ".emt");
}

// Empty when the contents hold what the request asks for, else what is missing.
std::string Missing(const TAssetRequest& request, const TDemoContents& contents) {
  const std::string& name = request.Name;
  const std::string quoted = Quoted(name);
  switch (request.Kind) {
    case assetTexture:
      if (HasTexture(contents, name)) return {};
      return "the texture " + quoted + " is not in the demo folder (Ordinary/" + name +
             ".tpx, a .png in every language folder, or a .jpg or .png in Branding/)";
    case assetSound:
      if (HasSound(contents, name)) return {};
      return "the sound " + quoted + " is not in the demo folder (Ordinary/" + name +
             ".spx or .wav, or Branding/" + name + ".wav)";
    case assetEffect:
      if (HasEffect(contents, name)) return {};
      return "the effect " + quoted + " is not in the demo folder (Ordinary/" + name + ".emt)";
    case assetFont:
      if (Has(contents, "Ordinary/" + name + BasicGlyphRange + ".tpx")) return {};
      return "the font " + quoted + " has no glyphs in the demo folder (Ordinary/" + name +
             BasicGlyphRange + ".tpx)";
    case assetScenario:
      if (Has(contents, "Ordinary/" + name + ".dat")) return {};
      return "the scenario " + quoted + " is not in the demo folder (Ordinary/" + name + ".dat)";
    case assetResource:
      if (HasTexture(contents, name) || HasSound(contents, name) || HasEffect(contents, name))
        return {};
      return "no texture, sound or effect " + quoted + " is in the demo folder (Ordinary/" + name +
             ".tpx, .spx, .wav or .emt)";
    case assetText: {
      std::string lacking;
      for (const auto& [language, tables] : contents.Keys) {
        bool found = false;
        for (int t = 0; t < TextTableCount; ++t)
          if ((request.Table < 0 || request.Table == t) &&
              tables[static_cast<size_t>(t)].count(name) != 0)
            found = true;
        if (!found) lacking += (lacking.empty() ? "" : ", ") + language;
      }
      if (lacking.empty()) return {};
      std::string where = request.Table < 0
                              ? std::string("any text table")
                              : std::string(TextTableNames[static_cast<size_t>(request.Table)]);
      return "the text key " + quoted + " has no text in " + where + " of " + lacking;
    }
  }
  return {};
}

}  // namespace

std::vector<TAssetRequest> ScanCodeRequests(const std::vector<fs::path>& codeFolders) {
  std::vector<TAssetRequest> requests;
  for (const fs::path& folder : codeFolders) {
    if (!fs::is_directory(folder))
      throw std::runtime_error(folder.string() + ": not a folder of the program's code");
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
      fs::path extension = entry.path().extension();
      if (entry.is_regular_file() && (extension == ".cpp" || extension == ".h"))
        files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& path : files) {
      std::string source;
      if (!host::ReadWholeFile(path.string(), source))
        throw std::runtime_error(path.string() + ": cannot be read");
      // Named from the code folder on: "game/gui/GameGuiFormMenu.cpp".
      fs::path name =
          folder.filename().empty() ? folder.parent_path().filename() : folder.filename();
      ScanFile(source, (name / fs::relative(path, folder)).generic_string(), requests);
    }
  }
  return requests;
}

std::string FindMissingAssets(const std::vector<TAssetRequest>& requests,
                              const TDemoContents& contents) {
  // One line per missing name, at the first place that asks for it.
  struct TMiss {
    const TAssetRequest* First;
    std::string What;
    int Others = 0;
  };
  std::vector<TMiss> misses;
  for (const TAssetRequest& request : requests) {
    std::string what = Missing(request, contents);
    if (what.empty()) continue;
    auto same = std::find_if(misses.begin(), misses.end(),
                             [&](const TMiss& miss) { return miss.What == what; });
    if (same != misses.end()) {
      ++same->Others;
    } else {
      misses.push_back({&request, std::move(what)});
    }
  }
  std::string report;
  for (const TMiss& miss : misses) {
    report += miss.First->File + ":" + std::to_string(miss.First->Line) + ": " + miss.What;
    if (miss.Others > 0)
      report += " (asked for in " + std::to_string(miss.Others) + " more places)";
    report += "\n";
  }
  return report;
}

void CheckDemoAssets(const std::vector<fs::path>& codeFolders, const TDemoContents& contents) {
  std::string report = FindMissingAssets(ScanCodeRequests(codeFolders), contents);
  if (report.empty()) return;
  report.pop_back();
  throw std::runtime_error(report);
}
