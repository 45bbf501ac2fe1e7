// The program settings in the registry key "\Software\KelmVev2er" (current user)
// and the close sequence. Every value is declared once in the table below with
// its type, default and accepted range: reading goes through the table, so a
// value that is missing, of another type or out of range keeps the default.

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <variant>

#include "app/ResMainForm.h"
#include "chart/engine/Chart.h"
#include "chart/series/Series.h"
#include "numerics/DC2dBEM.h"
#include "numerics/Polygons.h"
#include "numerics/Supermath2d.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/Restore.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Menus.h"
#include "views/ModelSection.h"
#include "views/Multigraphics.h"
#include "views/PolygonChart.h"
#include "views/PseudoSection2d.h"

namespace {

enum class TSettingKind { Integer, Boolean, Float, String };

using TSettingValue = TMainForm::TSettingValue;

struct TSetting {
  const char* Name;
  TSettingKind Kind;
  bool ReadAtStart;    // "percent1", "percent2" and "Solver" are written but never read back
  double Lower, Upper;  // accepted range of a number (inclusive)
  std::function<TSettingValue(const TMainForm&)> Get;
  std::function<void(TMainForm&, const TSettingValue&)> Set;
};

// The stored default body properties are properties 0..18.
constexpr int32_t DefaultPropertyLast = 18;

// Field Index of a stored property line, quoted as it was stored.
std::string StoredToken(const std::string& Line, size_t Index) {
  arofstrM tokens;
  Supermath2d::ParseStrings(Line, 0, tokens);
  return "\"" + (Index < tokens.size() ? tokens[Index] : std::string()) + "\"";
}

int32_t AsInt(const TSettingValue& v) { return std::get<int32_t>(v); }
bool AsBool(const TSettingValue& v) { return std::get<bool>(v); }
double AsFloat(const TSettingValue& v) { return std::get<double>(v); }

#define KV_INT(field) [](const TMainForm& f) -> TSettingValue { return f.field; }, \
                      [](TMainForm& f, const TSettingValue& v) { f.field = AsInt(v); }
#define KV_BOOL(field) [](const TMainForm& f) -> TSettingValue { return f.field; }, \
                       [](TMainForm& f, const TSettingValue& v) { f.field = AsBool(v); }
#define KV_FLOAT(field) [](const TMainForm& f) -> TSettingValue { return f.field; }, \
                        [](TMainForm& f, const TSettingValue& v) { f.field = AsFloat(v); }

// In the order of writing at close.
const std::vector<TSetting>& Settings() {
  static const std::vector<TSetting> table = {
      {"LastPath", TSettingKind::String, true, 0, 0,
       [](const TMainForm& f) -> TSettingValue { return f.OpenDialog1->FileName; },
       [](TMainForm& f, const TSettingValue& v) {
         const std::string& path = std::get<std::string>(v);
         f.OpenDialog1->FileName = path;
         f.OpenDialog1->InitialDir = SysUtils::ExtractFileDir(path);
       }},
      {"FilterIndex", TSettingKind::Integer, true, 1, 5,
       [](const TMainForm& f) -> TSettingValue { return static_cast<int32_t>(f.OpenDialog1->FilterIndex); },
       [](TMainForm& f, const TSettingValue& v) { f.OpenDialog1->FilterIndex = AsInt(v); }},
      {"AddDataType", TSettingKind::Integer, true, 0, 2, KV_INT(AddDataType)},
      {"DataType", TSettingKind::Integer, true, 0, 1, KV_INT(DataType)},
      // The display "Separately" shows for a survey that allows pseudo-sections: the
      // joint style and a survey too small for pseudo-sections show curves for a
      // while without making them the user's choice.
      {"DataPlotType", TSettingKind::Integer, true, 0, 1,
       [](const TMainForm& f) -> TSettingValue {
         const bool forced = f.WorksheetStyle == 1 || (f.PseudoSection1 && !f.PseudoSection1->GetEnabled());
         return forced ? f.ChosenPlotType : f.Survey.DataPlotType;
       },
       [](TMainForm& f, const TSettingValue& v) { f.Survey.DataPlotType = AsInt(v); }},
      {"graphicstype", TSettingKind::Integer, true, 0, 1, KV_INT(Survey.graphicstype)},
      {"VerticalAxisType", TSettingKind::Integer, true, 0, 1, KV_INT(VerticalAxisType)},
      {"percent1", TSettingKind::Float, false, 0, 100, KV_FLOAT(percent1)},
      {"percent2", TSettingKind::Float, false, 0, 100, KV_FLOAT(percent2)},
      // The first 19 properties a newly drawn body starts with, as one property line.
      {"Defpolparams", TSettingKind::String, true, 0, 0,
       [](const TMainForm&) -> TSettingValue {
         return ModelSection::PropertiesToStr(Polygons::DefaultBodyProperties, DefaultPropertyLast);
       },
       [](TMainForm&, const TSettingValue& v) {
         PolygonProps props = Polygons::DefaultBodyProperties;
         std::string message;
         const std::string& line = std::get<std::string>(v);
         if (ModelSection::PropertiesFromStr(props, line, message, DefaultPropertyLast)) {
           // 0 is what an older version stored for "not set".
           const double rho = props[Polygons::PropResistivity].AsDouble();
           const double ip = props[Polygons::PropPolarizability].AsDouble();
           if (rho == 0.0) props[Polygons::PropResistivity] = 10.0;
           // Text that is no number, or one beyond the range of a real, reads as the
           // no-value mark: a body would start with no resistivity at all.
           if (rho == Supermath2d::NoValue || !std::isfinite(rho))
             message = "resistivity " + StoredToken(line, Polygons::PropResistivity) + " is not a finite number";
           else if (ip == Supermath2d::NoValue || !std::isfinite(ip))
             message = "polarizability " + StoredToken(line, Polygons::PropPolarizability) + " is not a finite number";
           else if (rho < 0.0)
             message = "resistivity " + props[Polygons::PropResistivity].AsString() + " is not greater than 0";
           else if (!(ip >= 0.0 && ip < 100.0))
             message = "polarizability " + props[Polygons::PropPolarizability].AsString() + " is not from 0 to below 100";
           else
             message.clear();
         } else if (message.empty()) {
           message = "it is no property line";
         }
         if (message.empty()) {
           Polygons::DefaultBodyProperties = props;
           return;
         }
         // The built-in body stays, and the start says which entry was passed over.
         TRegistry reg;
         reg.SetRootKey(HKEY_CURRENT_USER);
         if (reg.OpenKeyReadOnly(ResMainForm::SettingsKey))
           Chart::NoteStoreReadFailure(reg, "Defpolparams", message + "; the default body is kept");
       }},
      {"MACH_EPS", TSettingKind::Float, true, 1e-300, 0.1, KV_FLOAT(Survey.MACH_EPS)},
      {"CGprecision", TSettingKind::Integer, true, 1, 1000000, KV_INT(Survey.CGprecision)},
      {"nkuser", TSettingKind::Boolean, true, 0, 0, KV_BOOL(Survey.nkuser)},
      {"nknumber", TSettingKind::Integer, true, DC2dBEM::LowestUserWavenumbers, DC2dBEM::HighestUserWavenumbers,
       KV_INT(Survey.nknumber)},
      {"infperc", TSettingKind::Integer, true, 0, 1000, KV_INT(Survey.infperc)},
      {"redperc", TSettingKind::Integer, true, 1, 10000, KV_INT(Survey.redperc)},
      {"numqp", TSettingKind::Integer, true, 2, 8, KV_INT(Survey.numqp)},
      {"recetha", TSettingKind::Boolean, true, 0, 0, KV_BOOL(Survey.recetha)},
      {"correct", TSettingKind::Boolean, true, 0, 0, KV_BOOL(Survey.correct)},
      {"Solver", TSettingKind::Integer, false, 0, 3, KV_INT(Survey.Solver)},
  };
  return table;
}

#undef KV_INT
#undef KV_BOOL
#undef KV_FLOAT

// The stored value when it has the setting's type and lies in its range.
std::optional<TSettingValue> ReadSetting(const TRegistry& reg, const TSetting& s) {
  if (!reg.ValueExists(s.Name)) return std::nullopt;
  const TRegDataType type = reg.GetDataType(s.Name);
  switch (s.Kind) {
    case TSettingKind::String:
      if (type != TRegDataType::rdString && type != TRegDataType::rdExpandString) return std::nullopt;
      return reg.ReadString(s.Name);
    case TSettingKind::Boolean: {
      if (type != TRegDataType::rdInteger) return std::nullopt;
      const int32_t v = reg.ReadInteger(s.Name);
      if (v != 0 && v != 1) return std::nullopt;
      return v == 1;
    }
    case TSettingKind::Integer: {
      if (type != TRegDataType::rdInteger) return std::nullopt;
      const int32_t v = reg.ReadInteger(s.Name);
      if (v < s.Lower || v > s.Upper) return std::nullopt;
      return v;
    }
    case TSettingKind::Float: {
      if (type != TRegDataType::rdBinary || reg.GetDataSize(s.Name) != static_cast<int>(sizeof(double)))
        return std::nullopt;
      const double v = reg.ReadFloat(s.Name);
      if (!std::isfinite(v) || v < s.Lower || v > s.Upper) return std::nullopt;
      return v;
    }
  }
  return std::nullopt;
}

void WriteSetting(TRegistry& reg, const TSetting& s, const TSettingValue& v) {
  switch (s.Kind) {
    case TSettingKind::String: reg.WriteString(s.Name, std::get<std::string>(v)); break;
    case TSettingKind::Boolean: reg.WriteBool(s.Name, AsBool(v)); break;
    case TSettingKind::Integer: reg.WriteInteger(s.Name, AsInt(v)); break;
    case TSettingKind::Float: reg.WriteFloat(s.Name, AsFloat(v)); break;
  }
}

}  // namespace

