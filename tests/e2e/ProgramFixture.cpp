/*
 * Starts a virtual X server and the real program as child processes, then turns what they show and
 * save into values a test can check. The server comes first, because screenshots, close requests
 * and xdotool commands all connect to the display number it reports. Screenshots are rows of
 * four-byte pixels (blue, green, red, 255), and the colour, darkness and difference helpers
 * address them in a 1600 by 900 design space centred on the window, so a test's coordinates hold
 * at any window size. Ids and site positions are read once from the demo world's own source, and
 * the saved game is parsed separately, byte by byte.
 */
#include "tests/e2e/ProgramFixture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <filesystem>

#include "tools/DemoBuilder.h"
#include "tools/DemoWorld.h"
#include "tools/ImageWriters.h"

extern char** environ;

namespace e2e {

std::string ProgramPath() {
  const char* path = std::getenv("QM_PROGRAM");
  return path && *path ? path : QM_DEFAULT_PROGRAM;
}

// The deadline is looked at only between calls, so a slow condition can overrun it.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(20ms);
  }
  // One last try after the deadline: with a timeout of 0ms the condition is still evaluated once,
  // which callers use as a plain test of the present screen.
  return condition();
}

void KeepScreenshot(const host::TImageData& picture, const std::string& name) {
  host::CreateFolders("screenshots");
  host::WriteWholeFile("screenshots/" + name + ".png", WriteImagePng(picture));
}

// The smaller ratio wins, so the design space fits whole and is centred along the other axis. At
// 1280x720 the scale is 0.8 and (720, -370) becomes pixel (1216, 64); at 1024x768 it is 0.64 and
// the design's top edge, y = -450, lands on row 96.
TPixel DesignToPixel(int width, int height, float x, float y) {
  const float scale = std::min(width / 1600.0f, height / 900.0f);
  return {static_cast<int>(std::lround(width / 2.0f + x * scale)),
          static_cast<int>(std::lround(height / 2.0f + y * scale))};
}

