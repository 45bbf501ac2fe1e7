// The main window's components: tool bars, panes, status bar, menus, dialogs,
// the splash window and the start-up timer.

#include "app/ResMainForm.h"

#include <QApplication>
#include <QFontMetrics>
#include <QTimer>
#include <algorithm>

#include "app/ModelConstruct.h"
#include "app/ProgramVersion.h"
#include "controls/SplashArt.h"
#include "controls/abcspla.h"
#include "controls/abcsplit.h"
#include "controls/abcwanim.h"
#include "controls/dfsStatusBar.h"
#include "platform/ui/QtBridge.h"
#include "platform/gdi/Graphics.h"
#include "chart/series/PlotTools.h"
#include "chart/series/Series.h"

TMainForm* ResMainForm::MainForm = nullptr;

namespace {

constexpr const char* OpenFilter =
    "Kelm data file [*.k2d]|*.k2d|ABEM data file [*.amp]|*.amp|Res2dInv [*.dat]|*.dat|"
    "Kelm1d file convertion [*.qlf]|*.qlf|Program configuration [*.cfg]|*.cfg";
constexpr const char* SaveFilterText =
    "Kelm project data [*.k2d]|*.k2d|Kelm calculated data [*.k2d]|*.k2d|Kelm observed data [*.k2d]|*.k2d|"
    "Kelm model with calculated [*.k2d]|*.k2d|Res2dInv observed data [*.dat]|*.dat|"
    "Res2dInv calculated data [*.dat]|*.dat|Worksheet [*.bmp]|*.bmp|Model [*.bmp]|*.bmp|"
    "Program configuration [*.cfg]|*.cfg";

}  // namespace

KV_CLASS_IMPL(TMainForm, TForm) {}

TMainForm::TMainForm(TComponent* AOwner) : TForm(AOwner) {
  SetName("MainForm");
  SetCaption(ResMainForm::ProgramCaption);
  SetClientWidth(928);
  SetClientHeight(566);
  SetColor(clWhite);
  TFont font;
  font.SetName("MS Sans Serif");
  font.SetHeight(-11);
  SetFont(&font);
  Position = TPosition::poDesktopCenter;
  Constraints.MinHeight = 200;
  Constraints.MaxHeight = 1000;
  SetWindowState(TWindowState::wsMaximized);
  KeyPreview = true;
}

void TMainForm::Init() {
  CreateComponents();
  OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
  OnCloseQuery = [this](TObject* Sender, bool& CanClose) { FormCloseQuery(Sender, CanClose); };
  TForm::Init();
}

void TMainForm::BeforeDestruction() {
  RemoveCallbacks();
  TForm::BeforeDestruction();
}

// Disabling takes the keyboard from the control that had it, and enabling does not
// give it back: the control gets it again (the window itself when none had it), so
// that the window's keys (Ctrl+Z, Escape, Space) work after the run without a click.
TMainForm::TRunHold::TRunHold(TMainForm& Form) : FForm(Form), FOutermost(Form.FRunHolds == 0) {
  ++FForm.FRunHolds;
  if (!FOutermost) return;
  FActive = FForm.GetActiveControl();
  FForm.SetEnabled(false);
}

TMainForm::TRunHold::~TRunHold() {
  --FForm.FRunHolds;
  if (!FOutermost) return;
  FForm.SetEnabled(true);
  if (FForm.GetVisible()) {
    TWinControl* active = FActive.Get();
    if (active && active->CanFocus())
      active->SetFocus();
    else
      FForm.SetFocus();
  }
  if (!FForm.FCloseKept) return;
  // The notice stood for the close that is now carried out.
  Dialogs::EndNotice(ResMainForm::WaitForRunText);
  FForm.CloseWhenFree(0);
}

void TMainForm::CloseWhenFree(int32_t DelayMs) {
  // Posted to the window: the command that ran goes on to its end first (its closing
  // message, the state it notes), and a call still pending goes with the window.
  QTimer::singleShot(DelayMs, Handle(), [this] {
    if (!FCloseKept || RunHeld()) return;
    // A box of the command waits for its answer: the close would come from under it.
    if (QApplication::activeModalWidget()) {
      CloseWhenFree(100);
      return;
    }
    FCloseKept = false;
    Application->Dispatch(this, [this] { Close(); }, false);
  });
}

void TMainForm::CreateComponents() {
  CreateToolBar();
  CreateStatusBar();
  CreatePanes();
  CreateMenus();
  CreateDialogsAndTimer();
  CreateRecentFiles();
}


