// Textures and their files: the container round trip first, then damaged containers, the
// format conversions, look-up by name, segment files, frames and animations, and textures
// released while sprites still show them.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

#include "engine/EngineScript.h"
#include "engine/EngineStorage.h"
#include "engine/platform/Application.h"
#include "tests/support/VideoFixture.h"
#include "tools/ImageWriters.h"
#include "tools/WriterBytes.h"

using namespace testing_support;

namespace {

// The fixture starts the video before a test body runs, so the tests here write their files into a
// running engine. That works because a texture's file is read when its name is first looked up,
// not at the start.
class Textures : public VideoTest {
 protected:
  void SetUp() override {
    VideoTest::SetUp();
    StartVideo();
  }
  // An image of the format whose bytes count up from seed.
  static TTpxImage Image(int32_t width, int32_t height, int32_t format, int seed = 1) {
    TTpxImage image;
    image.Width = width;
    image.Height = height;
    image.Format = format;
    // The cast comes first so that the whole product is computed in size_t. A 3 by 2 image of
    // format 21 takes 3 * 2 * 4 = 24 bytes.
    image.Pixels.resize(static_cast<size_t>(width) * height * BytesPerPixelOf(format));
    // Bytes step by 7 and wrap at 256, so neighbours differ and a shifted or swapped row shows up.
    // With seed 1 the 24 bytes run 1, 8, 15 up to 162; another seed such as 50 differs from that
    // at every position.
    for (size_t i = 0; i < image.Pixels.size(); ++i)
      image.Pixels[i] = static_cast<char>(seed + 7 * i);
    return image;
  }
  // Image pixels are held in a string of char, device pixels in a vector of uint8_t. Converting to
  // the latter lets the two be compared whole, and a mismatch prints unsigned values.
  static std::vector<uint8_t> Bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
  }
  // The file has to be on disk before GetTexture, which reads it on the first look-up. Use a fresh
  // name per call within a test: a name already looked up gives back the existing texture and
  // leaves the new file unread.
  TBaseImageTexture* Load(const std::string& name, const std::string& container) {
    WriteOrdinary(name, ".tpx", container);
    return GetTexture(name);
  }
  // Unloads the texture with its frames and loads it from its file again.
  static void Reload(TBaseImageTexture* texture) {
    // The texture and frame objects themselves survive this, so pointers a test already holds stay
    // usable. What the second load finds therefore differs from the first: the frames exist
    // already, which changes the animation counts and makes a shorter file an error.
    texture->UnloadFrames();
    texture->Unload();
    texture->Load();
  }
};

TEST_F(Textures, ContainerRoundTrip) {
  const int32_t formats[] = {21, 22, 23, 28, 50, 51};
  // Pairs with formats by index: entry f is what format formats[f] becomes on a device that takes
  // it unconverted. Add to both arrays together.
  const host::TGpuFormat onDevice[] = {host::gpuA8R8G8B8, host::gpuX8R8G8B8, host::gpuR5G6B5,
                                       host::gpuA8,       host::gpuL8,       host::gpuA8L8};
  for (size_t f = 0; f < std::size(formats); ++f) {
    TTpxWriter writer;
    const TTpxImage base = Image(3, 2, formats[f]);
    const TTpxImage same = Image(3, 2, formats[f], 50);
    // One pixel in format 28 whatever the base uses, so the container mixes both sizes and
    // formats. The checks on frame 2 show that a frame keeps its own format and isn't converted to
    // the base's.
    const TTpxImage small = Image(1, 1, 28, 90);
    writer.AddImage(base);
    writer.AddImage(same);
    writer.AddImage(small);
    writer.AddAnimations({{0, 3, 1.5f, "0-1"}, {1, 0, 0.25f, ""}});
    // The format number makes the name unique; with one shared name the second round would get the
    // first round's texture back.
    const std::string name = "G2Round" + std::to_string(formats[f]);
    TBaseImageTexture* texture = Load(name, writer.Bytes());
    SCOPED_TRACE(name);
    ASSERT_TRUE(texture->Loaded);
    EXPECT_FALSE(texture->Missing);
    EXPECT_EQ(texture->Folder, folderOrdinary);
    EXPECT_EQ(texture->Ext, extTextureTPX);
    EXPECT_EQ(texture->Width, 3);
    EXPECT_EQ(texture->Height, 2);
    EXPECT_EQ(OnDevice(texture).Format, onDevice[f]);
    EXPECT_EQ(OnDevice(texture).Pixels, Bytes(base.Pixels));
    // The base counts as a frame: three images give a count of 3, with the base as number 0 and
    // GetFrame(1) and GetFrame(2) for the other two. The ASSERT guards the frame pointers used
    // below.
    ASSERT_EQ(texture->GetFrameCount(), 3);
    TFrameImageTexture* frame1 = texture->GetFrame(1);
    TFrameImageTexture* frame2 = texture->GetFrame(2);
    EXPECT_TRUE(frame1->SameSize);
    EXPECT_FALSE(frame2->SameSize);
    EXPECT_EQ(frame1->Name, name);
    EXPECT_EQ(frame1->Base, texture);
    EXPECT_TRUE(frame2->Loaded);
    EXPECT_EQ(OnDevice(frame1).Pixels, Bytes(same.Pixels));
    EXPECT_EQ(OnDevice(frame2).Pixels, Bytes(small.Pixels));
    EXPECT_EQ(OnDevice(frame2).Format, host::gpuA8);
    ASSERT_EQ(texture->GetAnimationCount(), 2);
    // Animations are numbered from 1 while frames are numbered from 0, so the first table entry
    // {0, 3, 1.5f, "0-1"} answers to index 1.
    EXPECT_EQ(texture->GetAnimationFirstFrame(1), 0);
    EXPECT_EQ(texture->GetAnimationFrameCount(1), 3);
    EXPECT_EQ(texture->GetAnimationDuration(1), 1.5f);
    EXPECT_EQ(texture->GetAnimationCurve(1), "0-1");
    EXPECT_EQ(texture->GetAnimationFirstFrame(2), 1);
    EXPECT_EQ(texture->GetAnimationFrameCount(2), 3);  // 0 counts every frame read so far
    EXPECT_EQ(texture->GetAnimationDuration(2), 0.25f);
    // A frame answers from its base.
    EXPECT_EQ(frame2->GetAnimationCount(), 2);
    EXPECT_EQ(frame2->GetAnimationCurve(1), "0-1");
    EXPECT_EQ(frame2->GetFrameCount(), 3);
  }
  EXPECT_EQ(GetExecutionTrackDepth(), 0);
  EXPECT_EQ(Log(), "");
}

