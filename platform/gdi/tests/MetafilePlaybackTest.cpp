// Metafiles read from disk draw their records; pictures store their graphic;
// bitmaps are written at every depth.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "platform/gdi/ImageFiles.h"
#include "platform/gdi/Metafile.h"
#include "platform/rtl/Streaming.h"

namespace MetafilePlaybackTest {

namespace {

// Run once on a bitmap and once on a recording canvas, so that both get the same calls. The order
// matters where shapes overlap: the small bitmap is drawn last, on top of the yellow rectangle.
void DrawShapes(TCanvas& C) {
  C.Brush->SetColor(clYellow);
  C.Pen->SetColor(clBlue);
  C.Rectangle(10, 10, 90, 60);
  C.Pen->SetWidth(3);
  C.MoveTo(5, 70);
  C.LineTo(95, 75);
  C.Pen->SetWidth(1);
  C.Brush->SetStyle(TBrushStyle::bsDiagCross);
  C.Brush->SetColor(clRed);
  C.Polygon({{20, 80}, {60, 95}, {30, 99}});
  // Back to a solid brush, or the lime rectangle would be hatched like the polygon and a probe
  // inside it could hit a gap.
  C.Brush->SetStyle(TBrushStyle::bsSolid);
  C.Brush->SetColor(clLime);
  C.FillRect(TRect{70, 80, 98, 98});
  C.SetPixel(2, 2, clRed);
  TBitmap Small(4, 3);
  Small.GetCanvas()->Brush->SetColor(clFuchsia);
  Small.GetCanvas()->FillRect(TRect{0, 0, 4, 3});
  // One corner of its own colour shows whether the bitmap arrives the right way up; a flip would
  // move the navy pixel away from (40, 20).
  Small.GetCanvas()->SetPixel(0, 0, clNavy);
  C.Draw(40, 20, &Small);
}

std::vector<uint8_t> RecordShapes() {
  TMetafile M(100, 100);
  {
    // The canvas lives in an inner scope so that it is destroyed, and the recording ended, before
    // M is turned into bytes.
    TMetafileCanvas C(M);
    DrawShapes(C);
  }
  return M.SaveToBytes();
}

// Counts over the area of A, so B has to be at least as large. Each comparison adds 0 or 1.
int DifferentPixels(const TBitmap& A, const TBitmap& B) {
  int N = 0;
  for (int Y = 0; Y < A.GetHeight(); ++Y)
    for (int X = 0; X < A.GetWidth(); ++X) N += A.GetPixelColor(X, Y) != B.GetPixelColor(X, Y);
  return N;
}

TEST(MetafilePlayback, AMetafileReadFromBytesDrawsTheRecordedPicture) {
  TBitmap Direct(100, 100);
  DrawShapes(*Direct.GetCanvas());
  TMetafile Loaded;
  Loaded.LoadFromBytes(RecordShapes());
  TBitmap Played(100, 100);
  Loaded.Draw(*Played.GetCanvas(), TRect{0, 0, 100, 100});
  // No tolerance is needed: the target has the recorded size of 100 by 100, so nothing is scaled
  // and no edge is rounded.
  EXPECT_EQ(DifferentPixels(Direct, Played), 0);
}

TEST(MetafilePlayback, APictureLoadedFromAnEmfFileDrawsAndRoundTrips) {
  const std::string File = (std::filesystem::temp_directory_path() / "kv_playback_test.emf").string();
  {
    TMetafile M;
    M.LoadFromBytes(RecordShapes());
    M.SaveToFile(File);
  }
  TPicture Picture;
  Picture.LoadFromFile(File);
  // The file is deleted before anything is drawn, so the picture has to hold all its records in
  // memory by now.
  std::remove(File.c_str());
  ASSERT_NE(dynamic_cast<TMetafile*>(Picture.GetGraphic()), nullptr);
  EXPECT_EQ(Picture.GetWidth(), 100);
  TBitmap Shown(100, 100);
  Shown.GetCanvas()->StretchDraw(TRect{0, 0, 100, 100}, Picture.GetGraphic());
  // (50, 40) lies inside the yellow rectangle and clear of the small bitmap, which covers 40..43
  // by 20..22. (80, 90) lies in the lime fill, and (40, 20) is the bitmap's navy corner.
  EXPECT_EQ(Shown.GetPixelColor(50, 40), clYellow);
  EXPECT_EQ(Shown.GetPixelColor(80, 90), clLime);
  EXPECT_EQ(Shown.GetPixelColor(40, 20), clNavy);
}

TEST(MetafilePlayback, DamagedRecordsEndThePlaybackWithoutReadingOutside) {
  std::vector<uint8_t> Bytes = RecordShapes();
  // Claim a huge point count in every polyline and polygon record.
  const auto Records = Emf::SplitRecords(Bytes);
  size_t At = 0;
  for (const auto& R : Records) {
    // A record starts with 8 bytes of type and size, then 16 of bounds, so the counts of a
    // polyline or polypolygon begin at byte 24. In the bitmap record the same bytes hold the
    // target position. Type and size stay intact, so the records can still be told apart.
    if (R.Type == Emf::EMR_POLYLINE || R.Type == Emf::EMR_POLYPOLYGON || R.Type == Emf::EMR_STRETCHDIBITS)
      for (size_t i = 24; i < 32 && At + i < Bytes.size(); ++i) Bytes[At + i] = 0xFF;
    // At is the offset of the current record in Bytes, the sum of the sizes of the records before
    // it.
    At += R.Bytes.size();
  }
  TMetafile Loaded;
  Loaded.LoadFromBytes(Bytes);
  TBitmap Played(100, 100);
  // Only the absence of an exception is checked; what a damaged recording draws is left open.
  EXPECT_NO_THROW(Loaded.Draw(*Played.GetCanvas(), TRect{0, 0, 100, 100}));
}

TEST(PictureData, StoredFormCarriesTheGraphicClassAndRoundTrips) {
  TPicture Source;
  TBitmap* Bitmap = Source.GetBitmap();
  Bitmap->SetSize(3, 2);
  Bitmap->GetCanvas()->Brush->SetColor(clRed);
  Bitmap->GetCanvas()->FillRect(TRect{0, 0, 3, 2});
  const std::string Data = Source.GetData();
  ASSERT_GT(Data.size(), 8u);
  // The stored form opens with a length byte and the class name: 7, then the seven letters of
  // TBitmap, 8 bytes in all.
  EXPECT_EQ(Data.substr(0, 8), std::string("\x07TBitmap"));
  TPicture Back;
  Back.SetData(Data);
  ASSERT_NE(dynamic_cast<TBitmap*>(Back.GetGraphic()), nullptr);
  EXPECT_EQ(Back.GetWidth(), 3);
  EXPECT_EQ(static_cast<TBitmap*>(Back.GetGraphic())->GetPixelColor(2, 1), clRed);

  TPicture Meta;
  auto M = std::make_unique<TMetafile>();
  M->LoadFromBytes(RecordShapes());
  Meta.SetGraphic(std::move(M));
  // Back still holds a bitmap here, so this also covers replacing a graphic by one of another
  // class.
  Back.SetData(Meta.GetData());
  EXPECT_NE(dynamic_cast<TMetafile*>(Back.GetGraphic()), nullptr);
  EXPECT_EQ(Back.GetData(), Meta.GetData());

  // The component streaming reads and writes the same form as "Data".
  struct TBinaryFiler : TFiler {
    using TFiler::TFiler;
    void DefineProperty(const std::string&, const TReaderProc&, const TWriterProc&, bool) override {}
    // Keeps the callbacks instead of running them, so that the test decides when to write and when
    // to read. The fields need this-> because the parameters have the same names.
    void DefineBinaryProperty(const std::string& Name, const TStreamProc& Read, const TStreamProc& Write,
                              bool HasData) override {
      this->Name = Name;
      this->Read = Read;
      this->Write = Write;
      this->HasData = HasData;
    }
    std::string Name;
    TStreamProc Read, Write;
    bool HasData = false;
  };
  TMemoryStream Stream;
  TBinaryFiler Filer(Stream);
  Meta.DefineProperties(Filer);
  EXPECT_EQ(Filer.Name, "Data");
  ASSERT_TRUE(Filer.HasData);
  Filer.Write(Stream);
  EXPECT_EQ(Stream.DataString(), Meta.GetData());
  TPicture Read;
  // Overwrites the callbacks stored for Meta. From here on Filer.Read fills the picture Read,
  // which is what the last comparison relies on.
  Read.DefineProperties(Filer);
  EXPECT_FALSE(Filer.HasData);  // an empty picture writes nothing
  // Writing left the position at the end of the stream, so it must be rewound before reading.
  Stream.SetPosition(0);
  Filer.Read(Stream);
  EXPECT_EQ(Read.GetData(), Meta.GetData());
}

TEST(PictureData, BadStoredFormsLeaveThePictureAsItWas) {
  TPicture Picture;
  Picture.GetBitmap()->SetSize(5, 5);
  const std::string Good = Picture.GetData();
  // The first entry gives its length, 11, explicitly because a plain C string would end at the
  // first of its zero bytes. The last one announces seven letters and has four.
  const std::vector<std::string> Bad = {
      std::string("\x05TFoo1\x01\0\0\0x", 11),  // unknown class
      Good.substr(0, Good.size() - 3),          // bytes missing
      std::string("\x07TBit"),                  // name cut short
  };
  for (const std::string& Data : Bad) {
    EXPECT_THROW(Picture.SetData(Data), EInvalidGraphic);
    EXPECT_EQ(Picture.GetWidth(), 5);
  }
  Picture.SetData("");
  EXPECT_TRUE(Picture.Empty());
}

TEST(BitmapDepths, EveryDepthIsWrittenAndReadBack) {
  struct TCase {
    TPixelFormat Format;
    // Both pf15bit and pf16bit are stored with 16 bits, so the depth alone does not tell them
    // apart; the check of the format after loading does.
    int FileBits;
    TColor Probe;     // drawn into the bitmap
    TColor Expected;  // read back from the file
  };
  const TCase Cases[] = {
      {pf1bit, 1, clBlack, clBlack},       {pf4bit, 4, clRed, clRed},
      {pf8bit, 8, clTeal, clTeal},         {pf15bit, 16, 0x10C8F8, 0x10C8F8},
      {pf16bit, 16, 0x14C4FC, 0x14C4FC},   {pf24bit, 24, 0x123456, 0x123456},
      {pf32bit, 32, 0x654321, 0x654321},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.FileBits);
    TBitmap B(6, 3);
    B.SetPixelFormat(C.Format);
    B.GetCanvas()->Brush->SetColor(clWhite);
    B.GetCanvas()->FillRect(TRect{0, 0, 6, 3});
    // Drawn after the format was set, so the colour is reduced as it goes in and the file holds
    // the reduced value.
    B.GetCanvas()->SetPixel(4, 1, C.Probe);
    const std::vector<uint8_t> File = B.SaveToBytes();
    // The bit count is a 16-bit field at offset 28, low byte first.
    EXPECT_EQ(File[28] | (File[29] << 8), C.FileBits);
    TBitmap Back;
    Back.LoadFromBytes(File);
    EXPECT_EQ(Back.GetPixelFormat(), C.Format);
    // 5- and 6-bit channels come back within one step of what was drawn.
    const TColor Got = Back.GetPixelColor(4, 1);
    // Goes through red, green and blue in turn. A 5-bit channel has steps of 8, so 0xFC may come
    // back as 0xF8, which is 4 off; the other depths must match exactly.
    for (int Shift : {0, 8, 16})
      EXPECT_NEAR((Got >> Shift) & 0xFF, (C.Expected >> Shift) & 0xFF, C.FileBits == 16 ? 8 : 0);
    EXPECT_EQ(Back.GetPixelColor(0, 0), clWhite);
    // Saving what was just loaded must give the same bytes, which also covers header fields and
    // palette that the pixel checks do not see.
    EXPECT_EQ(Back.SaveToBytes(), File);
  }
}

TEST(BitmapDepths, IndexedBitmapsAnswerTheirPalette) {
  TBitmap B(2, 2);
  EXPECT_TRUE(B.GetPaletteColors().empty());
  B.SetMonochrome(true);
  const std::vector<TColor> Mono = B.GetPaletteColors();
  ASSERT_EQ(Mono.size(), 2u);
  // The order counts, not just the two colours: index 0 is black and index 1 is white.
  EXPECT_EQ(Mono[0], clBlack);
  EXPECT_EQ(Mono[1], clWhite);
}

}  // namespace