uint32_t ColourAt(const host::TImageData& picture, float x, float y) {
  const TPixel at = DesignToPixel(picture.Width, picture.Height, x, y);
  // An empty picture also ends here, since 0 >= Width; the result is then black.
  if (at.X < 0 || at.Y < 0 || at.X >= picture.Width || at.Y >= picture.Height) return 0;
  const uint8_t* p = &picture.Bits[static_cast<size_t>(at.Y) * picture.RowBytes + at.X * 4];
  // Packed as 0xRRGGBB: the bytes 19 2D 44 (hex) give 0x442D19.
  return (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
}

// Each channel is compared on its own, and a difference equal to the tolerance still passes.
bool CloseTo(uint32_t colour, uint32_t expected, int tolerance) {
  for (int shift : {0, 8, 16}) {
    const int a = (colour >> shift) & 0xFF, b = (expected >> shift) & 0xFF;
    if (std::abs(a - b) > tolerance) return false;
  }
  return true;
}

// The share, 0 to 1, of pixels in the rectangle {left, top, right, bottom} whose three channels
// add up to less than 400 of 765: a grey of 133 (399) is dark, one of 134 (402) is not. The right
// and bottom edges are exclusive, and parts outside the picture are not counted.
double DarkShare(const host::TImageData& p, const std::array<float, 4>& r) {
  const TPixel from = DesignToPixel(p.Width, p.Height, r[0], r[1]);
  const TPixel to = DesignToPixel(p.Width, p.Height, r[2], r[3]);
  int dark = 0, all = 0;
  for (int y = std::max(0, from.Y); y < std::min(p.Height, to.Y); ++y)
    for (int x = std::max(0, from.X); x < std::min(p.Width, to.X); ++x, ++all) {
      const uint8_t* c = &p.Bits[static_cast<size_t>(y) * p.RowBytes + x * 4];
      if (c[0] + c[1] + c[2] < 400) ++dark;
    }
  return all ? static_cast<double>(dark) / all : 0.0;
}

// Reads the fields strictly in file order through one moving position, so the calls that discard
// their result are needed to step over fields.
TSavedProfile FirstProfile(const std::string& file) {
  size_t at = 0;
  auto int32 = [&]() -> int32_t {
    // A short file yields zeros without moving on, so it ends in default values and not in a read
    // past the end.
    if (at + 4 > file.size()) return 0;
    uint32_t v = 0;
    // Lowest byte first in the file, hence the loop from the top: 2C 01 00 00 gives 300.
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(file[at + i]);
    at += 4;
    return static_cast<int32_t>(v);
  };
  TSavedProfile profile;
  int32();  // version
  if (int32() < 1) return profile;
  const size_t nameLength = static_cast<size_t>(std::max(0, int32()));
  // substr throws when its start lies past the end, but shortens a length that is too long by
  // itself.
  profile.Name = file.substr(std::min(at, file.size()), nameLength);
  at += nameLength + 1;  // the name, the flag
  for (int32_t& volume : profile.Volumes) volume = int32();
  const int32_t count = int32();
  // The size check bounds the loop even when the stored count is larger than the file can hold.
  for (int32_t i = 0; i < count && at + 32 <= file.size(); ++i) {
    const size_t record = at;
    TSavedEvent event;
    event.Kind = int32();
    int32();  // region
    event.Site = int32();
    event.Scene = int32();
    for (size_t c = 0; c < event.Counts.size(); ++c)
      event.Counts[c] = static_cast<uint16_t>(static_cast<uint8_t>(file[at + 2 * c]) |
                                              static_cast<uint8_t>(file[at + 2 * c + 1]) << 8);
    profile.Events.push_back(event);
    // Steps by the fixed record size, however many of its 32 bytes were read above.
    at = record + 32;
  }
  return profile;
}

// The mean difference per channel, 0 to 255, over the rectangle. Each pair in still holds two
// pictures of one scene taken at different times; a pixel that changed within any pair is animated
// and left out. A single pixel differing by 6, 0 and 3 gives 3.0.
double MeanDifference(const host::TImageData& a, const host::TImageData& b, float left, float top,
                      float right, float bottom, const std::vector<TFramePair>& still) {
  // Pictures that cannot be compared count as wholly different, so a check for a small difference
  // fails on them.
  if (a.Width != b.Width || a.Height != b.Height || a.Width == 0) return 255.0;
  for (const auto& [p, q] : still)
    if (p->Width != a.Width || q->Width != a.Width || p->Height != a.Height ||
        q->Height != a.Height)
      return 255.0;
  const TPixel from = DesignToPixel(a.Width, a.Height, left, top);
  const TPixel to = DesignToPixel(a.Width, a.Height, right, bottom);
  auto moved = [](const host::TImageData& p, const host::TImageData& q, size_t at) {
    for (int c = 0; c < 3; ++c)
      if (std::abs(int{p.Bits[at + c]} - int{q.Bits[at + c]}) > 8) return true;
    return false;
  };
  double sum = 0.0;
  int64_t count = 0;
  for (int y = std::max(0, from.Y); y < std::min(a.Height, to.Y); ++y)
    for (int x = std::max(0, from.X); x < std::min(a.Width, to.X); ++x) {
      const size_t at = static_cast<size_t>(y) * a.RowBytes + x * 4;
      if (std::any_of(still.begin(), still.end(),
                      [&](const TFramePair& f) { return moved(*f.first, *f.second, at); }))
        continue;
      for (int c = 0; c < 3; ++c) sum += std::abs(int{a.Bits[at + c]} - int{b.Bits[at + c]});
      count += 3;
    }
  return count ? sum / count : 255.0;
}

TProgram::TProgram(const std::vector<std::string>& environment, const std::string& errorFile,
                   const std::vector<std::string>& arguments, const std::string& program) {
  std::vector<std::string> args = {program};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // argv points into the strings of args, which must not change or go away before the spawn.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  std::vector<std::string> env;
  // The "=" is part of the comparison, so an entry for HOMEPAGE does not count as one for HOME.
  auto given = [&environment](const std::string& key) {
    for (const std::string& entry : environment)
      if (entry.compare(0, key.size() + 1, key + "=") == 0) return true;
    return false;
  };
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    std::string key = entry.substr(0, entry.find('='));
    // The tester's own display, home and data folders are not passed on; the program sees these
    // only if the caller's environment sets them.
    if (key == "DISPLAY" || key == "WAYLAND_DISPLAY" || key == "XDG_DATA_HOME" ||
        key == "XDG_RUNTIME_DIR" || key == "HOME" || given(key))
      continue;
    env.push_back(entry);
  }
  env.insert(env.end(), environment.begin(), environment.end());
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number itself, and the pid is not to be relied on after a
  // failure.
  if (rc != 0) pid_ = -1;
}

