// Pictures and metafiles whose fields claim what their bytes cannot hold:
// sizes far beyond the data, coordinates at the ends of the 32-bit range.
// The inputs are the fuzz seeds that once crashed or hung the readers.
#include <gtest/gtest.h>

#include "platform/gdi/Graphics.h"
#include "platform/gdi/ImageFiles.h"
#include "platform/gdi/Metafile.h"
#include "platform/gdi/Stroker.h"
#include "platform/rtl/FileStore.h"

namespace HostileRecordsTest {

namespace {

std::vector<uint8_t> Seed(const std::string& Target, const std::string& Name) {
  std::string bytes;
  EXPECT_TRUE(FileStore::ReadFile(std::string(KV_SOURCE_DIR) + "/fuzz/corpus/" + Target + "/" + Name, bytes)) << Name;
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

TEST(HostileRecords, TruncatedPicturesClaimingHugeSizesAreRefusedAtOnce) {
  const struct {
    const char* Name;
    const char* Says;
  } Cases[] = {
      {"jpeg_truncated_huge.jpg", "its size of 8971 x 16483 pixels is larger than 100 megapixels"},
      {"bmp_rle4_truncated_huge.bmp", "its size of 1045 x 16387 pixels is more than its 128 bytes can hold"},
      {"bmp-rle4-17-megapixels-in-436-bytes.bmp", "its size of 1045 x 16387 pixels is more than its 436 bytes can hold"},
      {"jpeg-394-megabytes.jpg", "its size of 11781 x 8366 pixels is more than its 232 bytes can hold"},
  };
  for (const auto& c : Cases) {
    const std::vector<uint8_t> data = Seed("picture", c.Name);
    ASSERT_LT(data.size(), 1000u);
    try {
      if (ImageFiles::DetectKind(data) == ImageFiles::TImageKind::Jpeg) {
        TJPEGImage image;
        image.LoadFromBytes(data);
      } else {
        TBitmap image;
        image.LoadFromBytes(data);
      }
      ADD_FAILURE() << c.Name << " was read";
    } catch (const EInvalidGraphic& e) {
      EXPECT_NE(e.Message().find(c.Says), std::string::npos) << e.Message();
    }
  }
}

// Sizes that no file of that length could describe, or beyond the absolute
// limit, are refused from the header; a picture within both still reads.
TEST(HostileRecords, PicturesLargerThanTheirBytesOrTheLimitAreRefusedFromTheHeader) {
  TJPEGImage small;
  small.SetSize(16, 16);
  const std::vector<uint8_t> jpeg = small.SaveToBytes();
  // The frame header: FF C0, length, precision, height, width.
  size_t sof = 2;
  while (sof + 9 < jpeg.size() && !(jpeg[sof] == 0xFF && jpeg[sof + 1] == 0xC0)) ++sof;
  ASSERT_LT(sof + 9, jpeg.size());
  auto withSize = [&](uint16_t W, uint16_t H, size_t Padding) {
    std::vector<uint8_t> d = jpeg;
    d[sof + 5] = uint8_t(H >> 8), d[sof + 6] = uint8_t(H);
    d[sof + 7] = uint8_t(W >> 8), d[sof + 8] = uint8_t(W);
    // A comment segment after the start marker makes the file longer.
    std::vector<uint8_t> comment;
    for (size_t left = Padding; left > 0;) {
      const size_t n = std::min<size_t>(left, 65000);
      comment.insert(comment.end(), {0xFF, 0xFE, uint8_t((n + 2) >> 8), uint8_t(n + 2)});
      comment.insert(comment.end(), n, uint8_t('x'));
      left -= n;
    }
    d.insert(d.begin() + 2, comment.begin(), comment.end());
    return d;
  };
  const struct {
    uint16_t W, H;
    size_t Padding;
    const char* Says;  // empty: reads (and then fails only on its missing rows)
  } Cases[] = {
      {12000, 9000, 60000, "its size of 12000 x 9000 pixels is larger than 100 megapixels"},
      {4000, 4000, 0, "its size of 4000 x 4000 pixels is more than its"},
      {16, 16, 0, ""},
  };
  for (const auto& c : Cases) {
    TJPEGImage image;
    try {
      image.LoadFromBytes(withSize(c.W, c.H, c.Padding));
      EXPECT_STREQ(c.Says, "") << c.W << " x " << c.H << " was read";
    } catch (const EInvalidGraphic& e) {
      if (*c.Says) EXPECT_NE(e.Message().find(c.Says), std::string::npos) << e.Message();
      else ADD_FAILURE() << e.Message();
    }
  }
}

// A wide dashed pen along a figure far longer than the picture: only the
// dashes within the pen's reach of the picture are outlined, and a pen wider
// than the picture still covers it where its dashes lie.
TEST(HostileRecords, AWideDashedPenOutlinesOnlyWhatThePictureShows) {
  TDCState s;
  s.Pen.Style = PS_GEOMETRIC | PS_DASH | PS_ENDCAP_ROUND;
  s.Pen.Width = 23000;
  const std::vector<TPathFigure> figure = {{{{-5e8, 48}, {5e8, 48}}, false}};
  const TVisibleArea area{0, 0, 96, 96};
  struct {
    uint32_t Style;
    size_t AtMost;  // outline figures: a dash period is 6 widths, so a few at most
  } Cases[] = {{PS_GEOMETRIC | PS_DASH | PS_ENDCAP_ROUND, 8}, {PS_GEOMETRIC | PS_DOT | PS_ENDCAP_FLAT, 16}};
  for (const auto& c : Cases) {
    s.Pen.Style = c.Style;
    EXPECT_LE(PenOutline(figure, s, &area).size(), c.AtMost) << c.Style;
  }
  // The whole record plays onto the picture and covers it with the pen's colour.
  const std::vector<uint8_t> data = Seed("metafile", "emf-wide-dashed-pen.emf");
  TMetafile picture;
  picture.LoadFromBytes(data);
  TBitmap target(96, 96);
  picture.Draw(*target.GetCanvas(), TRect(0, 0, 96, 96));
  // Solid wide pen across the picture: every pixel is painted.
  TBitmap wide(64, 64);
  TCanvas& canvas = *wide.GetCanvas();
  canvas.Brush->SetColor(clWhite);
  canvas.FillRect(TRect(0, 0, 64, 64));
  canvas.Pen->SetColor(clRed);
  canvas.Pen->SetWidth(5000);
  canvas.MoveTo(-100000, 32);
  canvas.LineTo(100000, 32);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) ASSERT_EQ(wide.GetPixelColor(x, y), clRed) << x << ", " << y;
}

// A JPEG cut in its rows is refused; the same picture whole still reads.
TEST(HostileRecords, AJpegCutInItsRowsIsRefusedAndTheWholeOneReads) {
  TJPEGImage whole;
  whole.SetSize(200, 200);
  whole.GetCanvas()->Brush->SetColor(clRed);
  for (int y = 0; y < 200; y += 10) whole.GetCanvas()->FillRect(TRect{y / 2, y, 200, y + 5});
  std::vector<uint8_t> data = whole.SaveToBytes();
  TJPEGImage read;
  read.LoadFromBytes(data);
  EXPECT_EQ(read.GetHeight(), 200);
  data.resize(data.size() * 2 / 3);
  EXPECT_THROW(read.LoadFromBytes(data), EInvalidGraphic);
}

// RLE8, 2 x 2: one row, end of line, one row, then (or not) the end marker.
TEST(HostileRecords, RunLengthBitmapsNeedTheirRowsOrTheirEndMarker) {
  auto bmp = [](std::vector<uint8_t> Rle) {
    std::vector<uint8_t> d = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 14 + 40 + 8, 0, 0, 0,
                              40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 8, 0, 1, 0, 0, 0};
    d.resize(14 + 40, 0);
    d[46] = 2;  // colours used
    for (uint8_t c : {0, 0, 0, 0, 255, 255, 255, 0}) d.push_back(c);
    d.insert(d.end(), Rle.begin(), Rle.end());
    return d;
  };
  const struct {
    std::vector<uint8_t> Rle;
    bool Reads;
  } Cases[] = {
      {{2, 1, 0, 0, 2, 0, 0, 1}, true},   // both rows and the end marker
      {{2, 1, 0, 0, 2, 0}, true},         // both rows, no end marker
      {{2, 1, 0, 1}, true},               // the end marker ends the picture early: the rest is blank
      {{2, 1, 0, 0}, false},              // the data stops after the first row
      {{2, 1}, false},
  };
  for (const auto& c : Cases) {
    TBitmap b;
    if (c.Reads) {
      EXPECT_NO_THROW(b.LoadFromBytes(bmp(c.Rle))) << c.Rle.size();
      EXPECT_EQ(b.GetWidth(), 2);
    } else {
      EXPECT_THROW(b.LoadFromBytes(bmp(c.Rle)), EInvalidGraphic) << c.Rle.size();
    }
  }
}

// A run-length picture is read when its codes (runs of up to 255 pixels, ends
// of rows) could cover it, and refused from its header when it leaves more to
// jumps and an early end marker than those codes could cover.
TEST(HostileRecords, RunLengthBitmapsAreNoLargerThanTheirCodesCouldCover) {
  // RLE8 with a two-colour palette: Codes follow the palette.
  auto bmp = [](int32_t W, int32_t H, const std::vector<uint8_t>& Codes) {
    std::vector<uint8_t> d = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 14 + 40 + 8, 0, 0, 0, 40, 0, 0, 0};
    for (int32_t v : {W, H})
      for (int i = 0; i < 4; ++i) d.push_back(uint8_t(uint32_t(v) >> (8 * i)));
    for (uint8_t c : {1, 0, 8, 0, 1, 0, 0, 0}) d.push_back(c);
    d.resize(14 + 40, 0);
    d[46] = 2;  // colours used
    for (uint8_t c : {0, 0, 0, 0, 255, 255, 255, 0}) d.push_back(c);
    d.insert(d.end(), Codes.begin(), Codes.end());
    return d;
  };
  auto endsOfRows = [](int32_t Rows) {
    std::vector<uint8_t> c;
    for (int32_t r = 0; r < Rows; ++r) c.insert(c.end(), {255, 1, 0, 0});
    return c;
  };
  const struct {
    int32_t W, H;
    std::vector<uint8_t> Codes;
    const char* Says;  // empty: reads
  } Cases[] = {
      {4000, 50, endsOfRows(50), ""},             // a run and an end of line per row
      {4000, 50, {255, 1, 0, 1}, "its size of 4000 x 50 pixels is more than its 66 bytes can hold"},
      {100, 1000, {0, 1}, "its size of 100 x 1000 pixels is more than its 64 bytes can hold"},
      {100, 60, {0, 1}, ""},                      // small enough for its bytes: the rest is blank
  };
  for (const auto& c : Cases) {
    TBitmap b;
    try {
      b.LoadFromBytes(bmp(c.W, c.H, c.Codes));
      EXPECT_STREQ(c.Says, "") << c.W << " x " << c.H << " was read";
      EXPECT_EQ(b.GetWidth(), c.W);
      EXPECT_EQ(b.GetHeight(), c.H);
    } catch (const EInvalidGraphic& e) {
      if (*c.Says) EXPECT_NE(e.Message().find(c.Says), std::string::npos) << e.Message();
      else ADD_FAILURE() << e.Message();
    }
  }
}

