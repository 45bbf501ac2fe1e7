// The chart's pop-up menus on series, legend and axes, the axis hint, the
// export of a series' points and the settings file that keeps the looks of
// the axes and series of every chart between runs.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <utility>

#include "chart/engine/Chart.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/FileStore.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/UserSeam.h"

namespace Chart {
std::function<TForm*(TComponent* Owner, TCustomChartLegend* Legend)> CreateLegendEditor;
}  // namespace Chart

namespace {

const char* const AxisHintText = "[Shift+RightClick] axis settings";

TMenuItem* AddItem(TPopupMenu& Menu, const std::string& Caption, TNotifyEvent OnClick) {
  auto* item = Create<TMenuItem>(&Menu);
  item->SetCaption(Caption);
  item->OnClick = std::move(OnClick);
  Menu.Items()->Add(item);
  return item;
}

// Frees a pop-up menu when its command is done.
struct MenuDeleter {
  void operator()(TPopupMenu* Menu) const { Menu->Free(); }
};
using TMenuHolder = std::unique_ptr<TPopupMenu, MenuDeleter>;

}  // namespace

// ============================================================================
// Menus
// ============================================================================

void TCustomChart::OpenMenu(TPopupMenu& Menu) {
  MouseCancelled = true;
  TPoint p = OnCursorPos ? OnCursorPos() : FLastMousePoint;
  if (!OnCursorPos && OnClientToScreen) p = OnClientToScreen(p);
  Menu.Popup(p.X, p.Y);
}

void TCustomChart::FinishMenuCommand(bool SeriesMenu, TObject* Sender) {
  if (SeriesMenu) {
    if (OnSeriesPopupCommand) OnSeriesPopupCommand(Sender);
    Panning.Active = false;
    MouseCancelled = true;
    return;
  }
  Panning.Active = false;
  MouseCancelled = true;
  if (Sender == FLegend.get()) {
    if (OnSeriesPopupCommand) OnSeriesPopupCommand(this);
  } else if (OnAxisPopupCommand) {
    OnAxisPopupCommand(this);
  }
}

void TCustomChart::SeriesPopup(TChartSeries* Series) {
  if (!Series || Series->NoEditPopup) return;
  ClickedSeries = Series;
  TMenuHolder menu(Create<TPopupMenu>(this));
  const auto command = [this](std::function<void(TChartSeries*)> Run) {
    return [this, Run = std::move(Run)](TObject*) {
      MouseCancelled = true;
      TChartSeries* s = ClickedSeries;
      if (s) Run(s);
      FinishMenuCommand(true, s);
    };
  };
  AddItem(*menu, "Options", command([](TChartSeries* s) {
            if (PlotEngine::ShowSeriesStyleEditor) PlotEngine::ShowSeriesStyleEditor(s);
          }));
  AddItem(*menu, "Default", command([](TChartSeries* s) {
            if (PlotEngine::SeriesFromText) PlotEngine::SeriesFromText(s, s->SeriesDefaultText);
          }));
  AddItem(*menu, "Save", command([this](TChartSeries*) { SaveClickedSeries(); }));
  OpenMenu(*menu);
}

void TCustomChart::LegendPopup() {
  TMenuHolder menu(Create<TPopupMenu>(this));
  AddItem(*menu, "Options", [this](TObject*) {
    MouseCancelled = true;
    if (Chart::CreateLegendEditor) {
      if (TForm* form = Chart::CreateLegendEditor(this, FLegend.get())) {
        form->SetCaption("Legend options");
        UserSeam::Current().ShowModal(*form);
        form->Free();
      }
    }
    FinishMenuCommand(false, FLegend.get());
  });
  const char* const captions[] = {"Visible", "X auto", "Y auto"};
  for (int32_t mode = 0; mode < 3; ++mode) {
    TMenuItem* item = AddItem(*menu, captions[mode], [this, mode](TObject*) {
      MouseCancelled = true;
      LegendMode = mode;
      Invalidate();
      FinishMenuCommand(false, FLegend.get());
    });
    item->SetChecked(LegendMode == mode);
  }
  OpenMenu(*menu);
}