void TMainForm::LoadProgramSettings() {
  // A key that cannot be opened, or one without "LastPath" (which every close writes
  // first), leaves every default; otherwise each value that is there is read.
  try {
    TRegistry reg;
    reg.SetRootKey(HKEY_CURRENT_USER);
    if (reg.OpenKeyReadOnly(ResMainForm::SettingsKey) && reg.ValueExists("LastPath")) {
      for (const TSetting& s : Settings()) {
        if (!s.ReadAtStart) continue;
        if (const auto value = ReadSetting(reg, s)) s.Set(*this, *value);
      }
      ChosenPlotType = Survey.DataPlotType;
    }
  } catch (const Exception&) {
    // An unreadable store is the same as an empty one: the defaults stay.
  }
  for (const TSetting& s : Settings()) FStartSettings[s.Name] = s.Get(*this);
}

void TMainForm::WriteChangedSetting(TRegistry& Reg, const std::string& Name, bool All) {
  for (const TSetting& s : Settings()) {
    if (s.Name != Name) continue;
    const TSettingValue value = s.Get(*this);
    auto start = FStartSettings.find(s.Name);
    if (All || start == FStartSettings.end() || start->second != value || !ReadSetting(Reg, s)) {
      WriteSetting(Reg, s, value);
      FStartSettings[s.Name] = value;
    }
  }
}

