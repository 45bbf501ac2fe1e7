// The open and save commands: one entry through which any supported data file
// becomes the current survey, and the writer of each kind of the Save dialog.
#include <filesystem>

#include "platform/rtl/FileStore.h"
#include "platform/rtl/SysUtils.h"
#include "survey/Survey.h"
#include "survey/SurveyText.h"
#include "survey/SurveyValues.h"

namespace Survey {

const char* const SaveFilter =
    "Kelm project data [*.k2d]|*.k2d|Kelm calculated data [*.k2d]|*.k2d|Kelm observed data [*.k2d]|*.k2d|"
    "Kelm model with calculated [*.k2d]|*.k2d|Res2dInv observed data [*.dat]|*.dat|"
    "Res2dInv calculated data [*.dat]|*.dat|Worksheet [*.bmp]|*.bmp|Model [*.bmp]|*.bmp|"
    "Program configuration [*.cfg]|*.cfg";

}  // namespace Survey

namespace {

// The name a save writes under: the name as typed, case included, when its
// extension is the kind's in any case; otherwise with the kind's extension.
std::string NameForKind(const std::string& fileName, const char* ext) {
  if (SysUtils::LowerCase(SysUtils::ExtractFileExt(fileName)) == ext) return fileName;
  return SurveyText::ChangeExtension(fileName, ext);
}

enum class TFileKind { Survey, Amp, Res2dInv, Sounding, Config, Unknown };

TFileKind KindOf(const std::string& fileName) {
  const std::string ext = SurveyText::LowerCase(std::filesystem::path(fileName).extension().string());
  if (ext == ".k2d") return TFileKind::Survey;
  if (ext == ".amp") return TFileKind::Amp;
  if (ext == ".dat" || ext == ".seq") return TFileKind::Res2dInv;
  if (ext == ".qlf") return TFileKind::Sounding;
  if (ext == ".cfg") return TFileKind::Config;
  return TFileKind::Unknown;
}

// The survey fields the open command resets before a read; a refused file gets them back.
struct TResetFields {
  bool TopoSlopeDistances;
  std::array<int32_t, 8> CoordinateColumns;
  bool HasYColumns;
  bool ResetDividing;
  bool SignedResistance;
  double ReferenceX;
  bool RhoaForFlatGround;
  arofdoubleM ExtraNodes;
};

TResetFields ResetFieldsOf(const TSurvey& s) {
  return {s.TopoSlopeDistances, s.CoordinateColumns, s.HasYColumns, s.ResetDividing,
          s.SignedResistance,   s.ReferenceX,        s.RhoaForFlatGround, s.ExtraNodes};
}

void Restore(TSurvey& s, const TResetFields& f) {
  s.TopoSlopeDistances = f.TopoSlopeDistances;
  s.CoordinateColumns = f.CoordinateColumns;
  s.HasYColumns = f.HasYColumns;
  s.ResetDividing = f.ResetDividing;
  s.SignedResistance = f.SignedResistance;
  s.ReferenceX = f.ReferenceX;
  s.RhoaForFlatGround = f.RhoaForFlatGround;
  s.ExtraNodes = f.ExtraNodes;
}

std::string FileNameOnly(const std::string& fileName) { return std::filesystem::path(fileName).filename().string(); }

// What keeps a data file from being read at all, said plainly: it does not exist,
// cannot be read (with the system's reason: a link loop, a folder, no permission),
// or holds bytes no text file has (a zero byte or mostly control characters).
// Empty when it is a readable text file.
std::string FileProblem(const std::string& fileName) {
  std::error_code ec;
  const std::string quoted = "\"" + fileName + "\"";
  // A name that cannot even be looked at (a link loop) is no missing file.
  if (!std::filesystem::exists(fileName, ec) && !ec) return "The file " + quoted + " does not exist.";
  std::string bytes, error;
  if (!FileStore::ReadFile(fileName, bytes, error)) return "The file " + quoted + " cannot be read: " + error + ".";
  size_t control = 0;
  for (const char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (b == 0) return "The file " + quoted + " is not a text data file.";
    if (b < 32 && b != '\t' && b != '\n' && b != '\r' && b != '\f' && b != 0x1A) ++control;
  }
  if (control * 20 > bytes.size()) return "The file " + quoted + " is not a text data file.";
  return {};
}

}  // namespace