TEST_F(Textures, DamagedContainersAreMissingWithTheirLogLine) {
  using TMake = std::function<std::string()>;
  // Wraps a change to an otherwise good 3 by 2 image of format 21, that is 12 bytes a row and 24
  // bytes of pixels. A case sets just the fields it damages, so the error it expects can be put
  // down to them.
  auto withImage = [](std::function<void(TTpxImage&)> change) -> TMake {
    // The change is captured by value because the returned function is called later, from the
    // loop, when this call's parameter is long gone.
    return [change] {
      TTpxImage image = Image(3, 2, 21);
      change(image);
      TTpxWriter writer;
      writer.AddImage(image);
      return writer.Bytes();
    };
  };
  auto raw = [](std::string bytes) -> TMake { return [bytes] { return bytes; }; };
  // Here the damage follows a complete image. These cases show that a texture whose first image
  // was already read still ends as missing, with nothing left on the device.
  auto afterGoodImage = [](std::function<void(TTpxWriter&)> add) -> TMake {
    return [add] {
      TTpxWriter writer;
      writer.AddImage(Image(3, 2, 21));
      add(writer);
      return writer.Bytes();
    };
  };
  // Builds four raw bytes of a chunk by hand, for values such as 0x7FFFFFFF that contradict the
  // data following them.
  auto int32 = [](uint32_t value) {
    std::string out;
    AppendLittleEndian(out, value);
    return out;
  };
  struct Case {
    // Name labels the case in failure output. Error is just the part of the log line in brackets;
    // the loop adds the rest.
    const char* Name;
    TMake Make;
    const char* Error;
  };
  const char* invalid = "Invalid image chunk";
  const char* short_ = "Stream read error";
  const Case cases[] = {
      {"row bytes below the width", withImage([](TTpxImage& i) { i.RowBytes = 8; }), invalid},
      {"padded rows", withImage([](TTpxImage& i) {
         // Two rows of 16 bytes match the 32 bytes of pixels, so the sizes agree with one another.
         // What is refused is the padding itself: three pixels of 4 bytes need exactly 12.
         i.RowBytes = 16;
         i.Pixels.resize(32);
       }), invalid},
      {"bytes per pixel", withImage([](TTpxImage& i) { i.BytesPerPixel = 3; }), invalid},
      {"bytes per pixel and rows agreeing", withImage([](TTpxImage& i) {
         // Again consistent within itself: 3 pixels * 1 byte = 3 per row, and two rows make 6. The
         // contradiction is with format 21, which needs 4 bytes per pixel.
         i.BytesPerPixel = 1;
         i.RowBytes = 3;
         i.Pixels.resize(6);
       }), invalid},
      {"no width", withImage([](TTpxImage& i) { i.Width = 0; }), invalid},
      {"negative height", withImage([](TTpxImage& i) { i.Height = -2; }), invalid},
      {"length beyond the rows", withImage([](TTpxImage& i) {
         // The header's 24 bytes and the rows' 24 make 48, and this claims 49. The extra byte is
         // really appended, so the reader can't fail for lack of data and has to notice the
         // mismatch.
         i.Length = 24 + 24 + 1;
         i.Pixels += "x";
       }), invalid},
      {"length within the header", withImage([](TTpxImage& i) { i.Length = 10; }), invalid},
      {"height beyond the length", withImage([](TTpxImage& i) { i.Height = 3; }), invalid},
      {"unknown format", withImage([](TTpxImage& i) {
         // With 4 bytes per pixel set by hand the rows still add up to 24 bytes, so the size
         // checks have nothing to object to and the format is what gets refused.
         i.Format = 99;
         i.BytesPerPixel = 4;
       }), "Unknown texture format"},
      {"rows cut short", withImage([](TTpxImage& i) {
         // The length promises 24 bytes of pixels but 19 follow, so the fields pass and the
         // failure comes from reading.
         i.Length = 24 + 24;
         i.Pixels.resize(19);
       }), short_},
      {"huge image", withImage([](TTpxImage& i) {
         // 0x4000 * 0x4000 * 4 is 0x40000000, so the length is the right one for these dimensions,
         // while the file still holds 24 bytes of pixels. The case expects the ordinary read error
         // for such a claim.
         i.Width = 0x4000;
         i.Height = 0x4000;
         i.Length = 24u + 0x40000000u;  // agrees with the fields, not with the file
       }), short_},
      {"header cut short", raw(int32(48) + int32(1) + std::string(10, '\0')), short_},
      {"chunk header cut short", raw(std::string(3, '\x01')), short_},
      {"huge animation count",
       afterGoodImage([&](TTpxWriter& w) { w.AddChunk(7, int32(0x7FFFFFFF)); }), short_},
      {"huge curve in the table", afterGoodImage([](TTpxWriter& w) {
         // The last value replaces the curve's length in the table: 0x7FFFFFFF bytes are announced
         // and three are there.
         w.AddAnimations({{0, 1, 1.0f, "0-1", 0x7FFFFFFF}});
       }), short_},
      {"huge curve", afterGoodImage([&](TTpxWriter& w) {
         w.AddChunk(8, int32(0x3F800000) + int32(1000000000) + "0-1");
       }), short_},
      {"table entry cut short",
       afterGoodImage([&](TTpxWriter& w) { w.AddChunk(7, int32(2) + std::string(20, '\0')); }),
       short_},
      {"broken frame after good ones", afterGoodImage([](TTpxWriter& w) {
         // Two good images come before the broken one, so a frame beyond the base exists when the
         // load fails. This gives the loop over the frames below something to check: the whole
         // texture becomes missing, not just the bad frame.
         w.AddImage(Image(3, 2, 21));
         TTpxImage broken = Image(3, 2, 21);
         broken.Format = 7;
         w.AddImage(broken);
       }), "Unknown texture format"},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string name = "G2Broken" + std::to_string(index++);
    TBaseImageTexture* texture = Load(name, c.Make());
    EXPECT_TRUE(texture->Missing);
    EXPECT_FALSE(texture->Loaded);
    // A missing texture reports 1 by 1 instead of 0 or the size it had read before the damage, and
    // its frames do the same.
    EXPECT_EQ(texture->Width, 1);
    EXPECT_EQ(texture->Height, 1);
    EXPECT_EQ(texture->GetSegmentCount(), 0);
    for (int32_t k = 1; k < texture->GetFrameCount(); ++k) {
      EXPECT_TRUE(texture->GetFrame(k)->Missing);
      EXPECT_FALSE(texture->GetFrame(k)->Loaded);
      EXPECT_EQ(texture->GetFrame(k)->Width, 1);
    }
    // The log keeps the lines of earlier cases, so this searches it and doesn't compare the whole
    // text.
    EXPECT_NE(Log().find(std::string("Failed to load texture (") + c.Error + ")"),
              std::string::npos)
        << Log();
    EXPECT_EQ(GetExecutionTrackDepth(), 0);
    // The count covers the earlier cases too, so one leaked device texture fails each case after
    // it. It also holds where good images had been read before the damage was met.
    EXPECT_EQ(gpu.Textures.size(), 1u);  // only the empty texture is on the device
    // Missing is final: showing it loads nothing.
    TSprite* sprite = nullptr;
    CreateSprite(sprite, GetScreenCanvas(), 0);
    sprite->SetTexture(0, texture);
    EXPECT_FALSE(texture->Loaded);
    ReleaseSprite(sprite);
  }
}

