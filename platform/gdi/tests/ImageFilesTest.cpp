// Bitmaps and picture files: BMP at every depth, PNG, JPEG, and bad input.

#include "platform/gdi/ImageFiles.h"

#include "TestPicture.h"

#include <cstdio>
#include <unistd.h>
#include <filesystem>
#include <functional>

namespace ImageFilesTest {

namespace {

// A picture of a few standard colours, so that every palette holds them exactly.
void Paint(TBitmap& b, bool blackAndWhite) {
  // At 24 bits a row of 37 pixels takes 111 bytes and is padded to 112; at 1 bit it takes 5 bytes
  // and is padded to 8.
  b.SetSize(37, 21);  // odd sizes exercise the row padding
  TCanvas& c = *b.GetCanvas();
  c.Brush->SetColor(clWhite);
  c.FillRect(Rect(0, 0, 37, 21));
  c.Pen->SetColor(clBlack);
  // With blackAndWhite set, the shapes stay within the two colours that a 1-bit palette holds.
  c.Brush->SetColor(blackAndWhite ? clBlack : clRed);
  c.Rectangle(2, 2, 20, 12);
  c.Brush->SetColor(blackAndWhite ? clWhite : clBlue);
  c.Ellipse(15, 6, 35, 20);
  c.Pen->SetColor(blackAndWhite ? clBlack : clLime);
  c.MoveTo(0, 20);
  c.LineTo(36, 0);
}

// Lists the colours row by row from the top, so two lists match when count, order and colours
// match. The dimensions are not part of the list, which is why tests that care about them compare
// width and height separately.
std::vector<TColor> Pixels(const TBitmap& b) {
  std::vector<TColor> v;
  for (int y = 0; y < b.GetHeight(); ++y)
    for (int x = 0; x < b.GetWidth(); ++x) v.push_back(b.GetPixelColor(x, y));
  return v;
}

// Builds a path and creates nothing; the caller removes the file. The process id in the name keeps
// test runs going on at the same time from overwriting each other's files.
std::string TempFile(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("kv_gdi_" + std::to_string(::getpid()) + "_" + name)).string();
}

TEST(ImageFiles, BmpRoundTripsAtEveryDepth) {
  const struct {
    TPixelFormat Format;
    int HeaderBits;
  } cases[] = {{pf1bit, 1}, {pf4bit, 4}, {pf8bit, 8}, {pf24bit, 24}, {pf32bit, 32}, {pfDevice, 24}};
  for (const auto& k : cases) {
    TBitmap b;
    Paint(b, k.Format == pf1bit);
    b.SetPixelFormat(k.Format);
    // Read after the change of depth, so the comparison covers saving and loading and not the
    // colour reduction itself.
    const auto before = Pixels(b);
    const std::vector<uint8_t> data = b.SaveToBytes();
    // A BMP starts with a 14-byte file header and a 40-byte info header, 54 bytes together. The
    // assertion stops the test before data[28] could be read past the end.
    ASSERT_GE(data.size(), 54u);
    // Offset 28 holds the low byte of the bit count, which is enough for depths up to 32. A
    // pfDevice bitmap is expected to be written with 24 bits.
    EXPECT_EQ(data[28], k.HeaderBits) << "format " << int(k.Format);
    TBitmap back;
    back.LoadFromBytes(data);
    EXPECT_EQ(back.GetWidth(), 37);
    EXPECT_EQ(back.GetHeight(), 21);
    EXPECT_EQ(Pixels(back), before) << "format " << int(k.Format);
  }
}

TEST(ImageFiles, MonochromeBitmapReducesColoursToBlackAndWhite) {
  TBitmap b(4, 1);
  TCanvas& c = *b.GetCanvas();
  // The near-black and near-white pixels are checked after the reduction. The red one at index 2
  // is later drawn over.
  const TColor in[] = {RGB(20, 20, 20), RGB(240, 230, 250), clRed, clYellow};
  for (int i = 0; i < 4; ++i) c.SetPixel(i, 0, in[i]);
  b.SetMonochrome(true);
  EXPECT_EQ(b.GetPixelColor(0, 0), clBlack);
  EXPECT_EQ(b.GetPixelColor(1, 0), clWhite);
  // Drawing into a 1-bit bitmap gives palette colours only.
  c.SetPixel(2, 0, RGB(200, 200, 200));
  // The light grey is matched to the nearer of the two palette entries at the moment it is drawn,
  // without another call to SetMonochrome.
  EXPECT_EQ(b.GetPixelColor(2, 0), clWhite);
}

TEST(ImageFiles, PngRoundTripIsExactAndKeepsAlpha) {
  TPngImage png;
  Paint(png, false);
  const auto before = Pixels(png);
  const std::string file = TempFile("roundtrip.png");
  png.SaveToFile(file);
  TPicture pic;
  pic.LoadFromFile(file);
  // The picture chooses its class when it loads the file, so the class is checked as well as the
  // pixels.
  ASSERT_NE(dynamic_cast<TPngImage*>(pic.GetGraphic()), nullptr);
  EXPECT_EQ(Pixels(*pic.GetBitmap()), before);
  std::filesystem::remove(file);

  TPngImage alpha;
  alpha.SetSize(2, 1);
  alpha.SetPixelFormat(pf32bit);
  uint8_t* row = alpha.ScanLine(0);
  // The first pixel has alpha 40 and colour bytes that must come back as 10, 20, 30. Scaling the
  // colours by the alpha on the way would change them.
  const uint8_t px[8] = {10, 20, 30, 40, 1, 2, 3, 255};  // B, G, R, A
  std::copy(px, px + 8, row);
  TPngImage back;
  back.LoadFromBytes(alpha.SaveToBytes());
  // The byte comparison below needs two pixels of four bytes each, so the format has to be
  // confirmed first.
  ASSERT_EQ(back.GetPixelFormat(), pf32bit);
  EXPECT_TRUE(std::equal(px, px + 8, back.ScanLine(0)));
}

TEST(ImageFiles, JpegRoundTripIsClose) {
  TJPEGImage jpg;
  jpg.SetSize(64, 48);
  TCanvas& c = *jpg.GetCanvas();
  // The largest values are 63 * 4 = 252 and 47 * 5 = 235, so neither ramp wraps around in a byte.
  // A wrap would put a hard edge into the smooth picture, which lossy compression reproduces less
  // closely.
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) c.SetPixel(x, y, RGB(uint8_t(x * 4), uint8_t(y * 5), 128));
  jpg.CompressionQuality = 95;
  TPicture pic;
  const std::string file = TempFile("roundtrip.jpg");
  jpg.SaveToFile(file);
  pic.LoadFromFile(file);
  // Removed before the assertions, because a failing ASSERT leaves the test at once and would skip
  // a later removal.
  std::filesystem::remove(file);
  ASSERT_NE(dynamic_cast<TJPEGImage*>(pic.GetGraphic()), nullptr);
  const TBitmap& back = *pic.GetBitmap();
  ASSERT_EQ(back.GetWidth(), 64);
  double sum = 0;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      const TColor a = jpg.GetPixelColor(x, y), b = back.GetPixelColor(x, y);
      sum += std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b)) +
             std::abs(GetBValue(a) - GetBValue(b));
    }
  // The mean difference per channel: 64 * 48 * 3 = 9216 samples, so the sum has to stay below
  // 27648.
  EXPECT_LT(sum / (64 * 48 * 3), 3.0);
}