bool TSurvey::SingleLevelDisplay() const { return SpacingLevels.size() == 1 || DataXMin == DataXMax; }

void TSurvey::OpenData(const std::string& fileName) {
  const TFileKind kind = KindOf(fileName);
  if (kind == TFileKind::Unknown) {
    Message("The file \"" + fileName + "\" cannot be opened: its extension is not one of k2d, dat, seq, amp, qlf and cfg.");
    return;
  }
  // A project is read as one save left it with its configuration: a save of it in
  // another window or program is let end first, and one cut off by the end of its
  // process is settled. The hold ends with the reading, before anything waits for the user.
  FileStore::THeldFiles held;
  if (kind == TFileKind::Survey) {
    held = FileStore::HoldFiles({fileName, SurveyText::ChangeExtension(fileName, ".cfg")});
    if (!held.Held()) {
      Message("The file \"" + fileName +
              "\" was not opened: a save of it in another window or program has not ended. Open it again "
              "when that save has ended.");
      return;
    }
  }
  if (const std::string problem = FileProblem(fileName); !problem.empty()) {
    held = FileStore::THeldFiles();
    Message(problem);
    return;
  }
  // A conversion or a configuration leaves the current survey as it is.
  if (kind == TFileKind::Sounding) {
    ConvertSoundingFile(fileName);
    return;
  }
  if (kind == TFileKind::Config) {
    ReadConfigFile(fileName);
    return;
  }
  const TResetFields previous = ResetFieldsOf(*this);
  TopoSlopeDistances = false;
  CoordinateColumns.fill(-1);
  HasYColumns = false;
  ResetDividing = true;
  SignedResistance = false;
  ReferenceX = Survey::NoValue;
  RhoaForFlatGround = false;
  ExtraNodes.clear();
  SkippedDataLines = 0;
  ReadProblem.clear();
  FirstSkippedLine.clear();
  ReadNotes.clear();

  int32_t result = Survey::ReadError;
  if (kind == TFileKind::Survey) {
    result = ReadSurveyFile(fileName);
    held = FileStore::THeldFiles();
  }
  if (kind == TFileKind::Amp) result = ReadAmpFile(fileName);
  if (kind == TFileKind::Res2dInv) result = ReadRes2dInvFile(fileName);
  if (result == Survey::ReadError) {
    Restore(*this, previous);
    Message(ReadProblem.empty() ? std::string(Survey::ErrorInDataFile)
                                : std::string(Survey::ErrorInDataFile) + "\n" + FileNameOnly(fileName) + ", " + ReadProblem);
    return;
  }
  // Only a file that was read changes the display: a refused one leaves it whole.
  if (Window) Window->ResetToResistivity();
  if (!ReadNotes.empty()) {
    std::string text = "Parts of \"" + FileNameOnly(fileName) + "\" were not read:";
    for (const std::string& note : ReadNotes) text += "\n" + note;
    Message(text + ".");
  }
  if (SkippedDataLines > 0)
    Message(SurveyValues::SkippedText(SkippedDataLines, "data line", "data lines", "\"" + FileNameOnly(fileName) + "\"",
                                      FirstSkippedLine));

  HasObservedData = true;
  // A new file is saved as a project beside it first: the kind of an earlier export
  // would offer to overwrite the field data just opened.
  SaveFilterIndex = Survey::saveProject;
  OpenedFileName = fileName;
  AnalyseSurvey();
  if (Window) {
    Window->SetPseudoSectionEnabled(true);
    Window->SetIsoPsZEnabled(true);
  }
  if (SingleLevelDisplay()) {
    if (Window) Window->SetPseudoSectionEnabled(false);
    DataPlotType = 1;
    graphicstype = 0;
    if (Window) Window->RelayoutSections();
  }
  if (Window) {
    Window->ApplySectionSettings();
    Window->PrepareAxes();
    if (SingleLevelDisplay()) Window->SetPseudoSectionEnabled(false);
    Window->PlotElectrodes();
  }
  if (ModelChart) ModelChart->SetRelief(Topography);

  if (result == Survey::ReadData) {
    ConstructStartModel(true);
    StartResistivity = ModelConstructorValues.StartResistivity;
    StartPolarizability = ModelConstructorValues.StartPolarizability;
    if (ModelChart) {
      ModelChart->SetModelBounds(true, {ModelConstructorValues.StartX, ModelConstructorValues.EndX, 0.0,
                                        ModelConstructorValues.MaximalDepth});
      ModelChart->NewModel(Topography, Topography.size() >= 3, ModelChart->GetModelBounds());
    }
  } else {
    if (ModelChart) ModelChart->SetModelBounds(true, ModelChart->GetModelBounds());
    if (Window) {
      Window->ResetToResistivity();
      Window->PlotElectrodes();
    }
  }
  if (Window) {
    Window->ResetToResistivity();
    Window->SetCaption(Survey::CaptionPrefix + FileNameOnly(fileName) + "]");
  }
  SurveyReady = true;
  if (Window) {
    Window->PlotData(true);
    Window->PlotElectrodes();
    Window->ShowSecondToolBar();
  }
  // A file that holds only a model has nothing to compute.
  if (Asource.empty()) return;
  if (Window)
    Window->ForwardProblem();
  else
    RunModelling(false);
}

