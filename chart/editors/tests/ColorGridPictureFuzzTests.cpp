// Damaged and oversized pictures fed to the colour grid's picture loading.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#define KV_FUZZ_ENTRY_ELSEWHERE
#include "fuzz/color_grid_picture_fuzz.cpp"
#undef KV_FUZZ_ENTRY_ELSEWHERE

#include "platform/ui/Forms.h"

namespace ColorGridPictureFuzzTests {

std::string Bytes(const char* Text, size_t Size) { return std::string(Text, Size); }

std::string FileBytes(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), {});
}

// A BMP header claiming Width x Height pixels of 24 bits, with no pixels.
std::string BmpHeader(int32_t Width, int32_t Height) {
  std::string B(54, '\0');
  auto Put = [&B](size_t At, uint32_t V) {
    for (int i = 0; i < 4; ++i) B[At + i] = static_cast<char>((V >> (8 * i)) & 0xFF);
  };
  B[0] = 'B';
  B[1] = 'M';
  Put(2, 54);
  Put(10, 54);
  Put(14, 40);
  Put(18, static_cast<uint32_t>(Width));
  Put(22, static_cast<uint32_t>(Height));
  B[26] = 1;
  B[28] = 24;
  return B;
}

TEST(ColorGridPictureFuzz, DamagedPicturesLeaveNoGridAndNoCrash) {
  Forms::EnsureToolkit();
  const std::string Small = FileBytes(std::string(KV_SOURCE_DIR) + "/fuzz/corpus/color_grid_picture/small.bmp");
  ASSERT_FALSE(Small.empty());
  const std::string Cases[] = {
      std::string(),
      Bytes("BM", 2),
      Small.substr(0, 20),
      Small.substr(0, Small.size() - 7),
      BmpHeader(0, 0),
      BmpHeader(-5, 3),
      BmpHeader(100000, 100000),
      BmpHeader(1, -2147483647 - 1),
      Bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\x7f\xff\xff\xff\x7f\xff\xff\xff\x08\x02", 26),
      Bytes("\xff\xd8\xff\xe0\0\x10JFIF", 10),
      std::string(3000, '\xff'),
      FileBytes(std::string(KV_SOURCE_DIR) + "/fuzz/corpus/picture/bmp_rle4_truncated_huge.bmp"),
      FileBytes(std::string(KV_SOURCE_DIR) + "/fuzz/corpus/picture/jpeg_truncated_huge.jpg"),
  };
  for (const std::string& C : Cases)
    EXPECT_EQ(ColorGridPictureFuzz::Run(reinterpret_cast<const uint8_t*>(C.data()), C.size()), 0) << C.size();
}

TEST(ColorGridPictureFuzz, APictureTooLargeForAGridIsRefusedAndTheGridKept) {
  Forms::EnsureToolkit();
  QImage Large(4000, 2600, QImage::Format_RGB32);
  Large.fill(Qt::white);
  QByteArray Png;
  QBuffer Buffer(&Png);
  Buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(Large.save(&Buffer, "PNG"));
  const FuzzSupport::TInputFile PathInput(reinterpret_cast<const uint8_t*>(Png.constData()),
                                          static_cast<size_t>(Png.size()), ".png");
  const std::string& Path = PathInput.Name();
  TColorGridSeries* Series = Create<TColorGridSeries>(nullptr);
  Series->FillSampleValues(4);
  const int32_t Count = Series->Count();
  try {
    PlotColorGridEdit::LoadGridPicture(*Series, Path);
    ADD_FAILURE() << "a 4000 x 2600 picture was taken";
  } catch (const EInvalidGraphic& E) {
    EXPECT_NE(std::string(E.what()).find("4000 x 2600"), std::string::npos) << E.what();
  }
  EXPECT_EQ(Series->Count(), Count);
  Series->Free();
}

// A 46-byte metafile whose frame declares 3000 x 3000 pixels became a grid of
// nine million cells; like the picture readers, the grid takes no more cells
// than the file's bytes can describe, and a picture within that is taken.
TEST(ColorGridPictureFuzz, APictureLargerThanItsBytesCanHoldIsRefusedAndTheGridKept) {
  Forms::EnsureToolkit();
  const std::string Corpus = std::string(KV_SOURCE_DIR) + "/fuzz/corpus/color_grid_picture/";
  for (const char* Name : {"wmf-colour-grid-nine-megapixels.wmf", "metafile-nine-megapixels.wmf"}) {
    const std::string Wmf = FileBytes(Corpus + Name);
    ASSERT_FALSE(Wmf.empty()) << Name;
    const FuzzSupport::TInputFile PathInput(reinterpret_cast<const uint8_t*>(Wmf.data()), Wmf.size(), ".wmf");
    const std::string& Path = PathInput.Name();
    TColorGridSeries* Series = Create<TColorGridSeries>(nullptr);
    Series->FillSampleValues(4);
    const int32_t Count = Series->Count();
    try {
      PlotColorGridEdit::LoadGridPicture(*Series, Path);
      ADD_FAILURE() << Name << " was taken as a grid of " << Series->Count() << " cells";
    } catch (const EInvalidGraphic& E) {
      EXPECT_NE(std::string(E.what()).find("more than its " + std::to_string(Wmf.size()) + " bytes can hold"),
                std::string::npos)
          << E.what();
    }
    EXPECT_EQ(Series->Count(), Count) << Name;
    Series->Free();
  }
  EXPECT_EQ(TColorGridSeries::MaxPictureCells(46), 46 * 8 * 1032);
  const std::string Small = FileBytes(Corpus + "small.bmp");
  const FuzzSupport::TInputFile PathInput(reinterpret_cast<const uint8_t*>(Small.data()), Small.size(), ".bmp");
  const std::string& Path = PathInput.Name();
  TColorGridSeries* Series = Create<TColorGridSeries>(nullptr);
  ASSERT_NO_THROW(PlotColorGridEdit::LoadGridPicture(*Series, Path));
  EXPECT_GT(Series->Count(), 0);
  Series->Free();
}

// A 1 KB run-length picture of 16135 x 269 pixels, mostly skipped by deltas,
// took 12 s to load before 24-bit copies went a row at a time. It still takes
// a second or more under the sanitizers, too slow for a fuzzing seed, so it is
// replayed here: it loads whole, as a grid of one cell per pixel.
TEST(ColorGridPictureFuzz, ARunLengthPictureOfFourMegapixelsLoadsAsAGridOfItsSize) {
  Forms::EnsureToolkit();
  const std::string Bmp = FileBytes(std::string(KV_TEST_FIXTURES) + "/bmp-rle4-deltas-four-megapixels.bmp");
  ASSERT_EQ(Bmp.size(), 1091u);
  EXPECT_EQ(ColorGridPictureFuzz::Run(reinterpret_cast<const uint8_t*>(Bmp.data()), Bmp.size()), 0);
  const FuzzSupport::TInputFile PathInput(reinterpret_cast<const uint8_t*>(Bmp.data()), Bmp.size(), ".bmp");
  const std::string& Path = PathInput.Name();
  TColorGridSeries* Series = Create<TColorGridSeries>(nullptr);
  ASSERT_NO_THROW(PlotColorGridEdit::LoadGridPicture(*Series, Path));
  EXPECT_EQ(Series->GetNumXValues(), 16135);
  EXPECT_EQ(Series->GetNumZValues(), 269);
  EXPECT_EQ(Series->Count(), 16135 * 269);
  Series->Free();
}

}  // namespace ColorGridPictureFuzzTests