void TMainForm::SaveProgramSettings() {
  // Only the values changed in this window, and those the store lacks or holds in a
  // form the next start would not take: another window on the same settings may have
  // stored its own choices since this one started. A store the next start would not
  // read at all (no "LastPath") gets every value.
  try {
    TRegistry reg;
    reg.SetRootKey(HKEY_CURRENT_USER);
    if (!reg.OpenKey(ResMainForm::SettingsKey, true)) return;
    const bool all = !reg.ValueExists("LastPath");
    for (const TSetting& s : Settings()) WriteChangedSetting(reg, s.Name, all);
  } catch (const Exception&) {
    // A store that cannot be written loses this group of settings, as a key that
    // cannot be opened does.
  }
}

void TMainForm::SaveProgramSetting(const std::string& Name) {
  Registry::TakeWriteFailure();
  try {
    TRegistry reg;
    reg.SetRootKey(HKEY_CURRENT_USER);
    if (!reg.OpenKey(ResMainForm::SettingsKey, true)) return;
    WriteChangedSetting(reg, Name, false);
  } catch (const Exception&) {
    // As for the whole group: a store that cannot be written loses the value.
  }
  if (const std::string failure = Registry::TakeWriteFailure(); !failure.empty()) NoteSettingsWriteFailure(failure);
}