// User and system time used so far, or -1 when the process has no readable stat line. With 100
// ticks a second, 150 and 50 ticks make 2.0.
double TProgram::CpuSeconds() const {
  const std::string stat = ReadFileOrEmpty("/proc/" + std::to_string(pid_) + "/stat");
  // The command name in brackets may hold anything; the fields follow its closing bracket.
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  std::vector<std::string> fields;
  // Skips the bracket and the space, so fields[0] is the line's third field, the state.
  size_t at = close + 2;
  while (at < stat.size()) {
    size_t end = stat.find(' ', at);
    if (end == std::string::npos) end = stat.size();
    fields.push_back(stat.substr(at, end - at));
    at = end + 1;
  }
  // utime and stime are fields 14 and 15 of the line, 12 and 13 after the name.
  if (fields.size() < 13) return -1;
  const double ticks = std::stod(fields[11]) + std::stod(fields[12]);
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Blocks until Xvfb has reported its display. On failure display_ is left as it was.
TXServer::TXServer(const std::string& screen) {
  int fds[2];
  if (pipe(fds) != 0) return;
  // The child inherits the pipe's write end under the same number, so the number can be passed as
  // an argument.
  std::string fd = std::to_string(fds[1]);
  std::vector<std::string> args = {"Xvfb", "-displayfd", fd,          "-screen",
                                   "0",    screen,       "-nolisten", "tcp"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  int rc = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // Without this the read below would never see the end of the pipe if Xvfb died before writing,
  // and would block forever.
  close(fds[1]);
  if (rc != 0) {
    pid_ = -1;
    close(fds[0]);
    return;
  }
  // The server writes its display number once it accepts clients.
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  // "99" becomes ":99".
  if (!number.empty()) display_ = ":" + number;
}

// Opens a connection of its own for each call; the picture stays empty, with Width 0, when a step
// fails. The window is given by its decimal id.
host::TImageData TXServer::Screenshot(const std::string& window) const {
  host::TImageData picture;
  ::Display* x = XOpenDisplay(display_.c_str());
  if (!x) return picture;
  const Window id = std::strtoul(window.c_str(), nullptr, 10);
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(x, id, &attributes) && attributes.width > 0 && attributes.height > 0) {
    if (XImage* image =
            XGetImage(x, id, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap)) {
      picture.Width = attributes.width;
      picture.Height = attributes.height;
      picture.RowBytes = picture.Width * 4;
      picture.Bits.resize(static_cast<size_t>(picture.RowBytes) * picture.Height);
      for (int y = 0; y < picture.Height; ++y)
        for (int x0 = 0; x0 < picture.Width; ++x0) {
          // XGetPixel takes care of the image's byte order and row padding, which need not match
          // those of Bits.
          const unsigned long pixel = XGetPixel(image, x0, y);
          uint8_t* out = &picture.Bits[static_cast<size_t>(y) * picture.RowBytes + x0 * 4];
          out[0] = static_cast<uint8_t>(pixel & 0xFF);
          out[1] = static_cast<uint8_t>((pixel >> 8) & 0xFF);
          out[2] = static_cast<uint8_t>((pixel >> 16) & 0xFF);
          out[3] = 255;
        }
      XDestroyImage(image);
    }
  }
  XCloseDisplay(x);
  return picture;
}

// Sends the message a window manager sends for the close button, so the program gets to shut down
// by itself.
bool TXServer::RequestClose(const std::string& window) const {
  ::Display* x = XOpenDisplay(display_.c_str());
  if (!x) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = std::strtoul(window.c_str(), nullptr, 10);
  event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  Status sent = XSendEvent(x, event.xclient.window, False, NoEventMask, &event);
  XSync(x, False);
  XCloseDisplay(x);
  // Tells only that the event was sent, not that the program has acted on it.
  return sent != 0;
}

// Splits lines such as WIDTH=1280 into keys and values; the map is empty when the tool printed
// nothing.
std::map<std::string, std::string> TXServer::Geometry(const std::string& window) const {
  std::map<std::string, std::string> values;
  std::string text = Tool("getwindowgeometry --shell " + window);
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    size_t equals = line.find('=');
    if (equals != std::string::npos) values[line.substr(0, equals)] = line.substr(equals + 1);
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return values;
}

// The arguments pass through the shell, so the caller quotes what needs it. pclose waits for
// xdotool to end, so typed text has been sent in full on return.
std::string TXServer::Tool(const std::string& arguments) const {
  std::string command = "DISPLAY=" + display_ + " xdotool " + arguments + " 2>/dev/null";
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
    pclose(pipe);
  }
  return output;
}