TEST(ImageFiles, ScanLineHasThePlatformsByteOrder) {
  TBitmap b(3, 2);
  b.SetPixelFormat(pf24bit);
  b.GetCanvas()->SetPixel(1, 1, RGB(10, 20, 30));
  const uint8_t* row = b.ScanLine(1);
  // Pixel 1 of a 24-bit row starts at byte 1 * 3 = 3.
  EXPECT_EQ(row[3], 30);  // blue first
  EXPECT_EQ(row[4], 20);
  EXPECT_EQ(row[5], 10);
  b.SetPixelFormat(pf8bit);
  // Direct row access is refused for this indexed format.
  EXPECT_THROW(b.ScanLine(0), EInvalidGraphic);
  b.SetPixelFormat(pf32bit);
  // The bitmap has rows 0 and 1, so 2 is the first index out of range. The format is set back to
  // 32 bits first, so that the row number is the reason for the refusal.
  EXPECT_THROW(b.ScanLine(2), EInvalidGraphic);
}

TEST(ImageFiles, DamagedFilesAreRefusedWithAMessage) {
  TBitmap good;
  Paint(good, false);
  std::vector<uint8_t> bmp = good.SaveToBytes();
  TPngImage png;
  Paint(png, false);
  std::vector<uint8_t> pngData = png.SaveToBytes();
  TJPEGImage jpg;
  Paint(jpg, false);
  std::vector<uint8_t> jpgData = jpg.SaveToBytes();

  // Takes the vector by value, so the intact data stays available for the next case.
  const auto cut = [](std::vector<uint8_t> v, size_t n) {
    v.resize(n);
    return v;
  };
  TBitmap b;
  EXPECT_THROW(b.LoadFromBytes(cut(bmp, bmp.size() - 10)), EInvalidGraphic);
  // 20 bytes end inside the headers, in the middle of the width field at offsets 18 to 21, while
  // the cut before this one only loses pixel data.
  EXPECT_THROW(b.LoadFromBytes(cut(bmp, 20)), EInvalidGraphic);
  std::vector<uint8_t> huge = bmp;
  huge[18] = 0xFF, huge[19] = 0xFF, huge[20] = 0xFF, huge[21] = 0x7F;  // width 2^31 - 1
  EXPECT_THROW(b.LoadFromBytes(huge), EInvalidGraphic);
  std::vector<uint8_t> depth = bmp;
  depth[28] = 7;
  EXPECT_THROW(b.LoadFromBytes(depth), EInvalidGraphic);
  EXPECT_THROW(b.LoadFromBytes(pngData), EInvalidGraphic);  // a bitmap reads BMP only
  TPngImage p;
  EXPECT_THROW(p.LoadFromBytes(cut(pngData, pngData.size() / 2)), EInvalidGraphic);
  TJPEGImage j;
  EXPECT_THROW(j.LoadFromBytes(cut(jpgData, 40)), EInvalidGraphic);
  // The same data was already expected to throw above, so this block only has to look at the
  // message, which must name the depth found.
  try {
    b.LoadFromBytes(depth);
  } catch (const EInvalidGraphic& e) {
    EXPECT_NE(e.Message().find("7 bits"), std::string::npos) << e.Message();
  }
}