TEST_F(Textures, OtherChunksAreSkippedByTheirLength) {
  TTpxWriter writer;
  // Chunks of kinds 3 and 12 are neither images nor animations here. One stands before the image,
  // so the reader must step over exactly its 100 bytes to find the image at all.
  writer.AddChunk(3, std::string(100, '\x55'));
  writer.AddImage(Image(2, 2, 21));
  writer.AddChunk(12, "", 0);
  TBaseImageTexture* texture = Load("G2Skip", writer.Bytes());
  EXPECT_TRUE(texture->Loaded);
  EXPECT_EQ(texture->GetFrameCount(), 1);
}

TEST_F(Textures, AReloadWithFewerFramesIsMissing) {
  TTpxWriter three;
  for (int i = 0; i < 3; ++i) three.AddImage(Image(2, 2, 21, i));
  TBaseImageTexture* texture = Load("G2Shrinks", three.Bytes());
  ASSERT_EQ(texture->GetFrameCount(), 3);
  // This overwrites the same file with a single image. Looking the name up again would just return
  // the loaded texture, so the test reloads it explicitly.
  WriteOrdinary("G2Shrinks", ".tpx", OneImage(2, 2));
  Reload(texture);
  EXPECT_TRUE(texture->Missing);
  EXPECT_EQ(Log(), "Failed to load texture (Less frames then expected)");
  // Frame 2 is still there to be asked, though the new file has no image for it. Frame objects
  // outlive a failed reload and turn missing with their base.
  EXPECT_TRUE(texture->GetFrame(2)->Missing);
}

TEST_F(Textures, FormatsTheDeviceLacksAreConverted) {
  struct Case {
    int32_t Format;
    // What the device is said to support. Reading the table: format 28 falls back to A8L8 and then
    // to A8R8G8B8, even with L8 on offer, since L8 has no room for alpha. Missing colour is filled
    // with 255, and so is missing alpha.
    bool A8, L8, A8L8;
    host::TGpuFormat Expected;
    std::vector<uint8_t> Pixels;  // of the three source bytes (two for A8L8 pixels)
  };
  // Sources: A8 and L8 rows {0x00, 0x80, 0xFF}; A8L8 rows (l, a) = (0x10, 0x80), (0xFF, 0x00),
  // (0x40, 0xFF).
  const Case cases[] = {
      {28, false, true, true, host::gpuA8L8, {255, 0x00, 255, 0x80, 255, 0xFF}},
      {28, false, true, false, host::gpuA8R8G8B8,
       {255, 255, 255, 0x00, 255, 255, 255, 0x80, 255, 255, 255, 0xFF}},
      {50, true, false, true, host::gpuA8L8, {0x00, 255, 0x80, 255, 0xFF, 255}},
      {50, true, false, false, host::gpuA8R8G8B8,
       {0, 0, 0, 255, 0x80, 0x80, 0x80, 255, 0xFF, 0xFF, 0xFF, 255}},
      {51, true, true, false, host::gpuA8R8G8B8,
       {0x10, 0x10, 0x10, 0x80, 0xFF, 0xFF, 0xFF, 0x00, 0x40, 0x40, 0x40, 0xFF}},
      {28, true, false, false, host::gpuA8, {0x00, 0x80, 0xFF}},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(index);
    // Support has to be set before the load, as the conversion happens on the way to the device.
    SetFormatSupport(c.A8, c.L8, c.A8L8);
    TTpxImage image = Image(3, 2, c.Format);
    // The lengths are given explicitly because the data contains zero bytes: taken as a plain C
    // string, "\x00\x80\xFF" would end at its first byte and give an empty row.
    const std::string row =
        c.Format == 51 ? std::string("\x10\x80\xFF\x00\x40\xFF", 6) : std::string("\x00\x80\xFF", 3);
    image.Pixels = row + row;
    TTpxWriter writer;
    writer.AddImage(image);
    TBaseImageTexture* texture = Load("G2Convert" + std::to_string(index++), writer.Bytes());
    ASSERT_TRUE(texture->Loaded);
    EXPECT_EQ(OnDevice(texture).Format, c.Expected);
    // The table lists one row of expected pixels, and the image has two equal rows, so the
    // expectation is doubled.
    std::vector<uint8_t> both = c.Pixels;
    both.insert(both.end(), c.Pixels.begin(), c.Pixels.end());
    EXPECT_EQ(OnDevice(texture).Pixels, both);
  }
}