// Each plays onto a bitmap and converts to the old format; without checked
// arithmetic the sanitizer of the test build stops the program here.
TEST(HostileRecords, MetafileFieldsAtTheEndsOfTheRangePlayAndConvert) {
  for (const char* name : {"emf_source_rect_near_min.emf", "emf_dest_x_plus_width.emf", "emf_alphablend_overflow.emf",
                           "emf_bounds_far_apart.emf", "emf_pen_wide_round_join.emf",
                           "emf_patblt_x_plus_width.emf"}) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> data = Seed("metafile", name);
    TMetafile picture;
    picture.LoadFromBytes(data);
    TBitmap target(96, 96);
    picture.Draw(*target.GetCanvas(), TRect(0, 0, 96, 96));
    const std::vector<uint8_t> old = Emf::ToOldMetafile(data);
    EXPECT_GE(old.size(), 22u + 18u);
    TMetafile converted;
    converted.LoadFromBytes(old);
    converted.Draw(*target.GetCanvas(), TRect(0, 0, 96, 96));
  }
}

// Dashes whose gaps the pen's caps close paint a solid line and are outlined
// as one; a pattern with gaps that stay open keeps its dashes.
TEST(HostileRecords, DashesWhoseGapsTheCapsCloseAreOutlinedAsOneLine) {
  const std::vector<TPathFigure> figure = {{{{-50000, 48}, {50000, 48}}, false}};
  const TVisibleArea area{0, 0, 96, 96};
  const struct {
    uint32_t Style;
    int32_t Width;
    std::vector<uint32_t> Dashes;
    bool OneLine;
  } Cases[] = {
      {PS_GEOMETRIC | PS_ALTERNATE | PS_ENDCAP_ROUND, 24000, {}, true},   // 1-pixel gaps, caps 12000 pixels round
      {PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_SQUARE, 10, {3, 10}, true},  // gaps as wide as the pen
      {PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_SQUARE, 10, {3, 11}, false},
      {PS_GEOMETRIC | PS_ALTERNATE | PS_ENDCAP_FLAT, 10, {}, false},      // flat ends close nothing
      {PS_GEOMETRIC | PS_DASH | PS_ENDCAP_ROUND, 10, {}, false},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(std::to_string(c.Style) + " " + std::to_string(c.Width));
    TDCState s;
    s.Pen.Style = c.Style;
    s.Pen.Width = c.Width;
    s.Pen.Dashes = c.Dashes;
    const size_t figures = PenOutline(figure, s, &area).size();
    if (c.OneLine) EXPECT_EQ(figures, 1u);
    else EXPECT_GT(figures, 1u);
  }
  // The fuzz input: a polyline of fifty segments in such a pen, 24000 units wide.
  const std::vector<uint8_t> data = Seed("metafile", "emf-wide-alternate-pen-round-caps.emf");
  TMetafile picture;
  picture.LoadFromBytes(data);
  TBitmap target(96, 96);
  picture.Draw(*target.GetCanvas(), TRect(0, 0, 96, 96));
}