TEST(ImageFiles, FailedLoadKeepsThePicture) {
  TPicture pic;
  TBitmap b;
  Paint(b, false);
  pic.SetGraphic(&b);
  const std::string file = TempFile("notapicture.bmp");
  // Five bytes that begin with the BMP signature but end long before its headers do. The second
  // content, "xyz", has no picture signature at all.
  ImageFiles::WriteFileBytes(file, {'B', 'M', 1, 2, 3});
  EXPECT_THROW(pic.LoadFromFile(file), EInvalidGraphic);
  ImageFiles::WriteFileBytes(file, {'x', 'y', 'z'});
  EXPECT_THROW(pic.LoadFromFile(file), EInvalidGraphic);
  std::filesystem::remove(file);
  // With the file gone the error is one of input and output, a different class from that for
  // unreadable content.
  EXPECT_THROW(pic.LoadFromFile(file), EInOutError);
  EXPECT_EQ(pic.GetWidth(), 37);
  EXPECT_EQ(Pixels(*pic.GetBitmap()), Pixels(b));
}

// A picture file that its reader refuses is named in the refusal, before the reader's
// reason, whichever class reads it; the exception keeps its class and the holder its
// picture.
TEST(ImageFiles, RefusalsOfAPictureFileNameTheFile) {
  TBitmap good;
  Paint(good, false);
  std::vector<uint8_t> bmp = good.SaveToBytes();
  // Width -5, height 0.
  for (int i = 0; i < 8; ++i) bmp[18 + i] = 0;
  // Low byte first this is 0xFFFFFFFB, which is -5 as a signed 32-bit number. The loop before it
  // cleared width and height together, so the height stays 0.
  bmp[18] = 0xFB, bmp[19] = 0xFF, bmp[20] = 0xFF, bmp[21] = 0xFF;
  TPngImage png;
  Paint(png, false);
  std::vector<uint8_t> pngData = png.SaveToBytes();
  pngData.resize(pngData.size() / 2);
  const std::string bmpFile = TempFile("bad size.bmp"), pngFile = TempFile("cut short.png");
  ImageFiles::WriteFileBytes(bmpFile, bmp);
  ImageFiles::WriteFileBytes(pngFile, pngData);
  const std::string sizeReason = "Bitmap picture has an invalid size -5 x 0";
  const struct {
    const char* Name;
    // The lambdas capture the file names by reference, so bmpFile and pngFile must outlive the
    // table.
    std::function<void()> Load;
    std::string File, Reason;
  } cases[] = {
      {"picture holder", [&] { TPicture p; p.LoadFromFile(bmpFile); }, bmpFile, sizeReason},
      {"bitmap", [&] { TBitmap b; b.LoadFromFile(bmpFile); }, bmpFile, sizeReason},
      {"PNG image", [&] { TPngImage p; p.LoadFromFile(pngFile); }, pngFile, "PNG image is not valid"},
      {"picture holder of a PNG", [&] { TPicture p; p.LoadFromFile(pngFile); }, pngFile, "PNG image is not valid"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    try {
      c.Load();
      // Reached when the load did not throw. An exception of another class is not caught here and
      // fails the test by itself.
      ADD_FAILURE() << "read";
    } catch (const EInvalidGraphic& e) {
      // rfind with position 0 can match only at the start, so this is a prefix test: further text
      // after the reason is accepted.
      EXPECT_EQ(e.Message().rfind("Cannot read the picture \"" + c.File + "\": " + c.Reason, 0), 0u) << e.Message();
    }
  }
  TPicture kept;
  kept.SetGraphic(&good);
  EXPECT_THROW(kept.LoadFromFile(bmpFile), EInvalidGraphic);
  EXPECT_EQ(Pixels(*kept.GetBitmap()), Pixels(good));
  std::filesystem::remove(bmpFile);
  std::filesystem::remove(pngFile);
}

}  // namespace

}  // namespace ImageFilesTest