void TSurvey::SaveData() {
  if (!HasObservedData && !ModelComputed) return;
  if (!Window) return;
  std::string fileName = SaveFileName;
  int32_t index = SaveFilterIndex;
  if (!Window->SaveDialog(Survey::SaveFilter, fileName, index)) return;
  SaveFilterIndex = index;
  SaveAs(fileName, index);
}

std::vector<std::string> TSurvey::SaveFileNames(const std::string& fileName, int32_t filterIndex) const {
  using namespace Survey;
  switch (filterIndex) {
    case saveProject:
    case saveCalculated:
    case saveObserved:
    case saveModelWithCalculated: {
      const std::string k2d = NameForKind(fileName, ".k2d");
      return {k2d, SurveyText::ChangeExtension(k2d, ".cfg")};
    }
    case saveRes2dInvObserved:
    case saveRes2dInvCalculated: return {NameForKind(fileName, ".dat")};
    case saveWorksheetPicture:
    case saveModelPicture: return {NameForKind(fileName, ".bmp")};
    case saveConfiguration: return {NameForKind(fileName, ".cfg")};
    default: return {};
  }
}

std::string TSurvey::SaveProblem(const std::string& fileName, int32_t filterIndex) const {
  return SurveyText::SaveRefusal(SaveFileNames(fileName, filterIndex));
}

bool TSurvey::SaveAs(const std::string& fileName, int32_t filterIndex) {
  using namespace Survey;
  // The files are written with the apparent resistivity on display.
  const bool switched = filterIndex != saveConfiguration && Window && Window->GetDataQuantity() == 1;
  if (switched) Window->SetDataQuantity(0);
  bool written = true;
  switch (filterIndex) {
    case saveProject:
    case saveCalculated:
    case saveObserved:
    case saveModelWithCalculated: {
      SaveFileName = NameForKind(fileName, ".k2d");
      const bool observed = filterIndex == saveProject || filterIndex == saveObserved;
      const bool withModel = filterIndex == saveProject || filterIndex == saveModelWithCalculated;
      const bool allowed = filterIndex == saveProject ? HasObservedData && SurveyReady
                                                      : observed ? HasObservedData : ModelComputed;
      if (allowed) written = WriteSurveyFile(SaveFileName, observed, withModel);
      break;
    }
    case saveRes2dInvObserved:
    case saveRes2dInvCalculated: {
      SaveFileName = NameForKind(fileName, ".dat");
      const bool observed = filterIndex == saveRes2dInvObserved;
      if (observed ? HasObservedData : ModelComputed) written = WriteRes2dInvFile(SaveFileName, observed);
      break;
    }
    case saveWorksheetPicture:
    case saveModelPicture: {
      SaveFileName = NameForKind(fileName, ".bmp");
      std::string problem;
      written = Window && Window->SaveSectionPicture(SaveFileName, filterIndex == saveModelPicture, problem);
      if (!written) Message(problem.empty() ? SurveyText::CannotWrite(SaveFileName, "") : problem);
      break;
    }
    case saveConfiguration:
      SaveFileName = NameForKind(fileName, ".cfg");
      written = WriteConfigFile(SaveFileName);
      break;
    default:
      break;
  }
  if (switched) Window->SetDataQuantity(1);
  return written;
}