namespace {

// The folder and the reason of "Unable to write to <file>: <reason>". Two files of one
// folder refused for one reason (a read-only, full or size-limited folder) are one
// failure to the user.
std::pair<std::string, std::string> FolderAndReason(const std::string& Failure) {
  static const std::string lead = "Unable to write to ";
  const size_t colon = Failure.rfind(lead, 0) == 0 ? Failure.find(": ", lead.size()) : std::string::npos;
  if (colon == std::string::npos) return {Failure, std::string()};
  return {SysUtils::ExtractFileDir(Failure.substr(lead.size(), colon - lead.size())), Failure.substr(colon + 2)};
}

bool AlreadyKnown(const std::vector<std::string>& Known, const std::string& Failure) {
  const auto failure = FolderAndReason(Failure);
  return std::any_of(Known.begin(), Known.end(),
                     [&](const std::string& k) { return k == Failure || FolderAndReason(k) == failure; });
}

}  // namespace

void TMainForm::NoteSettingsWriteFailure(const std::string& Failure) {
  if (AlreadyKnown(FToldWriteFailures, Failure) ||
      std::find(FUntoldWriteFailures.begin(), FUntoldWriteFailures.end(), Failure) != FUntoldWriteFailures.end())
    return;
  FUntoldWriteFailures.push_back(Failure);
}

