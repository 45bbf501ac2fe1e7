// Every save of the program: failing (a full disk, a limit on the size of
// files) it says so and leaves the file it would have replaced byte for byte
// as it was, with no temporary file left beside it; and it writes the same
// bytes whatever the C locale of the process.
#include <gtest/gtest.h>

#include <clocale>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/FileAssociation.h"
#include "chart/engine/Chart.h"
#include "chart/engine/PlotConst.h"
#include "chart/series/PlotStore.h"
#include "chart/series/Series.h"
#include "platform/gdi/Graphics.h"
#include "platform/gdi/Metafile.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Registry.h"
#include "survey/Survey.h"
#include "testsupport/FailingDisk.h"
#include "views/ModelSection.h"

namespace WritersTest {

namespace fs = std::filesystem;

namespace {

// Binary mode keeps carriage returns, so a changed line ending shows up in a comparison. A file
// that cannot be opened reads as an empty string, the same as an empty file.
std::string Bytes(const fs::path& File) {
  std::ifstream In(File, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), {});
}

// The stream is a temporary, so it is flushed and closed before the function returns; a caller may
// fill the disk or set a limit right after.
void Put(const fs::path& File, const std::string& Text) {
  fs::create_directories(File.parent_path());
  std::ofstream(File, std::ios::binary | std::ios::trunc) << Text;
}

// Directory order is unspecified, so the names are sorted to make two listings comparable. Hidden
// names are included, which lets a leftover temporary file show.
std::vector<std::string> FolderListing(const fs::path& Folder) {
  std::vector<std::string> Names;
  for (const auto& Entry : fs::directory_iterator(Folder)) Names.push_back(Entry.path().filename().string());
  std::sort(Names.begin(), Names.end());
  return Names;
}

// A writer: writes File and answers whether it reported success (an exception
// counts as a reported failure).
struct TWriterCase {
  const char* Name;
  const char* FileName;
  std::function<bool(const std::string& File)> Write;
};

// Brings writers that report failure by throwing to the same answer as those that return a bool.
// Anything not derived from std::exception passes through and fails the test.
bool Succeeds(const std::function<void()>& F) {
  try {
    F();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

class Writers : public ::testing::Test {
 protected:
  void SetUp() override {
    PlotConst::Initialize();
    Chart::Initialize();
    Series::RegisterStandardSeries();
    // The process id keeps test programs running at the same time apart; the removal below clears
    // what an earlier process with the same id may have left.
    Dir = fs::temp_directory_path() / ("kv_writer_failure_" + std::to_string(::getpid()));
    fs::remove_all(Dir);
    fs::create_directories(Dir);
    Survey.OnMessage = [this](const std::string& M) { Messages.push_back(M); };
    // The fixture's own member Survey hides the namespace of that name, but a name before :: is
    // looked up among namespaces and types only, so both uses work in one line.
    ASSERT_NE(Survey.ReadSurveyFile(KV_SOURCE_DIR "/examples/wenner.k2d"), Survey::ReadError);
    Survey.HasObservedData = true;
    Survey.AnalyseSurvey();
    Plot = Create<TChart>(nullptr);
    Line = Create<TLineSeries>(Plot);
    Plot->AddSeries(Line);
    // The points run from (0, 0) to (49, 24.5). Every second value has a fraction, such as 0.5 at
    // i = 1, so number formatting that follows the locale would have a decimal sign to get wrong.
    for (int i = 0; i < 50; ++i) Line->AppendPoint(i, i * 0.5, "");
  }
  void TearDown() override {
    Plot->Free();
    fs::remove_all(Dir);
  }

  // The writers capture the fixture or the bitmap by pointer, so they must not outlive the test.
  // The order is fixed, which lets two calls be matched by index.
  std::vector<TWriterCase> Cases() {
    TBitmap* Picture = new TBitmap(40, 30);
    // Each call adds another bitmap, kept until the fixture goes. Growth of the vector moves the
    // owning pointers, not the bitmaps, so writers from an earlier call stay valid.
    Pictures.emplace_back(Picture);
    Picture->GetCanvas()->Brush->SetColor(clRed);
    Picture->GetCanvas()->FillRect(TRect(0, 0, 20, 20));
    return {
        {"k2d", "survey.k2d", [this](const std::string& F) { return Survey.WriteSurveyFile(F, true, false); }},
        {"dat", "survey.dat", [this](const std::string& F) { return Survey.WriteRes2dInvFile(F, true); }},
        {"cfg", "survey.cfg", [this](const std::string& F) { return Survey.WriteConfigFile(F); }},
        {"model section", "model.k2d",
         [](const std::string& F) {
           ModelSection::TModelSection Section;
           std::string Message;
           return ModelSection::WriteSectionFile(F, -1, Section, Message);
         }},
        {"ini", "settings.ini",
         [](const std::string& F) {
           return Succeeds([&] {
             TIniFile Ini(F);
             Ini.WriteString("Section", "Key", std::string(200, 'v'));
             Ini.UpdateFile();
           });
         }},
        {"bmp", "picture.bmp", [Picture](const std::string& F) { return Succeeds([&] { Picture->SaveToFile(F); }); }},
        {"png", "picture.png",
         [Picture](const std::string& F) {
           return Succeeds([&] {
             TPngImage Png;
             Png.Assign(*Picture);
             Png.SaveToFile(F);
           });
         }},
        {"jpeg", "picture.jpg",
         [Picture](const std::string& F) {
           return Succeeds([&] {
             TJPEGImage Jpeg;
             Jpeg.Assign(*Picture);
             Jpeg.SaveToFile(F);
           });
         }},
        {"emf", "picture.emf", [this](const std::string& F) { return Succeeds([&] { Plot->SaveMetafileRect(true, F, TRect(0, 0, 200, 150)); }); }},
        {"wmf", "picture.wmf", [this](const std::string& F) { return Succeeds([&] { Plot->SaveWMF(F); }); }},
        {"chart file", "chart.chf",
         [this](const std::string& F) { return Succeeds([&] { PlotStore::WritePlotFile(Plot, F, true, false); }); }},
        {"data export", "points.txt",
         [this](const std::string& F) {
           return Succeeds([&] {
             TSeriesDataText Data(Plot, Line);
             Data.WriteToFile(F);
           });
         }},
        {"point export", "points.xy", [this](const std::string& F) { return Plot->ExportSeriesPoints(Line, F); }},
    };
  }

  fs::path Dir;
  TSurvey Survey;
  std::vector<std::string> Messages;
  TCustomChart* Plot = nullptr;
  TLineSeries* Line = nullptr;
  std::vector<std::unique_ptr<TBitmap>> Pictures;
};

TEST_F(Writers, AFailedSaveReportsAndLeavesTheOldFileUntouched) {
  const std::string Old = "the user's old file\r\nwith two lines\r\n";
  for (const bool FullDisk : {true, false})
    for (const TWriterCase& C : Cases()) {
      SCOPED_TRACE(std::string(C.Name) + (FullDisk ? ", full disk" : ", file-size limit"));
      FailingDisk::TSmallDisk Disk(1024 * 1024);
      // Only this case is passed over, not the whole test, so the file-size half still runs
      // without root.
      if (FullDisk && !Disk.Mounted()) continue;  // a small file system needs root
      const fs::path Folder = FullDisk ? fs::path(Disk.Path()) : Dir / "limited";
      const fs::path File = Folder / C.FileName;
      // The old text has 37 bytes, more than the limit of 8, and needs room on the disk, so it is
      // written before either condition is made.
      Put(File, Old);
      if (FullDisk) Disk.FillUp();
      // Taken after the disk is filled, so the filler file counts as present before the save.
      const auto Before = FolderListing(Folder);
      bool Reported = true;
      {
        // Lives only in this block: the limit covers the write alone and is gone before the checks
        // and the repeated save.
        std::optional<FailingDisk::TFileSizeLimit> Limit;
        if (!FullDisk) Limit.emplace(8);
        Reported = C.Write(File.string());
      }
      EXPECT_FALSE(Reported);
      EXPECT_EQ(Bytes(File), Old);
      EXPECT_EQ(FolderListing(Folder), Before);
      // With room again the same save replaces the file.
      if (FullDisk) fs::remove(Folder / "filler");
      // Shows that the condition caused the failure, not a writer that fails anyway. The
      // comparison after it catches one that claims success without writing.
      EXPECT_TRUE(C.Write(File.string()));
      EXPECT_NE(Bytes(File), Old);
    }
}

TEST_F(Writers, TheSameBytesUnderALocaleWithADecimalComma) {
  std::vector<std::string> Plain;
  for (const TWriterCase& C : Cases()) {
    const fs::path File = Dir / ("C-" + std::string(C.FileName));
    // A fatal check, because a missing entry in Plain would shift the index and compare later
    // files with the wrong partner.
    ASSERT_TRUE(C.Write(File.string())) << C.Name;
    Plain.push_back(Bytes(File));
  }
  // Copied into a string because a later setlocale call may overwrite the text it returned.
  const std::string Previous = std::setlocale(LC_ALL, nullptr);
  // A failed setlocale leaves the locale unchanged, so skipping here needs no restoring.
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "the locale de_DE.UTF-8 is not installed";
  // Without a decimal comma in force, equal bytes would prove nothing.
  ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");
  size_t i = 0;
  for (const TWriterCase& C : Cases()) {
    const fs::path File = Dir / ("de-" + std::string(C.FileName));
    EXPECT_TRUE(C.Write(File.string())) << C.Name;
    EXPECT_EQ(Bytes(File), Plain[i++]) << C.Name;
  }
  // The locale belongs to the whole process, so later tests would inherit it.
  std::setlocale(LC_ALL, Previous.c_str());
}

// These two writers stand apart from Cases because they choose their own file names; only the
// bytes left on disk are judged, not what the writers report.
TEST_F(Writers, SettingsStoreAndDesktopEntryKeepTheirOldFiles) {
  const std::string Store = Registry::StoreFileName();
  {
    TRegistry Reg;
    ASSERT_TRUE(Reg.OpenKey("\\Software\\KelmVev2er\\WriterTest", true));
    Reg.WriteString("Kept", "old");
  }
  // Read after the first value is stored, so the comparison covers a store that already holds
  // Kept.
  const std::string StoreBefore = Bytes(Store);
  const fs::path Entry = Dir / "data" / "applications" / "kelmvev2er-k2d.desktop";
  Put(Entry, "old entry\n");
  {
    FailingDisk::TFileSizeLimit Limit(8);
    {
      TRegistry Reg;
      ASSERT_TRUE(Reg.OpenKey("\\Software\\KelmVev2er\\WriterTest", true));
      // The answer is dropped on purpose: the wrapper only keeps an exception from ending the test
      // before the files are compared.
      Succeeds([&] { Reg.WriteString("Lost", std::string(100, 'x')); });
    }
    FileAssociation::RegisterFileAssociation((Dir / "data").string(), "k2d", "Survey", "icon", "/bin/kelmvev2er");
  }
  EXPECT_EQ(Bytes(Store), StoreBefore);
  EXPECT_EQ(Bytes(Entry), "old entry\n");
  Registry::ReloadStore();
}

}  // namespace

}  // namespace WritersTest