// The expected values fit colour * alpha / 256 rounded down: 255 * 128 / 256 = 127.5 gives 127,
// and 255 * 255 / 256 gives 254. So even an opaque pixel loses a level at full brightness, while
// alpha itself is unchanged. Other tests here rely on that 254.
TEST(TexturePixels, PremultiplyRoundsDown) {
  struct Case {
    uint8_t In[4], Out[4];  // B, G, R, A
  };
  const Case cases[] = {
      {{0, 128, 255, 128}, {0, 64, 127, 128}},
      {{255, 255, 255, 255}, {254, 254, 254, 255}},
      {{200, 100, 50, 0}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    uint8_t pixel[4];
    // The conversion works in place and the cases are const, so it gets a copy.
    std::memcpy(pixel, c.In, 4);
    PremultiplyPixels(pixel, 1);
    EXPECT_EQ(std::vector<uint8_t>(pixel, pixel + 4), std::vector<uint8_t>(c.Out, c.Out + 4));
  }
}

TEST_F(Textures, LookUpByNameCreatesOnceInFolderOrder) {
  WriteOrdinary("G2Case", ".tpx", OneImage(1, 1));
  TBaseImageTexture* texture = GetTexture("G2Case");
  EXPECT_EQ(GetTexture("G2Case"), texture);
  EXPECT_EQ(GetTextures().Count, 1);
  // Names are case-sensitive, and a failed look-up also creates a texture, marked missing. The
  // repeat two lines on finds that object, which is why the log expected below has one line for
  // "g2case" and not two.
  TBaseImageTexture* other = GetTexture("g2case");
  EXPECT_NE(other, texture);
  EXPECT_TRUE(other->Missing);
  GetTexture("g2case");
  GetTexture("../Ordinary/G2Case");  // not a plain name
  // Log lines are joined by "\r\n" with none after the last. The path in the second line would
  // lead to a file that exists, so its refusal comes from the form of the name.
  EXPECT_EQ(Log(),
            "Missing texture file \"g2case\"\r\nMissing texture file \"../Ordinary/G2Case\"");
  // The list is kept in name order.
  GetTexture("A0");
  // A0 was added last, yet the path stays first, because '.' sorts before 'A'.
  EXPECT_EQ(static_cast<TNamedItem*>(GetTextures().GetFirst())->Name, "../Ordinary/G2Case");

  // The ordinary container first, then the language's picture, then the branding pictures.
  WriteOrdinary("G2Both", ".tpx", OneImage(1, 1));
  WriteProgramFile("Branding/G2Both.png", "not read");
  // The contents are junk on purpose: Folder and Ext record which file was chosen, even if it
  // can't be decoded. G2Lang sets a language .png against a branding .jpg to show that the folder
  // outranks the extension; G2Brand shows .jpg ahead of .png within one folder.
  WriteProgramFile("Languages/English/G2Lang.png", "broken");
  WriteProgramFile("Branding/G2Lang.jpg", "broken");
  WriteProgramFile("Branding/G2Brand.jpg", "broken");
  WriteProgramFile("Branding/G2Brand.png", "broken");
  // Without a language folder the G2Lang case would fall through to branding and fail for an
  // unrelated reason, so the test stops here.
  ASSERT_FALSE(GetFolderPath(folderLanguage).empty());
  const struct {
    const char* Name;
    TFolder Folder;
    TExtension Ext;
  } cases[] = {{"G2Both", folderOrdinary, extTextureTPX},
               {"G2Lang", folderLanguage, extTexturePNG},
               {"G2Brand", folderBranding, extTextureJPG}};
  for (const auto& c : cases) {
    TBaseImageTexture* found = GetTexture(c.Name);
    EXPECT_EQ(found->Folder, c.Folder) << c.Name;
    EXPECT_EQ(found->Ext, c.Ext) << c.Name;
  }
  EXPECT_EQ(GetExecutionTrackDepth(), 0);
}

TEST_F(Textures, SegmentFiles) {
  struct Case {
    const char* Text;
    // The count the texture ends with. SEGMENTS is limited to 1 through 8192, so 0 and -5 give 1
    // and 10000 gives 8192. A count of 0 means no table was made at all, as when SEGMENT comes
    // before SEGMENTS.
    size_t Count;
    bool Logged;
    int32_t Check = -1;  // this entry is (16, 8, 32, 16) when set
  };
  const Case cases[] = {
      {"SEGMENTS 0", 1, false},
      {"SEGMENTS 10000", 8192, false},
      {"SEGMENTS -5", 1, false},
      {"SEGMENT 0 16 8 32 16\r\nSEGMENTS 2", 0, true},  // nothing to set yet
      {"SEGMENTS 2\r\nSEGMENT 1 16 8 32 16", 2, false, 1},
      {"SEGMENTS:3;SEGMENT,2,16,8,32,16.", 3, false, 2},  // any other byte separates
      {"segments 4", 0, true},  // keywords are upper case: a file that sets no segment
      {"SEGMENTS 2 SEGMENT 1 16 8 32 16 SEGMENT 0 1 2 3 x4", 2, true, 1},  // kept so far
      {"SEGMENTS 2 SEGMENT 0 1 2", 2, true},
      {"SEGMENTS 2 SEGMENT 2 0 0 1 1", 2, true},
      {"SEGMENTS 2 SEGMENT -1 0 0 1 1", 2, true},
      {"SEGMENTS 2 SEGMENT 0 0 0 1 99999999999", 2, true},
      {"SEGMENTS", 0, true},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    const std::string name = "G2Seg" + std::to_string(index++);
    // Written before the texture, since the segments are read along with it.
    WriteOrdinary(name, ".tsg", c.Text);
    TBaseImageTexture* texture = Load(name, OneImage(64, 32));
    // The name is recorded even when the file turns out to be unusable.
    EXPECT_EQ(texture->SegmentsName, name);
    EXPECT_EQ(static_cast<size_t>(texture->GetSegmentCount()), c.Count);
    const bool logged = Log().find("Failed to load texture segments \"" + name + "\"") !=
                        std::string::npos;
    EXPECT_EQ(logged, c.Logged);
    if (c.Check >= 0) {
      const TSegment& s = *texture->GetSegment(c.Check);
      // Pixels are stored as fractions of the 64 by 32 texture: 32 / 64 and 16 / 32 give scales of
      // 0.5, 16 / 64 and 8 / 32 give offsets of 0.25. GetSegmentSize turns them back into pixels.
      EXPECT_EQ(s.ScaleU, 0.5f);
      EXPECT_EQ(s.ScaleV, 0.5f);
      EXPECT_EQ(s.OffsetU, 0.25f);
      EXPECT_EQ(s.OffsetV, 0.25f);
      EXPECT_EQ(texture->GetSegmentSize(c.Check), (TPoint{32, 16}));
      // Entries not set stay zero, as the table was sized.
      EXPECT_EQ(texture->GetSegmentSize(0), (TPoint{0, 0}));
    }
    EXPECT_EQ(texture->GetSegmentSize(9000), (TPoint{64, 32}));  // outside: the whole texture
    // A bad segment file costs the texture its segments at most; the picture itself stays usable.
    EXPECT_FALSE(texture->Missing);
  }
  EXPECT_EQ(GetExecutionTrackDepth(), 0);
}

// Program-folder files that are refused, or read but found to hold nothing usable, each get
// a log line naming the file, and the reader's fallback.
class BadProgramFiles : public VideoTest {
 protected:
  // The same bytes on every run.
  static std::string Noise(size_t size, unsigned seed) {
    // The standard fixes this generator's sequence, so a seed gives the same bytes with every
    // library. That matters because the expected log lines depend on what the noise happens to
    // contain.
    std::minstd_rand random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
    return bytes;
  }
};

// Unlike the texture fixture, this one leaves the start to the test: some files must exist
// beforehand and the start takes a language argument. Each case then reads its file, with the log
// checked before and after.
TEST_F(BadProgramFiles, AreLoggedByNameWithTheirFallback) {
  // The text table and language lines name the file by its full path, so the expected lines are
  // built from the same program folder.
  const std::string english = Program("Languages/English/");
  const std::string noise = Program("Languages/Noise/");
  struct Case {
    const char* Name;
    std::function<void()> Write;  // before the start
    std::function<void()> Read;
    std::string Line;
    std::function<void()> Fallback;
  };
  // The case that switches to the Noise language comes last, because the text table case before it
  // reads from the English folder.
  const Case cases[] = {
      {"container of random bytes", [&] { WriteOrdinary("G2Noise", ".tpx", Noise(300, 7)); },
       [] { GetTexture("G2Noise"); }, "Failed to load texture (No image in \"G2Noise.tpx\")",
       [] {
         EXPECT_TRUE(GetTexture("G2Noise")->Missing);
         EXPECT_FALSE(GetTexture("G2Noise")->Loaded);
       }},
      {"empty container", [&] { WriteOrdinary("G2Empty", ".tpx", ""); },
       [] { GetTexture("G2Empty"); }, "Failed to load texture (No image in \"G2Empty.tpx\")",
       [] { EXPECT_TRUE(GetTexture("G2Empty")->Missing); }},
      {"segment file without segments",
       [&] {
         WriteOrdinary("G2Plain", ".tpx", OneImage(8, 4));
         WriteOrdinary("G2Plain", ".tsg", Noise(200, 3));
       },
       [] { GetTexture("G2Plain"); }, "Failed to load texture segments \"G2Plain\"",
       [] {
         EXPECT_FALSE(GetTexture("G2Plain")->Missing);
         EXPECT_EQ(GetTexture("G2Plain")->GetSegmentCount(), 0);
         EXPECT_EQ(GetTexture("G2Plain")->GetSegmentSize(0), (TPoint{8, 4}));
       }},
      {"text table of random bytes",
       [&] { WriteProgramFile("Languages/English/ScriptGame.xml", Noise(400, 5)); },
       [] {
         InitializeScript();
         LoadScript(scriptGame, false);
       },
       "Failed to load text table \"" + english + "ScriptGame.xml\"",
       [] { EXPECT_EQ(GetScriptText(scriptGame, "GameTitle", false), "GameTitle"); }},
      {"language settings of random bytes",
       [&] { WriteProgramFile("Languages/Noise/LanguageSettings.xml", Noise(400, 11)); },
       [] { SetCurrentLanguage("Noise", false); },
       "Failed to load language settings \"" + noise + "LanguageSettings.xml\"",
       [] {
         EXPECT_EQ(LanguageName, "Unknown");
         EXPECT_EQ(DigitGroupingAboveValue, 999);
       }},
  };
  for (const Case& c : cases) c.Write();
  StartVideo({"-language", "english"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Absent before the read and present after it: this ties the line to this case's own read, not
    // to the start or to an earlier case.
    EXPECT_EQ(Log().find(c.Line), std::string::npos) << Log();
    c.Read();
    EXPECT_NE(Log().find(c.Line), std::string::npos) << Log();
    // The fallbacks look the textures up again and get the objects made by Read, so nothing is
    // loaded twice.
    c.Fallback();
    EXPECT_EQ(GetExecutionTrackDepth(), 0);
  }
}

TEST_F(Textures, SegmentFilesByNameFamily) {
  // Two 16 by 16 cells side by side, exactly filling the 32 by 16 images used throughout this
  // test.
  const std::string grid = WriteSegmentsFile({{0, 0, 16, 16}, {16, 0, 16, 16}});
  WriteOrdinary("K0", ".tsg", grid);
  // K3Gamma and L5Delta get files under their own names, so the counts of 0 below prove that these
  // names are not looked up, and not merely that no file was found.
  WriteOrdinary("K3Gamma", ".tsg", grid);
  WriteOrdinary("L5Delta", ".tsg", grid);
  WriteOrdinary("G2Own", ".tsg", WriteSegmentsFile({{0, 0, 8, 8}}));
  TBaseImageTexture* k1 = Load("K1Alpha", OneImage(32, 16));
  TBaseImageTexture* k1b = Load("K1Beta", OneImage(32, 16));
  TBaseImageTexture* k0 = Load("K0Zeta", OneImage(32, 16));
  TBaseImageTexture* k3 = Load("K3Gamma", OneImage(32, 16));
  TBaseImageTexture* l5 = Load("L5Delta", OneImage(32, 16));
  TBaseImageTexture* own = Load("G2Own", OneImage(32, 16));
  TBaseImageTexture* none = Load("G2None", OneImage(32, 16));
  // A name of a single letter has no digit after it to place it in a family, and must still load
  // cleanly.
  TBaseImageTexture* single = Load("K", OneImage(32, 16));
  EXPECT_EQ(k1->SegmentsName, "K0");
  EXPECT_EQ(k1->GetSegmentCount(), 2);
  EXPECT_EQ(k1b->Segments, k1->Segments);  // the very same table
  EXPECT_EQ(k0->Segments, k1->Segments);
  EXPECT_EQ(k3->GetSegmentCount(), 0);  // K2 to K6, L and M never look
  EXPECT_EQ(k3->SegmentsName, "K3Gamma");
  EXPECT_EQ(l5->GetSegmentCount(), 0);
  EXPECT_EQ(own->GetSegmentCount(), 1);
  EXPECT_EQ(none->GetSegmentCount(), 0);
  EXPECT_EQ(none->SegmentsName, "G2None");
  EXPECT_EQ(single->GetSegmentCount(), 0);
  // Having no segment file is normal and logs nothing, as G2None shows.
  EXPECT_EQ(Log(), "");
}

TEST_F(Textures, FramesOfTheSameSizeShareTheSegments) {
  WriteOrdinary("G2Frames", ".tsg", WriteSegmentsFile({{0, 0, 2, 2}}));
  TTpxWriter writer;
  writer.AddImage(Image(4, 4, 21));
  writer.AddImage(Image(4, 4, 21));
  writer.AddImage(Image(2, 4, 21));
  TBaseImageTexture* texture = Load("G2Frames", writer.Bytes());
  ASSERT_EQ(texture->GetSegmentCount(), 1);
  EXPECT_EQ(texture->GetFrame(1)->Segments, texture->Segments);
  // This frame is 2 by 4 against the base's 4 by 4. Segments are fractions of a texture, so the
  // base's table would give wrong sizes on it.
  EXPECT_EQ(texture->GetFrame(2)->GetSegmentCount(), 0);
  // A reload keeps the table the frames share.
  Reload(texture);
  // Pointers are compared, not contents. If the reload gave the base a new table and dropped the
  // old one, the frame would be left pointing at the dropped one.
  EXPECT_EQ(texture->GetFrame(1)->Segments, texture->Segments);
}

TEST_F(Textures, AnimationsCountTheFramesReadSoFar) {
  // The same three images, with the animation written either after the last or straight after the
  // first. It carries no frame count of its own, so its place in the file decides the result: 3 or
  // 1.
  auto build = [](bool animationFirst) {
    TTpxWriter writer;
    writer.AddImage(Image(2, 2, 21));
    if (animationFirst) writer.AddAnimation(2.0f, "0-1");
    writer.AddImage(Image(2, 2, 21));
    writer.AddImage(Image(2, 2, 21));
    if (!animationFirst) writer.AddAnimation(2.0f, "0-1");
    return writer.Bytes();
  };
  TBaseImageTexture* after = Load("G2After", build(false));
  EXPECT_EQ(after->GetAnimationCount(), 1);
  EXPECT_EQ(after->GetAnimationFirstFrame(1), 0);
  EXPECT_EQ(after->GetAnimationFrameCount(1), 3);
  EXPECT_EQ(after->GetAnimationDuration(1), 2.0f);
  TBaseImageTexture* before = Load("G2Before", build(true));
  EXPECT_EQ(before->GetAnimationFrameCount(1), 1);
  // The first load met the animation when one frame had been read. The reload counts the frames
  // kept from that load, so the same file now gives 3.
  Reload(before);  // the frames exist by now
  EXPECT_EQ(before->GetAnimationFrameCount(1), 3);
  EXPECT_EQ(before->GetFrameCount(), 3);

  // Frames picked by phase; the end of a curve ending at 1 is the last frame, and frame
  // numbers beyond those present show the base.
  TTpxWriter writer;
  for (int i = 0; i < 3; ++i) writer.AddImage(Image(2, 2, 21));
  writer.AddAnimations(
      {{0, 3, 1.0f, "0-1"}, {2, 3, 1.0f, ""}, {-5, 2, 1.0f, ""}, {1, 0x7FFFFFFF, 1.0f, "0-1"}});
  TBaseImageTexture* texture = Load("G2Phases", writer.Bytes());
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The phase is limited to 0 through 1 and scaled by the frame count. In animation 1, 0.34 * 3 =
  // 1.02 picks frame 1, and 1.0 * 3 = 3 is held at frame 2. In animation 2, 0.5 * 3 = 1.5 gives
  // step 1 from frame 2, so frame 3, which doesn't exist, and the base is shown. NaN and the
  // indexes 0 and 5 also give the base.
  const struct {
    int32_t Index;
    float Phase;
    TTexture* Expected;
  } cases[] = {
      {1, 0.0f, texture},
      {1, 0.34f, texture->GetFrame(1)},
      {1, 0.999f, texture->GetFrame(2)},
      {1, 1.0f, texture->GetFrame(2)},
      {1, 7.0f, texture->GetFrame(2)},
      {1, -3.0f, texture},
      {1, nan, texture},
      {2, 0.0f, texture->GetFrame(2)},
      {2, 0.5f, texture},  // frame 3 is not there
      {3, 0.9f, texture},
      {4, 1.0f, texture},  // far beyond the frames, without overflowing on the way
      {4, 0.0f, texture->GetFrame(1)},
      {0, 0.5f, texture},
      {5, 0.5f, texture},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(texture->GetAnimationFrame(c.Index, c.Phase), c.Expected)
        << c.Index << " at " << c.Phase;
    EXPECT_EQ(texture->GetFrame(1)->GetAnimationFrame(c.Index, c.Phase), c.Expected);
  }
  // An animation that doesn't exist answers with one frame and an empty curve, so callers need no
  // check of the index.
  EXPECT_EQ(texture->GetAnimationFrameCount(9), 1);
  EXPECT_EQ(texture->GetAnimationCurve(0), "");
}

TEST_F(Textures, ATextureReleasedWhileShownLivesUntilNothingShowsIt) {
  TTpxWriter writer;
  writer.AddImage(Image(2, 2, 21));
  writer.AddImage(Image(2, 2, 21));
  TBaseImageTexture* texture = Load("G2Splash", writer.Bytes());
  TTexture* frame = texture->GetFrame(1);
  // The device handle is noted now because the texture object is gone by the end of this part;
  // later checks go by the handle alone.
  const host::TGpuTexture onDevice = texture->DeviceTexture;
  TSprite* showsBase = nullptr;
  TSprite* showsFrame = nullptr;
  CreateSprite(showsBase, GetScreenCanvas(), 0);
  CreateSprite(showsFrame, GetScreenCanvas(), 0);
  showsBase->SetTexture(0, texture);
  showsFrame->SetTexture(0, frame);
  ReleaseTexture(texture);
  // The release takes the name off the list at once, although both sprites still show the texture.
  EXPECT_EQ(GetTextures().Find("G2Splash"), nullptr);
  RenderFrame();
  EXPECT_EQ(gpu.Draws[0].Textures[0], onDevice);  // still drawn as it was
  ReleaseSprite(showsBase);
  // No sprite shows the base any more, but one shows its frame, and that keeps the base and its
  // device texture alive.
  EXPECT_EQ(gpu.Textures.count(onDevice), 1u);
  ReleaseSprite(showsFrame);
  EXPECT_EQ(gpu.Textures.count(onDevice), 0u);  // freed with the last stage showing it

  // Asking for the name again reads the file again.
  EXPECT_NE(GetTexture("G2Splash")->DeviceTexture, 0u);
  // One nothing shows goes at once; textures outside the list are left alone.
  TBaseImageTexture* again = GetTexture("G2Splash");
  const host::TGpuTexture second = again->DeviceTexture;
  ReleaseTexture(again);
  EXPECT_EQ(gpu.Textures.count(second), 0u);
  // The empty texture isn't in the list and must survive this, and null is accepted and does
  // nothing.
  ReleaseTexture(GetEmptyTexture());
  ReleaseTexture(nullptr);
  EXPECT_TRUE(GetEmptyTexture()->Loaded);

  // A stage stepping through the frames of a released texture keeps it alive on the way.
  TBaseImageTexture* animated = Load("G2Animated", writer.Bytes());
  TSprite* steps = nullptr;
  CreateSprite(steps, GetScreenCanvas(), 0);
  steps->SetTexture(0, animated);
  // From here the sprite's stage is the sole thing holding the texture.
  ReleaseTexture(animated);
  TTexture* next = animated->GetFrame(1);
  // Base and frames live and die together, so the new reference has to be taken before the old one
  // is dropped. In the other order the count would touch zero in between and free the very frame
  // being set.
  steps->SetTexture(0, next);
  EXPECT_EQ(next->RefCount, 1);
  steps->SetTexture(0, animated);
  EXPECT_EQ(animated->RefCount, 1);
  // Read before the sprite goes, since that frees the texture object.
  const host::TGpuTexture animatedOnDevice = animated->DeviceTexture;
  ReleaseSprite(steps);
  EXPECT_EQ(gpu.Textures.count(animatedOnDevice), 0u);

  // Still shown when the video stops: freed then.
  TBaseImageTexture* kept = Load("G2Kept", OneImage(1, 1));
  TSprite* sprite = nullptr;
  CreateSprite(sprite, GetScreenCanvas(), 0);
  sprite->SetTexture(0, kept);
  ReleaseTexture(kept);
  // The sprite is deliberately not released first: stopping the video has to free a texture that
  // is off the list and still shown. The fake device counts what remained when it was destroyed.
  FinalizeVideo();
  EXPECT_EQ(gpu.TexturesLeftAtDestroy, 0u);
}

// Pictures of the language and branding folders, in two languages.
class Pictures : public VideoTest {
 protected:
  void SetUp() override {
    VideoTest::SetUp();
    // The second language is added before the start, so it is there when the engine starts up.
    AddLanguage("German");
    StartVideo();
    // Either the switch succeeds or English was current already; both leave the tests in a known
    // language.
    ASSERT_TRUE(SetCurrentLanguage("English", false) || GetCurrentLanguageName() == "English");
  }
  // An 8-bit RGBA PNG of one row of (R, G, B, A) pixels.
  static std::string Png(const std::vector<uint8_t>& rgba, TPngColorType type = pngRgba) {
    TPngDescription png;
    // The width follows from the byte count: 12 bytes of RGBA make 3 pixels, 6 bytes of RGB make
    // 2.
    png.Width = static_cast<int32_t>(rgba.size() / (type == pngRgba ? 4 : 3));
    png.ColorType = type;
    png.Rows = rgba;
    return WritePng(png);
  }
  // Pixels on the device as (B, G, R, A) bytes.
  std::vector<uint8_t> DevicePixels(const std::string& name) {
    return OnDevice(GetTexture(name)).Pixels;
  }
};

TEST_F(Pictures, PicturesWithAlphaArePremultiplied) {
  WriteProgramFile("Languages/English/G2Alpha.png",
                   Png({255, 128, 0, 128, 255, 255, 255, 255, 10, 20, 30, 0}));
  // The first pixel is (255, 128, 0) at alpha 128. Each colour is scaled and the order reversed to
  // blue, green, red, giving 0, 64, 127 and alpha 128. The fully transparent pixel loses its
  // colour entirely.
  EXPECT_EQ(DevicePixels("G2Alpha"),
            (std::vector<uint8_t>{0, 64, 127, 128, 254, 254, 254, 255, 0, 0, 0, 0}));
  TBaseImageTexture* texture = GetTexture("G2Alpha");
  EXPECT_EQ(texture->Width, 3);
  EXPECT_EQ(OnDevice(texture).Format, host::gpuA8R8G8B8);
  EXPECT_EQ(texture->GetSegmentCount(), 0);  // pictures have no segments
  EXPECT_EQ(texture->SegmentsName, "");

  // Without alpha the picture stays as it is, opaque.
  WriteProgramFile("Branding/G2Plain.png", Png({255, 128, 0, 7, 8, 9}, pngRgb));
  // Here 255 stays 255 and doesn't drop to 254, which shows that the premultiplication is skipped
  // for pictures without alpha.
  EXPECT_EQ(DevicePixels("G2Plain"), (std::vector<uint8_t>{0, 128, 255, 255, 9, 8, 7, 255}));
  TJpegDescription jpeg;
  jpeg.Width = 8;
  jpeg.Height = 8;
  jpeg.Color = jpegGrey;
  jpeg.Samples.assign(64, 200);
  const std::string bytes = WriteJpeg(jpeg);
  WriteProgramFile("Branding/G2Photo.jpg", bytes);
  host::TImageData decoded;
  std::string error;
  // JPEG is lossy, so the samples of 200 can't be expected back exactly. The expectation comes
  // from the same decoder.
  ASSERT_TRUE(host::DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                decoded, error));
  EXPECT_EQ(DevicePixels("G2Photo"), decoded.Bits);
  EXPECT_EQ(DevicePixels("G2Photo")[3], 255);
  EXPECT_EQ(Log(), "");
}

TEST_F(Pictures, BrokenPicturesAreMissingWithTheirLogLine) {
  std::string png = Png({1, 2, 3, 4});
  // Twenty bytes is more than the 12-byte end chunk of a PNG, so the cut reaches into the chunk
  // before it.
  png.resize(png.size() - 20);  // the image data ends early
  WriteProgramFile("Branding/G2Cut.png", png);
  WriteProgramFile("Branding/G2Junk.jpg", "not a picture at all");
  for (const char* name : {"G2Cut", "G2Junk"}) {
    TBaseImageTexture* texture = GetTexture(name);
    EXPECT_TRUE(texture->Missing) << name;
    EXPECT_FALSE(texture->Loaded) << name;
    EXPECT_EQ(texture->DeviceTexture, 0u);
  }
  // The junk picture was loaded last, so its line must be the very end of the log: the last match
  // has to start exactly one line's length before the end. For the cut PNG just the opening of its
  // line is checked.
  EXPECT_EQ(Log().rfind("Failed to load texture (Unknown picture format)"),
            Log().size() - std::string("Failed to load texture (Unknown picture format)").size());
  EXPECT_EQ(Log().find("Failed to load texture ("), 0u) << Log();
  EXPECT_EQ(GetExecutionTrackDepth(), 0);
}

TEST_F(Pictures, LanguageChangeReloadsOnlyWhatNothingShows) {
  const std::vector<uint8_t> red = {255, 0, 0, 255}, green = {0, 255, 0, 255};
  // Opaque pixels of a picture with alpha lose a level in the premultiplication.
  const std::vector<uint8_t> redOnDevice = {0, 0, 254, 255}, greenOnDevice = {0, 254, 0, 255};
  for (const char* name : {"G2Flag", "G2Other"}) {
    // Both languages have the same file names in different colours, so the pixels on the device
    // tell which language's file was read.
    WriteProgramFile(std::string("Languages/English/") + name + ".png", Png(red));
    WriteProgramFile(std::string("Languages/German/") + name + ".png", Png(green));
  }
  WriteOrdinary("G2Ordinary", ".tpx", OneImage(1, 1));
  TSprite* shows = nullptr;
  CreateSprite(shows, GetScreenCanvas(), 0);
  shows->SetTextureName(0, "G2Flag");
  TBaseImageTexture* other = GetTexture("G2Other");
  TBaseImageTexture* ordinary = GetTexture("G2Ordinary");

  ASSERT_TRUE(SetCurrentLanguage("German", false));
  // The switch comes first, so that whatever is dropped here is next read from the new language's
  // folder.
  InvalidateLanguageTextures();
  EXPECT_TRUE(GetTexture("G2Flag")->Loaded);  // shown: keeps the old picture
  EXPECT_EQ(DevicePixels("G2Flag"), redOnDevice);
  // Nothing shows this one, so it is unloaded at once; the ordinary texture stays because its file
  // doesn't depend on the language.
  EXPECT_FALSE(other->Loaded);
  EXPECT_TRUE(ordinary->Loaded);
  TSprite* later = nullptr;
  CreateSprite(later, GetScreenCanvas(), 0);
  later->SetTexture(0, other);  // its next use reads the current language's file
  EXPECT_EQ(OnDevice(other).Pixels, greenOnDevice);

  // The roles are now swapped: the flag is no longer shown while the other one is, so this second
  // change unloads the flag and spares the other.
  ReleaseSprite(shows);
  ASSERT_TRUE(SetCurrentLanguage("English", false));
  InvalidateLanguageTextures();
  // Looking up a texture that exists doesn't load it again. It stays unloaded until a sprite uses
  // it, as the lines after this do.
  EXPECT_FALSE(GetTexture("G2Flag")->Loaded);
  EXPECT_TRUE(other->Loaded);
  CreateSprite(shows, GetScreenCanvas(), 0);
  shows->SetTextureName(0, "G2Flag");
  EXPECT_EQ(DevicePixels("G2Flag"), redOnDevice);
  EXPECT_EQ(GetExecutionTrackDepth(), 0);
}

// The textures the build writes into the demo folder.
class DemoTextures : public VideoTest {};

TEST_F(DemoTextures, LoadFromTheBuiltDemoFolder) {
  // The folder macro is joined directly to the file name, so it must end in a separator. The path
  // has to be set before the start, which is why this test calls StartVideo itself.
  system.ExecutablePath = std::string(QM_DEMO_FOLDER) + "quillmoor";
  StartVideo();
  TBaseImageTexture* tiles = GetTexture("G2DemoTiles");
  ASSERT_TRUE(tiles->Loaded);
  EXPECT_EQ(tiles->Width, 64);
  EXPECT_EQ(tiles->Height, 32);
  ASSERT_EQ(tiles->GetSegmentCount(), 8);
  EXPECT_EQ(tiles->GetSegmentSize(7), (TPoint{16, 16}));
  // Eight 16 by 16 segments fill the 64 by 32 picture as four columns and two rows. Segment 5 is
  // column 1 of row 1, at 16 / 64 = 0.25 and 16 / 32 = 0.5.
  EXPECT_EQ(tiles->GetSegment(5)->OffsetU, 0.25f);
  EXPECT_EQ(tiles->GetSegment(5)->OffsetV, 0.5f);
  TBaseImageTexture* lantern = GetTexture("G2DemoLantern");
  ASSERT_TRUE(lantern->Loaded);
  EXPECT_EQ(lantern->GetFrameCount(), 3);
  EXPECT_EQ(lantern->GetAnimationCount(), 1);
  EXPECT_EQ(lantern->GetAnimationFrameCount(1), 3);
  // 0.99 * 3 = 2.97, which rounds down to the last frame, number 2.
  EXPECT_EQ(lantern->GetAnimationFrame(1, 0.99f), lantern->GetFrame(2));
  TBaseImageTexture* mask = GetTexture("G2DemoMask");
  ASSERT_TRUE(mask->Loaded);
  EXPECT_EQ(OnDevice(mask).Format, host::gpuA8);
  // At one byte per pixel, this index is column 16 of row 16 in rows of 33 pixels.
  EXPECT_EQ(OnDevice(mask).Pixels[16 * 33 + 16], 255);
  EXPECT_EQ(OnDevice(mask).Pixels[0], 0);
  EXPECT_EQ(Log(), "");
}

}  // namespace