void TMainForm::CreateStatusBar() {
  StatusBar1 = Create<TdfsStatusBar>(this);
  StatusBar1->SetName("StatusBar1");
  StatusBar1->SetParent(this);
  StatusBar1->SetAlign(TAlign::alBottom);
  struct TPanelDef {
    TdfsStatusPanelType Type;
    int Width;
  };
  const TPanelDef panels[] = {{TdfsStatusPanelType::sptGlyph, 20},  {TdfsStatusPanelType::sptNormal, 180},
                              {TdfsStatusPanelType::sptGauge, 37},  {TdfsStatusPanelType::sptNormal, 50},
                              {TdfsStatusPanelType::sptGlyph, 18},  {TdfsStatusPanelType::sptNormal, 360}};
  for (const TPanelDef& def : panels) {
    TdfsStatusPanel* panel = StatusBar1->GetPanels()->Add();
    panel->SetPanelType(def.Type);
    panel->SetAutoFit(false);
    panel->SetWidth(def.Width);
  }
  // The misfit panel is as wide as its text (at least its own width); the help
  // panel of the edit modes takes what the others leave.
  StatusBar1->OnResize = [this](TObject*) {
    TdfsStatusPanels* panels = StatusBar1->GetPanels();
    if (panels->Count() < 6) return;
    TdfsStatusPanel* misfit = panels->GetItem(3);
    const QFontMetrics metrics(UiBridge::ToQFont(*StatusBar1->GetFont()));
    misfit->SetWidth(std::max(50, metrics.horizontalAdvance(UiBridge::ToQ(misfit->GetText())) + 12));
    int used = 0;
    for (int i = 0; i < 5; ++i) used += panels->GetItem(i)->GetWidth();
    const int grip = StatusBar1->SizeGrip ? StatusBar1->GetHeight() : 0;
    panels->GetItem(5)->SetWidth(std::max(360, StatusBar1->GetClientWidth() - used - grip));
  };
}

void TMainForm::CreatePanes() {
  panel1 = Create<TPanel>(this);
  panel1->SetName("panel1");
  panel1->SetParent(this);
  panel1->SetAlign(TAlign::alClient);
  panel1->BevelOuter = TPanelBevel::bvNone;
  panel1->SetVisible(false);

  abcSBiSplit1 = Create<TabcSBiSplit>(this);
  abcSBiSplit1->SetName("abcSBiSplit1");
  abcSBiSplit1->SetParent(panel1);
  abcSBiSplit1->SetAlign(TAlign::alClient);
  abcSBiSplit1->SetLayout(TabcBiSplitLayout::bslHorz);
  abcSBiSplit1->SetSplitVPos(72);
  abcScrollingSplitPane1 = abcSBiSplit1->ScrollPane(0);
  abcScrollingSplitPane2 = abcSBiSplit1->ScrollPane(1);
  if (abcScrollingSplitPane2) abcScrollingSplitPane2->VertScrollBar.Visible = false;

  // The charts and the windows that show them, with the splitters between them.
  CreateCharts(abcScrollingSplitPane1 ? static_cast<TWinControl*>(abcScrollingSplitPane1) : panel1,
               abcScrollingSplitPane2 ? static_cast<TWinControl*>(abcScrollingSplitPane2) : panel1);
}


void TMainForm::CreateDialogsAndTimer() {
  OpenDialog1 = Create<TOpenDialog>(this);
  OpenDialog1->Filter = OpenFilter;
  SaveDialog1 = Create<TSaveDialog>(this);
  SaveDialog1->Filter = SaveFilterText;
  // Every kind of save asks before it replaces an existing file: the window asks
  // itself (OnCanClose), since a project replaces its configuration too.
  SaveDialog1->Options = {TOpenOption::ofHideReadOnly, TOpenOption::ofExtensionDifferent,
                          TOpenOption::ofEnableIncludeNotify, TOpenOption::ofEnableSizing};
  // The files a kind writes are checked before the question whether to replace one
  // of them: a write-protected file or a folder that takes no new file is said at
  // once, nothing is replaced, and the dialog comes back for another name.
  SaveDialog1->OnIncludeItem = [this](TObject*, const std::string& FileName, bool& Include) {
    if (!SaveRefusal(SaveDialog1->FilterIndex).empty()) return;  // said after the dialog
    const std::string problem = Survey.SaveProblem(FileName, SaveDialog1->FilterIndex);
    if (problem.empty()) return;
    Dialogs::ShowMessage(problem);
    Include = false;
  };
  SaveDialog1->OnCanClose = [this](TObject*, bool& CanClose) {
    CanClose = ConfirmReplace(SaveDialog1->FileName, SaveDialog1->FilterIndex);
  };
  OpenDialog2 = Create<TOpenDialog>(this);
  OpenDialog2->Filter = "Carotage|*.crt";
  OpenDialog3 = Create<TOpenDialog>(this);
  OpenDialog3->Filter = "PGM Data files|*.pgm";

  // The splash shows while the window loads, unless "-ns" or "/ns" is given.
  abcSplash1 = Create<TabcSplash>(this);
  SplashArt::LoadInto(*abcSplash1->GetPicture(), std::string("Version ") + ProgramVersion);
  abcSplash1->SetShapeForm(true);
  abcSplash1->ShapeTolerance = SplashArt::ShapeTolerance;
  abcSplash1->GetAnimateShow()->SetEffect(TabcAnimEffect::aweBlend);
  abcSplash1->GetAnimateHide()->SetEffect(TabcAnimEffect::aweBlend);

  Timer1 = Create<TTimer>(this);
  Timer1->SetEnabled(false);
  Timer1->SetOnTimer([this](TObject* Sender) { Timer1Timer(Sender); });
}