void TCustomChart::AxisPopup(TChartAxis* Axis) {
  if (!Axis) return;
  ClickedAxis = Axis;
  TMenuHolder menu(Create<TPopupMenu>(this));
  const auto command = [this](TAxisPopupCommand Kind, std::function<void(TChartAxis*)> Run) {
    return [this, Kind, Run = std::move(Run)](TObject*) {
      MouseCancelled = true;
      AxisPopupCommand = Kind;
      if (ClickedAxis) {
        ClickedAxisBefore = {ClickedAxis->GetMinimum(), ClickedAxis->GetMaximum(), ClickedAxis->GetLogarithmic()};
        Run(ClickedAxis);
      }
      FinishMenuCommand(false, this);
    };
  };
  AddItem(*menu, "Options", command(TAxisPopupCommand::apcOptions, [this](TChartAxis* a) {
            if (PlotEngine::ShowAxisEditor) PlotEngine::ShowAxisEditor(this, a);
          }));
  AddItem(*menu, "Default", command(TAxisPopupCommand::apcDefault, [](TChartAxis* a) {
            // An axis that never stored its default look keeps its present one.
            if (!a->AxisDefaultText.empty()) PlotEngine::AxisFromText(*a, a->AxisDefaultText, true);
          }));
  AddItem(*menu, "Fix", command(TAxisPopupCommand::apcFix, [](TChartAxis* a) { a->SetAutomatic(false); }));
  OpenMenu(*menu);
}

bool TCustomChart::ExportSeriesPoints(TChartSeries* Series, const std::string& FileName) const {
  if (!Series) return false;
  const TChartAxis* h = Series->GetHorizAxisRef();
  const TChartAxis* v = Series->GetVertAxisRef();
  const double hOffset = h ? h->LabelOffset : 0, hScale = h ? h->LabelScale : 1;
  const double vOffset = v ? v->LabelOffset : 0, vScale = v ? v->LabelScale : 1;
  std::string text = "X\tY\r\n";
  for (int32_t i = 0; i < Series->Count(); ++i)
    text += SysUtils::FixedRealText((Series->GetXValue(i) + hOffset) * hScale) + '\t' +
            SysUtils::FixedRealText((Series->GetYValue(i) + vOffset) * vScale) + "\r\n";
  std::string error;
  return FileStore::WriteFileAtomic(FileName, text, error);
}

void TCustomChart::SaveClickedSeries() {
  TChartSeries* s = ClickedSeries;
  if (!s) return;
  std::string fileName;
  {
    // The points are a text table: ".txt" replaces a typed extension or is added to
    // a name without one, and the dialog asks before that file is replaced.
    TSaveDialog dialog(this);
    dialog.Filter = "Text files|*.txt";
    dialog.Options.Include(TOpenOption::ofOverwritePrompt);
    dialog.ReplaceTypedExt = true;
    if (!dialog.Execute()) return;
    fileName = dialog.FileName;
  }
  if (ExportSeriesPoints(s, fileName)) return;
  TMessageRequest box;
  box.Caption = Application->Title;
  box.Text = "Cannot write the points of " + PlotEngine::SeriesTitleOrName(s) + " to " + fileName + ".";
  box.DlgType = TMsgDlgType::mtError;
  box.Buttons = {TMsgDlgBtn::mbOK};
  UserSeam::Current().MessageBox(box);
}

void TCustomChart::UpdateAxisHint(int32_t X, int32_t Y) {
  OverAxis = false;
  TChartAxes& axes = GetAxes();
  for (int32_t i = 0; i < axes.Count() && !OverAxis; ++i) OverAxis = axes.Items(i)->HitTest(X, Y);
  if (OverAxis && AxisHintCount < 10) {
    const bool repaint = AutoRepaint;
    AutoRepaint = false;
    if (Hint != AxisHintText) {
      ++AxisHintCount;
      ShowHint = true;
      Hint = AxisHintText;
      if (!GetView3D() && OnShowHint) {
        const TPoint p = OnClientToScreen ? OnClientToScreen(TPoint{X, Y}) : TPoint{X, Y};
        OnShowHint(Hint, p);
      }
    }
    AutoRepaint = repaint;
  } else if (Hint.find("Shift") != std::string::npos) {
    Hint.clear();
  }
}

// ============================================================================
// Settings file
// ============================================================================