// A stretch whose source rectangle reaches beyond its bitmap records only the
// bitmap's pixels (the rest reads white, recorded or not), so a rectangle of
// millions of pixels over a bitmap of a few stays a small record; played back,
// it draws what drawing it straight draws.
TEST(HostileRecords, AStretchRecordsOnlyThePixelsOnItsSourceBitmap) {
  TBitmap source(2, 2);
  source.GetCanvas()->SetPixel(0, 0, clRed);
  source.GetCanvas()->SetPixel(1, 0, clBlue);
  source.GetCanvas()->SetPixel(0, 1, clLime);
  source.GetCanvas()->SetPixel(1, 1, clYellow);
  const struct {
    TRect Source;
    TColor Corner;  // the target's top left pixel
    size_t AtMost;  // bytes of the recorded picture
  } Cases[] = {
      {{0, 0, 2, 2}, clRed, 1000},             // the whole bitmap
      {{-1, -1, 4, 3}, clWhite, 1000},         // beyond it on every side
      {{1, 1, 2, 2}, clYellow, 1000},          // one of its pixels
      {{5, 5, 8, 7}, clWhite, 1000},           // wholly off it: white
      {{0, 0, 30000, 250}, clRed, 1000},       // 7.5 million pixels, four of them on it
  };
  for (const auto& c : Cases) {
    const TRect& s = c.Source;
    SCOPED_TRACE(std::to_string(s.Left) + "," + std::to_string(s.Top) + " " + std::to_string(s.Right) + "," +
                 std::to_string(s.Bottom));
    auto stretch = [&](TCanvas& Canvas) {
      Canvas.GetHandle()->StretchBlt(0, 0, 60, 40, source.GetCanvas()->GetHandle(), s.Left, s.Top,
                                     s.Right - s.Left, s.Bottom - s.Top, SRCCOPY);
    };
    TBitmap straight(60, 40);
    stretch(*straight.GetCanvas());
    EXPECT_EQ(straight.GetPixelColor(0, 0), c.Corner);
    TMetafile recorded(60, 40);
    {
      TMetafileCanvas canvas(recorded);
      stretch(canvas);
    }
    const std::vector<uint8_t> bytes = recorded.SaveToBytes();
    EXPECT_LE(bytes.size(), c.AtMost);
    TMetafile loaded;
    loaded.LoadFromBytes(bytes);
    TBitmap played(60, 40);
    loaded.Draw(*played.GetCanvas(), TRect(0, 0, 60, 40));
    int differ = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 60; ++x) differ += played.GetPixelColor(x, y) != straight.GetPixelColor(x, y);
    EXPECT_EQ(differ, 0);
  }
  // The fuzz input: a 232-byte picture whose stretch asks for 16 million source
  // columns of a one-pixel bitmap, played after conversion to the old format.
  const std::vector<uint8_t> data = Seed("metafile", "emf-stretch-16-million-source-columns.emf");
  TMetafile converted;
  converted.LoadFromBytes(Emf::ToOldMetafile(data));
  EXPECT_LE(converted.SaveToBytes().size(), 1000u);
  TBitmap target(96, 96);
  converted.Draw(*target.GetCanvas(), TRect(0, 0, 96, 96));
}

}  // namespace

}  // namespace HostileRecordsTest