// Built on the first call and shared from then on.
const TDemoIds& TDemoIds::Get() {
  static const TDemoIds ids;
  return ids;
}

TDemoIds::TDemoIds() {
  // The names the world may use are those the demo folder holds, as the builder checks them.
  TDemoWorldResources resources;
  for (const auto& entry : std::filesystem::directory_iterator(QM_DEMO_FOLDER "Ordinary")) {
    const std::string stem = entry.path().stem().string();
    const std::string extension = entry.path().extension().string();
    if (extension == ".tpx") resources.Pictures.insert(stem);
    if (extension == ".spx" || extension == ".wav") resources.Sounds.insert(stem);
    if (extension == ".emt") resources.Effectors.insert(stem);
  }
  const std::string table = QM_DEMO_SOURCE "Languages/english/ScriptScenario.txt";
  for (const TSourceItem& item : ParseTextSource(ReadFileOrEmpty(table), table))
    resources.TextKeys.insert(item.Id);
  const TScenarioWorld world =
      ReadDemoWorld(ReadFileOrEmpty(QM_DEMO_SOURCE "World.json"), "World.json", resources).World;
  for (const TWorldProp& prop : world.Props) props_[prop.Name] = prop.Id;
  for (const TWorldRegion& region : world.Regions) {
    regions_[region.Name] = region.Id;
    for (const TWorldSite& site : region.Sites) {
      // Keyed by the site's name alone, across all regions, so names must be unique in the whole
      // world for each to keep its own id and place.
      sites_[site.Name] = site.Id;
      places_[site.Name] = {site.X, site.Y};
      for (const TWorldScene& scene : site.Scenes) scenes_[site.Name].push_back(scene.Id);
    }
  }
  for (const TWorldAchievement& achievement : world.Achievements)
    achievements_[achievement.Name] = achievement.Id;
}

namespace {
// An unknown name gives 0 and adds nothing to the map.
int32_t Find(const std::map<std::string, int32_t>& ids, const std::string& name) {
  auto found = ids.find(name);
  return found == ids.end() ? 0 : found->second;
}
}  // namespace

int32_t TDemoIds::Prop(const std::string& name) const {
  return Find(props_, name);
}
int32_t TDemoIds::Region(const std::string& name) const {
  return Find(regions_, name);
}
int32_t TDemoIds::Site(const std::string& name) const {
  return Find(sites_, name);
}
int32_t TDemoIds::Achievement(const std::string& name) const {
  return Find(achievements_, name);
}
// In design coordinates, as DesignToPixel takes them; an unknown name gives the centre of the
// window.
std::pair<float, float> TDemoIds::SiteAt(const std::string& name) const {
  auto found = places_.find(name);
  return found == places_.end() ? std::pair{0.0f, 0.0f} : found->second;
}
// Scenes count from 0 in the order the world lists them; an unknown site or an index past the last
// gives 0.
int32_t TDemoIds::Scene(const std::string& site, size_t index) const {
  auto found = scenes_.find(site);
  return found == scenes_.end() || index >= found->second.size() ? 0 : found->second[index];
}

}  // namespace e2e