namespace {

TEST(OldMetafile, AWmfFileRoundTripsAndAnEmfNameAlwaysHoldsAnEmf) {
  TMetafile M;
  M.LoadFromBytes(RecordShapes());
  const auto Dir = std::filesystem::temp_directory_path();
  const std::string Wmf = (Dir / "kv_old_format.wmf").string(), Emf = (Dir / "kv_old_format.emf").string();
  // The .wmf name is enough to get the old format; the flag has not been touched yet.
  M.SaveToFile(Wmf);
  M.SetEnhanced(false);
  M.SaveToFile(Emf);  // the name wins over the flag
  const std::vector<uint8_t> WmfBytes = ImageFiles::ReadFileBytes(Wmf);
  // The local string Emf does not get in the way here, because a name before :: is looked up among
  // namespaces and types only.
  EXPECT_TRUE(Emf::IsOldMetafileData(WmfBytes));
  EXPECT_TRUE(Emf::IsMetafileData(ImageFiles::ReadFileBytes(Emf)));
  std::remove(Emf.c_str());

  // Read back, the old-format picture draws what was recorded (the bitmap and
  // all shapes; both formats carry the same integer coordinates).
  TPicture Picture;
  Picture.LoadFromFile(Wmf);
  std::remove(Wmf.c_str());
  auto* Back = dynamic_cast<TMetafile*>(Picture.GetGraphic());
  ASSERT_NE(Back, nullptr);
  EXPECT_FALSE(Back->GetEnhanced());
  EXPECT_EQ(Back->GetWidth(), 100);
  TBitmap Direct(100, 100), Played(100, 100);
  DrawShapes(*Direct.GetCanvas());
  Back->Draw(*Played.GetCanvas(), TRect{0, 0, 100, 100});
  EXPECT_EQ(DifferentPixels(Direct, Played), 0);

  // A cut-off old-format file keeps what was read before the cut.
  std::vector<uint8_t> Cut(WmfBytes.begin(), WmfBytes.begin() + static_cast<std::ptrdiff_t>(WmfBytes.size() / 2));
  TMetafile Partial;
  EXPECT_NO_THROW(Partial.LoadFromBytes(Cut));
  // Ten bytes end inside the first header, so there is nothing to keep and the load is refused,
  // unlike the half file, whose header is complete.
  EXPECT_THROW(Partial.LoadFromBytes(std::vector<uint8_t>(WmfBytes.begin(), WmfBytes.begin() + 10)), Exception);
}

}  // namespace

}  // namespace MetafilePlaybackTest