namespace Chart {

std::string SettingsFileName() {
  const std::string exe = SysUtils::ExtractFileName(Application->ExeName());
  // The configuration folder does not exist before the program first writes there.
  const std::string dir = Registry::ConfigDir();
  SysUtils::ForceDirectories(dir);
  return dir + "/" + SysUtils::ChangeFileExt(exe.empty() ? "kelmvev2er" : exe, ".in");
}

std::string SeriesKey(const TChartSeries* Series) {
  std::string text = SeriesTypeText(Series);
  // A key with a line break, "=" or brackets would break its INI line.
  for (char& ch : text)
    if (ch == '\r' || ch == '\n' || ch == '=' || ch == '[' || ch == ']') ch = ' ';
  // INI keys lose their outer blanks when read back.
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return "ser_" + text;
}

namespace {

struct AxisKey {
  const char* Key;
  TChartAxis* (TCustomAxisPanel::*Axis)() const;
};
const AxisKey AxisKeys[] = {{"left", &TCustomAxisPanel::LeftAxis},
                            {"right", &TCustomAxisPanel::RightAxis},
                            {"top", &TCustomAxisPanel::TopAxis},
                            {"bottom", &TCustomAxisPanel::BottomAxis}};

}  // namespace

void StoreAxesDefaults(TCustomAxisPanel* Chart) {
  if (!Chart) return;
  for (const AxisKey& k : AxisKeys) (Chart->*k.Axis)()->StoreDefaultText();
}

namespace {

// The fields of a look: a settings line parts at runs of blanks, a chart-style text at
// each of its separators (an empty field keeps its place).
std::vector<std::string> LookFields(const std::string& Text, char Separator) {
  std::vector<std::string> fields;
  if (Separator == ' ') {
    size_t i = 0;
    while (i < Text.size()) {
      while (i < Text.size() && (Text[i] == ' ' || Text[i] == '\t')) ++i;
      const size_t start = i;
      while (i < Text.size() && Text[i] != ' ' && Text[i] != '\t') ++i;
      if (i > start) fields.push_back(Text.substr(start, i - start));
    }
    return fields;
  }
  for (size_t start = 0;;) {
    const size_t end = Text.find(Separator, start);
    fields.push_back(Text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return fields;
    start = end + 1;
  }
}

std::string IniPlace(const std::string& Section, const std::string& Key) { return "[" + Section + "] " + Key; }

std::optional<std::string> StoredIniString(const TIniFile& Ini, const std::string& Section, const std::string& Key) {
  if (!Ini.ValueExists(Section, Key)) return std::nullopt;
  return Ini.ReadString(Section, Key, "");
}

}  // namespace

std::optional<std::string> TLookStarts::ToWrite(const std::string& Place, const std::string& Now,
                                                const std::optional<std::string>& Stored, char Separator,
                                                const TProblem& Problem, const std::vector<size_t>& Kept) {
  if (Taking) {
    FStart[Place] = Now;
    return std::nullopt;
  }
  const std::vector<std::string> now = LookFields(Now, Separator);
  const auto taken = [&](const std::string& Text) {
    if (Text.empty()) return false;
    return Problem ? Problem(Text).empty() : LookFields(Text, Separator).size() == now.size();
  };
  // A look the next start would refuse is not written: the settings keep what they hold.
  // An empty one it passes over.
  if (!Now.empty() && !taken(Now)) return std::nullopt;
  if (Stored && *Stored == Now) return std::nullopt;
  std::string text = Now;
  const auto start = FStart.find(Place);
  if (Stored && taken(*Stored) && start != FStart.end()) {
    const std::vector<std::string> was = LookFields(start->second, Separator);
    const std::vector<std::string> stored = LookFields(*Stored, Separator);
    if (was.size() != now.size() || stored.size() != now.size()) {
      // A look of another form than the window's: it stays unless the window changed its own.
      if (start->second == Now) return std::nullopt;
    } else {
      std::vector<std::string> merged = stored;
      for (size_t i = 0; i < now.size(); ++i)
        if (now[i] != was[i] && std::find(Kept.begin(), Kept.end(), i) == Kept.end()) merged[i] = now[i];
      if (merged == stored) return std::nullopt;
      text = Separator == ' ' && !Now.empty() && Now.front() == ' ' ? " " : "";
      for (size_t i = 0; i < merged.size(); ++i) text += (i ? std::string(1, Separator) : "") + merged[i];
      // Fields of two windows that the next start would not take together: the window's own look.
      if (!taken(text)) text = Now;
    }
  }
  FStart[Place] = Now;
  return text;
}

const std::vector<size_t>& AxisScalingFields() {
  static const std::vector<size_t> fields = {0, 43, 44, 49, 50};
  return fields;
}

void SaveAxesFormat(TCustomAxisPanel* Chart, const std::string& Name, TLookStarts* Starts) {
  if (!Chart) return;
  const std::string section = Name + "_axes";
  if (Starts && Starts->Taking) {
    for (const AxisKey& k : AxisKeys)
      Starts->ToWrite(IniPlace(section, k.Key), PlotEngine::AxisToText(*(Chart->*k.Axis)()), "", '~');
    return;
  }
  TIniFile ini(SettingsFileName());
  for (const AxisKey& k : AxisKeys) {
    const TChartAxis& axis = *(Chart->*k.Axis)();
    const std::string now = PlotEngine::AxisToText(axis);
    if (!Starts) {
      ini.WriteString(section, k.Key, now);
      continue;
    }
    const TLookStarts::TProblem problem =
        Starts->AxisTextProblem ? Starts->AxisTextProblem : TLookStarts::TProblem(PlotEngine::StoredAxisTextProblem);
    if (const auto text = Starts->ToWrite(IniPlace(section, k.Key), now, StoredIniString(ini, section, k.Key), '~',
                                          problem, AxisScalingFields()))
      ini.WriteString(section, k.Key, *text);
  }
}

bool FormatLoadingSuspended = false;

namespace {

std::vector<TSettingsReadFailure> FormatReadFailures;

}  // namespace

// A damaged stored setting leaves its chart or view as it was (the readers apply
// nothing before the whole text has been read) and is noted with its place.
void NoteFormatReadFailure(const std::string& File, const std::string& Section, const std::string& Key,
                           const std::string& Reason) {
  FormatReadFailures.push_back({File, "[" + Section + "] " + Key + ": " + Reason});
}

// The store file shows each key as a section named by its full path.
void NoteStoreReadFailure(const TRegistry& Store, const std::string& Name, const std::string& Reason) {
  NoteFormatReadFailure(Registry::StoreFileName(), Store.CurrentPath(), Name, Reason);
}

std::optional<std::string> StoredString(const TRegistry& Store, const std::string& Name) {
  if (!Store.ValueExists(Name)) return std::nullopt;
  const TRegDataType type = Store.GetDataType(Name);
  return type == TRegDataType::rdString || type == TRegDataType::rdExpandString ? Store.ReadString(Name) : std::string();
}

std::vector<TSettingsReadFailure> TakeFormatReadFailures() { return std::exchange(FormatReadFailures, {}); }

void LoadAxesFormat(TCustomAxisPanel* Chart, const std::string& Name) {
  if (!Chart || FormatLoadingSuspended) return;
  const std::string file = SettingsFileName();
  TIniFile ini(file);
  const std::string section = Name + "_axes";
  for (const AxisKey& k : AxisKeys) {
    TChartAxis* axis = (Chart->*k.Axis)();
    const std::string text = ini.ReadString(section, k.Key, "");
    if (!text.empty()) {
      try {
        // A text the program wrote holds every field: one it cannot read is damage,
        // which the tolerant reader alone would pass over.
        PlotEngine::CheckStoredAxisText(text);
        PlotEngine::AxisFromText(*axis, text, false);
        // The reader leaves titles alone (a copied or default look keeps the title the
        // program gave); a stored look is the user's, title included.
        axis->Title()->SetCaption(PlotEngine::AxisTextCaption(text));
      } catch (const Exception& e) {
        NoteFormatReadFailure(file, section, k.Key, e.Message());
      }
    }
    axis->SetAutomatic(true);
  }
}

void SaveSeriesFormat(TCustomAxisPanel* /*Chart*/, const std::string& Name, TChartSeries* Series,
                      TLookStarts* Starts) {
  if (!Series || !PlotEngine::SeriesToText) return;
  const std::string section = Name + "_serie", key = SeriesKey(Series);
  const std::string now = PlotEngine::SeriesToText(Series);
  if (Starts && Starts->Taking) {
    Starts->ToWrite(IniPlace(section, key), now, "", '~');
    return;
  }
  TIniFile ini(SettingsFileName());
  if (!Starts) {
    ini.WriteString(section, key, now);
    return;
  }
  // Tried on a series of the same kind, as the next start reads it.
  const auto problem = [Series](const std::string& Text) {
    auto* trial = static_cast<TChartSeries*>(Series->ClassType()->CreateInstance(nullptr));
    std::string reason;
    try {
      PlotEngine::SeriesFromText(trial, Text);
    } catch (const Exception& e) {
      reason = e.Message();
    }
    trial->Free();
    return reason;
  };
  if (const auto text = Starts->ToWrite(IniPlace(section, key), now, StoredIniString(ini, section, key), '~', problem))
    ini.WriteString(section, key, *text);
}

void LoadSeriesFormat(TCustomAxisPanel* /*Chart*/, const std::string& Name, TChartSeries* Series) {
  if (!Series || !PlotEngine::SeriesFromText || FormatLoadingSuspended) return;
  const std::string file = SettingsFileName();
  TIniFile ini(file);
  const std::string section = Name + "_serie", key = SeriesKey(Series);
  try {
    PlotEngine::SeriesFromText(Series, ini.ReadString(section, key, ""));
  } catch (const Exception& e) {
    NoteFormatReadFailure(file, section, key, e.Message());
  }
}

}  // namespace Chart