void TMainForm::TellSettingsWriteFailures() {
  if (FUntoldWriteFailures.empty()) return;
  std::string text = "The program settings cannot be saved; the changes made to them in this session will be lost.\n";
  for (const std::string& line : FUntoldWriteFailures) text += "\n" + line;
  // Told before the box waits: a command the box lets run must not tell it again.
  FToldWriteFailures.insert(FToldWriteFailures.end(), FUntoldWriteFailures.begin(), FUntoldWriteFailures.end());
  FUntoldWriteFailures.clear();
  Dialogs::MessageDlg(text, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
}

void TMainForm::TellSettingsReadFailures() {
  // Each damaged entry once, even when two charts read it, and never again in this session.
  std::vector<Chart::TSettingsReadFailure> untold;
  for (Chart::TSettingsReadFailure& failure : Chart::TakeFormatReadFailures()) {
    const std::string told = failure.File + "\n" + failure.Entry;
    if (std::find(FToldReadFailures.begin(), FToldReadFailures.end(), told) != FToldReadFailures.end()) continue;
    FToldReadFailures.push_back(told);
    untold.push_back(std::move(failure));
  }
  if (untold.empty()) return;
  // The entries under the file that holds them, the files in the order first met.
  std::string text = "A stored setting (the look of a chart series or axis, or the default body) could not be read; it keeps its default.";
  std::vector<std::string> files;
  for (const Chart::TSettingsReadFailure& f : untold)
    if (std::find(files.begin(), files.end(), f.File) == files.end()) files.push_back(f.File);
  for (const std::string& file : files) {
    text += "\nSettings file: " + file + "\n";
    for (const Chart::TSettingsReadFailure& f : untold)
      if (f.File == file) text += "\n" + f.Entry;
    text += "\n";
  }
  text.pop_back();
  // Told before the box waits (above): a command the box lets run must not tell it again.
  Dialogs::MessageDlg(text, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
}

void TMainForm::ResetSolverDefaults() {
  Survey.nkuser = false;
  Survey.nknumber = 8;
  Survey.correct = true;
  Survey.Solver = 3;
  Survey.CGprecision = 400;
  Survey.MACH_EPS = 1e-8;
  Survey.FactorX = 0.1;
  Survey.FactorZ = 0.1;
  Survey.StartX = 2.0;
  Survey.StartZ = 1.0;
  Survey.Exponent = false;
  Survey.infperc = 10;
  Survey.numqp = 7;
  Survey.recetha = true;
}

namespace {

// The settings files that could not be written while a TNoteWriteFailures lives,
// each "Unable to write to <file>: <reason>" once.
class [[nodiscard]] TNoteWriteFailures {
 public:
  TNoteWriteFailures() : FOuter(std::exchange(Current, this)) { Registry::TakeWriteFailure(); }
  ~TNoteWriteFailures() { Current = FOuter; }
  TNoteWriteFailures(const TNoteWriteFailures&) = delete;
  TNoteWriteFailures& operator=(const TNoteWriteFailures&) = delete;
  static void Note(const std::string& Failure) {
    if (Current && std::find(Current->FList.begin(), Current->FList.end(), Failure) == Current->FList.end())
      Current->FList.push_back(Failure);
  }
  // Every failure noted, the settings store's first.
  std::vector<std::string> Take() {
    if (const std::string store = Registry::TakeWriteFailure(); !store.empty()) FList.insert(FList.begin(), store);
    return std::move(FList);
  }

 private:
  static inline TNoteWriteFailures* Current = nullptr;
  TNoteWriteFailures* FOuter;
  std::vector<std::string> FList;
};

// One group of chart settings; a store that cannot be read or written loses
// that group only.
void Guarded(const std::function<void()>& Step) {
  try {
    Step();
  } catch (const EIniFileException& e) {
    TNoteWriteFailures::Note(e.Message());
  } catch (const Exception&) {
  }
}

}  // namespace

void TMainForm::LoadChartSettings() {
  BuildDefaultAxisTexts();
  Chart::LoadAxesFormat(PseudoSection2d1, "ps_axi");
  Chart::LoadAxesFormat(PseudoSection2d2, "ps_axi");
  Chart::LoadAxesFormat(PolygonChart1, "pc_axi");
  Chart::LoadSeriesFormat(PolygonChart1, "KelmVev2er_wl1", PolygonChart1->OutlineSeries);
  Chart::LoadSeriesFormat(PolygonChart1, "KelmVev2er_wl2", PolygonChart1->RubberSeries);
  Chart::LoadSeriesFormat(PolygonChart1, "KelmVev2er_tmpsr", PolygonChart1->MeshSeries);
  Chart::LoadSeriesFormat(PolygonChart1, "KelmVev2er_zarser", CrossPointSeries);
  LoadAxisTexts("KelmVev2er_allaxises");
  Chart::LoadSeriesFormat(PseudoSection2d1, "KelmVev2er_stser", PseudoSection2d1->StationSeries);
  Chart::LoadSeriesFormat(PseudoSection2d1, "KelmVev2er_elec", PseudoSection2d1->MarkerSeries);
  Chart::LoadSeriesFormat(PseudoSection2d1, "KelmVev2er_grdser", PseudoSection2d1->GridSeries);
  Guarded([this] { PolygonChart1->LoadSettings("KelmVev2er_plgnch"); });
  prepaxises();
  for (TChartAxis* axis : {PseudoSection2d1->LeftAxis(), PseudoSection2d1->BottomAxis(),
                           PseudoSection2d1->RightAxis(), PseudoSection2d2->RightAxis()}) {
    axis->SetAutomatic(true);
    axis->SetAutomaticMinimum(true);
    axis->SetAutomaticMaximum(true);
  }
}

Chart::TLookStarts& TMainForm::LookStarts() {
  if (!FLookStarts) {
    FLookStarts = std::make_shared<Chart::TLookStarts>();
    FLookStarts->AxisTextProblem = [this](const std::string& Text) { return StoredAxisTextProblem(0, Text); };
  }
  return *FLookStarts;
}

void TMainForm::SaveChartLooks() {
  Chart::TLookStarts* starts = &LookStarts();
  Guarded([&] { PseudoSection2d1->SaveSettings("KelmVev2er_ps", starts); });
  Guarded([&] { CalculatedRhoGraph->SaveSettings("KelmVev2er_mg_t", starts); });
  Guarded([&] { ObservedRhoGraph->SaveSettings("KelmVev2er_mg_o", starts); });
  Guarded([&] { CalculatedEtaGraph->SaveSettings("KelmVev2er_mg_t1", starts); });
  Guarded([&] { ObservedEtaGraph->SaveSettings("KelmVev2er_mg_o1", starts); });
  // Taking the start changes nothing of the window: prepaxises runs at the close only.
  if (starts->Taking)
    WriteAxisTexts("KelmVev2er_allaxises");
  else
    SaveAxisTexts("KelmVev2er_allaxises");
  Guarded([&] {
    Chart::SaveAxesFormat(PseudoSection2d1, "ps_axi", starts);
    Chart::SaveAxesFormat(PolygonChart1, "pc_axi", starts);
    Chart::SaveSeriesFormat(PolygonChart1, "KelmVev2er_wl1", PolygonChart1->OutlineSeries, starts);
    Chart::SaveSeriesFormat(PolygonChart1, "KelmVev2er_wl2", PolygonChart1->RubberSeries, starts);
    Chart::SaveSeriesFormat(PolygonChart1, "KelmVev2er_tmpsr", PolygonChart1->MeshSeries, starts);
  });
  Guarded([&] { PolygonChart1->SaveSettings("KelmVev2er_plgnch", starts); });
  Guarded([&] {
    Chart::SaveSeriesFormat(PseudoSection2d1, "KelmVev2er_stser", PseudoSection2d1->StationSeries, starts);
    Chart::SaveSeriesFormat(PseudoSection2d1, "KelmVev2er_elec", PseudoSection2d1->MarkerSeries, starts);
    Chart::SaveSeriesFormat(PolygonChart1, "KelmVev2er_zarser", CrossPointSeries, starts);
    // Both sections' grid points share one entry: the start takes the upper one's, as
    // the close writes it with observed data loaded.
    TPseudoSection2d* grid = ObservedLoaded || starts->Taking ? PseudoSection2d1 : PseudoSection2d2;
    Chart::SaveSeriesFormat(grid, "KelmVev2er_grdser", grid->GridSeries, starts);
  });
  Guarded([this] { StoreImportLook(); });
}

void TMainForm::TakeStartLooks() {
  // The shown case's texts as the close stores them.
  StoreAxisTexts();
  const TRestore<bool> taking(LookStarts().Taking, true);
  SaveChartLooks();
}

void TMainForm::FormCloseQuery(TObject*, bool& CanClose) {
  // A forward run or an inversion in progress keeps the window open: closing would
  // free the survey and the model the run is working on, and a save now would write the
  // model of before the run. The close arrives through the run's own message
  // processing, so the box must not wait there: the run goes on behind it, and the close
  // is kept for the end of the run (TRunHold), however near that end it came.
  if (RunHeld() || DC2dBEM::Running) {
    Dialogs::ShowNotice(ResMainForm::WaitForRunText, this);
    FCloseKept = true;
    CanClose = false;
    return;
  }
  if (!ConfirmDiscardWork()) {
    CanClose = false;
    return;
  }
  // The work is saved or let go by now, so the window closes whatever becomes of the settings:
  // a failure while they are written (the memory used up) loses them, and the user hears of it.
  // Refusing the close for them would keep the window open for as long as the memory stays short.
  std::vector<std::string> lost;
  try {
    StoreAxisTexts();
    // The settings are written with resistivity on display.
    const bool switched = DataQuantity == 1;
    if (switched) SetDataQuantity(0);
    TNoteWriteFailures failures;
    SaveProgramSettings();
    SaveChartLooks();
    if (switched) SetDataQuantity(1);
    // A failure the session already told of is not told again: the same file, or
    // another of the same folder refused for the same reason.
    lost = failures.Take();
    for (const std::string& noted : FUntoldWriteFailures)
      if (std::find(lost.begin(), lost.end(), noted) == lost.end()) lost.push_back(noted);
    FUntoldWriteFailures.clear();
    std::erase_if(lost, [this](const std::string& line) { return AlreadyKnown(FToldWriteFailures, line); });
  } catch (const std::exception& e) {
    try {
      lost.push_back(dynamic_cast<const std::bad_alloc*>(&e) ? "Out of memory" : e.what());
    } catch (const std::bad_alloc&) {
      // Not even the reason fits: the application says it, or writes it out.
      Application->HandleException(this);
      return;
    }
  }
  // The program ends after this: settings not written are lost, so the user
  // hears of it, with the system's reason.
  if (lost.empty()) return;
  try {
    std::string text = "The program settings could not be saved; the changes made to them in this session are lost.\n";
    for (const std::string& line : lost) text += "\n" + line;
    FToldWriteFailures.insert(FToldWriteFailures.end(), lost.begin(), lost.end());
    Dialogs::MessageDlg(text, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
  } catch (...) {
    // No memory for the message: the application writes out why, and the window still closes.
    Application->HandleException(this);
  }
}
