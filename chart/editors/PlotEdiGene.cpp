// The chart editor's "General" page and the chart page navigator.
#include "chart/editors/PlotEdiGene.h"

#include "chart/editors/EditorRows.h"

#include <algorithm>

#include "chart/series/PlotBrushDlg.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

using PlotPenDlg::PlaceControl;

// ---- page navigator ----------------------------------------------------------

KV_CLASS_IMPL(TChartPageNavigator, TCustomPlotNavigator) {}

// Starts without a chart; SetChart binds one later, and until then PageCount answers 1 and the
// four page buttons stay disabled.
TChartPageNavigator::TChartPageNavigator(TComponent* Owner) : TCustomPlotNavigator(Owner) {}

// The base Init runs first because the loop and EnableButtons work on its buttons. Inserting,
// deleting, editing, posting and cancelling have no meaning for pages, so those buttons are
// hidden.
void TChartPageNavigator::Init() {
  TCustomPlotNavigator::Init();
  for (TPlotNavigateBtn B : {nbInsert, nbDelete, nbEdit, nbPost, nbCancel}) SetButtonVisible(B, false);
  EnableButtons();
}

// The cast gives null for a null Chart as well as for a panel without axes, so either one unbinds
// the current chart.
void TChartPageNavigator::SetChart(TCustomPlotPanel* Chart) { SetPanel(dynamic_cast<TCustomAxisPanel*>(Chart)); }

// Keeps the buttons in step when the page or the page count changes by other means than this
// navigator. Series events with another number than 6 are ignored.
void TChartPageNavigator::ChartEvent(TPlotEvent& Event) {
  if (dynamic_cast<TChartChangePage*>(&Event)) {
    EnableButtons();
  } else if (auto* S = dynamic_cast<TPlotSeriesEvent*>(&Event); S && S->Event == 6) {
    EnableButtons();
  }
}

// Without a chart the count is 1, which leaves no page to move to.
int32_t TChartPageNavigator::PageCount() {
  TCustomAxisPanel* C = Panel();
  return C ? C->NumPages() : 1;
}

// On page 1 of 3, first and prior are disabled while next and last are enabled; on page 3 it is
// the reverse. A chart with a single page disables all four, as does a disabled navigator or a
// missing chart.
void TChartPageNavigator::EnableButtons() {
  // This can be called before the buttons exist; then there is nothing to update.
  if (!Button(nbFirst)) return;
  TCustomAxisPanel* C = Panel();
  const bool On = GetEnabled() && C;
  const int32_t Page = C ? C->GetPage() : 1, Count = PageCount();
  Button(nbFirst)->SetEnabled(On && Page > 1);
  Button(nbPrior)->SetEnabled(On && Page > 1);
  Button(nbNext)->SetEnabled(On && Page < Count);
  Button(nbLast)->SetEnabled(On && Page < Count);
}

// Repeats the bounds tests of EnableButtons, so a press at either end leaves the page alone,
// whatever state the button shows.
void TChartPageNavigator::BtnClick(TPlotNavigateBtn Index) {
  if (TCustomAxisPanel* C = Panel()) {
    const int32_t Page = C->GetPage(), Count = PageCount();
    switch (Index) {
      case nbFirst:
        if (Page > 1) C->SetPage(1);
        break;
      case nbPrior:
        if (Page > 1) C->SetPage(Page - 1);
        break;
      case nbNext:
        if (Page < Count) C->SetPage(Page + 1);
        break;
      case nbLast:
        if (Page < Count) C->SetPage(Count);
        break;
      default: break;
    }
  }
  // The base runs last, for every button and also without a chart, so whatever it triggers already
  // finds the new page set.
  TCustomPlotNavigator::BtnClick(Index);
}

// A chart of one page skips the dialog and prints 1 to 1. With several pages the dialog offers the
// full range, and cancelling it prints nothing.
void TChartPageNavigator::Print() {
  TCustomAxisPanel* C = Panel();
  if (!C) return;
  const int32_t Count = PageCount();
  int32_t From = 1, To = 1;
  if (Count > 1) {
    TOwned<TPrintDialog> Dialog(Create<TPrintDialog>(this));
    Dialog->PageNumbers = true;
    Dialog->FromPage = 1;
    Dialog->MinPage = 1;
    Dialog->ToPage = Count;
    Dialog->MaxPage = Count;
    if (!Dialog->Execute()) return;
    // Covers the "all pages" choice, where From stays 1; the typed range replaces both values
    // below.
    To = Count;
    if (!Dialog->AllPages) {
      // A range outside the chart's pages is brought inside them.
      From = std::clamp(Dialog->FromPage, 1, Count);
      // The lower bound is From and not 1, so a reversed range still holds one page. With 5 pages,
      // 3 to 9 becomes 3 to 5, and 4 to 2 becomes 4 to 4.
      To = std::clamp(Dialog->ToPage, From, Count);
    }
  }
  // The PDF printer asks for its file as the print preview does.
  PlotPrevi::TPdfFileScope PdfFile(this);
  // PdfFile lives until the end of the method, so it still exists while PrintPages runs.
  if (PdfFile.Cancelled()) return;
  C->PrintPages(From, To);
}

KV_CLASS_IMPL(TPreviewPageNavigator, TChartPageNavigatorBase) {}

// Navigator has to be created here, because SetPanel, PageCount and PrintPages pass their calls on
// to it without a null test.
TPreviewPageNavigator::TPreviewPageNavigator(TComponent* Owner) : TChartPageNavigatorBase(Owner) {
  SetHeight(25);
  Navigator = Create<TChartPageNavigator>(this);
  Navigator->SetName("PageNavigator");
  Navigator->SetParent(this);
  Navigator->SetAlign(TAlign::alClient);
  // OnPageChanged is looked up at each click, so the preview may assign it after construction.
  Navigator->OnButtonClicked = [this](TObject*, TPlotNavigateBtn) {
    if (OnPageChanged) OnPageChanged(this);
  };
}

namespace PlotEdiGene {

void ChartPreview(TComponent* Owner, TCustomPlotPanel* Chart) {
  if (!Chart) return;
  // Declared before the dialog and therefore destroyed after it: the chart is invalidated once the
  // preview is gone, even when an exception leaves the function.
  struct TRepaintAfter {
    TCustomPlotPanel* C;
    ~TRepaintAfter() { C->Invalidate(); }
  } Repaint{Chart};
  TOwned<TChartPreview> Dialog(Create<TChartPreview>(Owner));
  // The preview receives a factory and not a finished navigator; the owner it passes in becomes
  // the navigator's owner.
  Dialog->PageNavigatorClass = [](TComponent* O) -> TChartPageNavigatorBase* {
    return Create<TPreviewPageNavigator>(O);
  };
  // Emptied first, so that Chart is the one panel given to this preview.
  Dialog->PlotPreviewPanel1->Panels().Clear();
  Dialog->PlotPreviewPanel1->SetPanel(Chart);
  Dialog->ShowModal();
}

}  // namespace PlotEdiGene

// ---- general page -----------------------------------------------------------

KV_CLASS_IMPL(TFormPlotGeneral, TForm) {}

namespace {

using EditorRows::AddTab;

// The label gets no focus target here. Where the caption has an access key, the caller sets
// FocusControl to the box beside it.
TLabel* Caption(TForm* Form, TWinControl* Parent, const char* Text, int Left, int Top, int Width) {
  auto* L = PlaceControl<TLabel>(Form, Parent, "", Left, Top, Width, 13);
  L->SetCaption(Text);
  return L;
}

// Places an edit 40 wide with its up-down touching it: at Left 48 the edit ends at 88 and the
// arrows begin there. The range is set before the position, so that the position is judged by the
// new limits. Both controls are returned through E and U.
void SpinPair(TForm* Form, TWinControl* Parent, const char* EditName, const char* UpDownName, int Left, int Top,
              int Min, int Max, int Increment, int Position, TEdit*& E, TUpDown*& U) {
  E = PlaceControl<TEdit>(Form, Parent, EditName, Left, Top, 40, 21);
  U = PlaceControl<TUpDown>(Form, Parent, UpDownName, Left + 40, Top, 15, 21);
  U->SetMin(Min);
  U->SetMax(Max);
  U->SetIncrement(Increment);
  U->SetAssociate(E);
  U->SetPosition(Position);
}

// The user can only pick from the list. Handlers turn the item index straight into a value, so the
// order of Items is part of the meaning.
TComboBox* ListCombo(TForm* Form, TWinControl* Parent, const char* Name, int Left, int Top, int Width,
                     std::initializer_list<const char*> Items) {
  auto* C = PlaceControl<TComboBox>(Form, Parent, Name, Left, Top, Width, 21);
  C->Style = TComboBoxStyle::csDropDownList;
  for (const char* S : Items) C->Items()->Add(S);
  return C;
}

// Same order as the "Left", "Right", "Middle" items of both mouse button combos; change them
// together.
const TMouseButton MouseButtons[] = {TMouseButton::mbLeft, TMouseButton::mbRight, TMouseButton::mbMiddle};

// Gives -1 for a button the combos don't offer, which leaves the combo without a selection.
int MouseIndex(TMouseButton B) {
  for (int i = 0; i < 3; ++i)
    if (MouseButtons[i] == B) return i;
  return -1;
}

// The inverse of MouseIndex. An index outside 0 to 2 becomes the left button, though the handlers
// here already skip a negative index.
TMouseButton MouseAt(int Index) { return Index >= 0 && Index < 3 ? MouseButtons[Index] : TMouseButton::mbLeft; }

}  // namespace

// Builds the controls with placeholder values, then attaches the handlers; the chart's real values
// arrive in FormShow. Chart may be null, in which case the page shows but edits nothing.
TFormPlotGeneral::TFormPlotGeneral(TComponent* Owner, TCustomAxisPanel* Chart) : TForm(Owner), FChart(Chart) {
  SetName("FormPlotGeneral");
  SetClientWidth(372);
  SetClientHeight(232);
  Panel1 = PlaceControl<TPanel>(this, "Panel1", 0, 0, 150, 232);
  Panel1->SetAlign(TAlign::alLeft);
  Panel1->SetCaption("");
  Panel1->BevelOuter = TPanelBevel::bvNone;
  LCursor = Caption(this, Panel1, "&Cursor:", 8, 10, 40);
  CBCursor = PlaceControl<TComboBox>(this, Panel1, "CBCursor", 52, 6, 92, 21);
  CBCursor->Style = TComboBoxStyle::csDropDownList;
  // Sorting makes an item's index meaningless, which is why the handler looks the cursor up by its
  // text.
  CBCursor->Items()->SetSorted(true);
  LCursor->FocusControl = CBCursor;
  BPrint = PlaceControl<TButton>(this, Panel1, "BPrint", 8, 34, 110, 25);
  BPrint->SetCaption("Print &Preview...");
  GBMargins = PlaceControl<TGroupBox>(this, Panel1, "GBMargins", 4, 64, 142, 136);
  GBMargins->SetCaption("Margins (%)");
  SpinPair(this, GBMargins, "SETopMa", "UDTopMa", 48, 16, 0, 100, 5, 3, SETopMa, UDTopMa);
  SpinPair(this, GBMargins, "SELeftMa", "UDLeftMa", 8, 44, 0, 100, 5, 3, SELeftMa, UDLeftMa);
  SpinPair(this, GBMargins, "SERightMa", "UDRightMa", 80, 44, 0, 100, 5, 3, SERightMa, UDRightMa);
  SpinPair(this, GBMargins, "SEBotMa", "UDBotMa", 48, 72, 0, 100, 5, 3, SEBotMa, UDBotMa);
  LUnits = Caption(this, GBMargins, "&Units:", 8, 108, 36);
  CBMarUnits = ListCombo(this, GBMargins, "CBMarUnits", 48, 104, 84, {"Percent", "Pixels"});
  LUnits->FocusControl = CBMarUnits;

  PageControl1 = PlaceControl<TPageControl>(this, "PageControl1", 150, 0, 222, 232);
  PageControl1->SetAlign(TAlign::alClient);
  TabSheet1 = AddTab(this, PageControl1, "TabSheet1", "Zoom");
  TabSheet2 = AddTab(this, PageControl1, "TabSheet2", "Scroll");
  CBAllowZoom = PlaceControl<TCheckBox>(this, TabSheet1, "CBAllowZoom", 8, 8, 90, 17);
  CBAllowZoom->SetCaption("&Allow");
  CBAnimatedZoom = PlaceControl<TCheckBox>(this, TabSheet1, "CBAnimatedZoom", 8, 30, 90, 17);
  CBAnimatedZoom->SetCaption("An&imated");
  LSteps = Caption(this, TabSheet1, "&Steps:", 104, 32, 40);
  SpinPair(this, TabSheet1, "SEAniZoomSteps", "UDAniZoomSteps", 148, 28, 0, 100, 1, 8, SEAniZoomSteps,
           UDAniZoomSteps);
  LSteps->FocusControl = SEAniZoomSteps;
  BZoomPen = PlaceControl<TButtonPen>(this, TabSheet1, "BZoomPen", 8, 56, 90, 25);
  BZoomPen->SetCaption("P&en...");
  BZoomColor = PlaceControl<TButton>(this, TabSheet1, "BZoomColor", 104, 56, 90, 25);
  BZoomColor->SetCaption("P&attern...");
  LMinPix = Caption(this, TabSheet1, "&Minimum pixels:", 8, 92, 90);
  SpinPair(this, TabSheet1, "EMinPix", "UDMinPix", 104, 88, 0, 100, 1, 16, EMinPix, UDMinPix);
  LMinPix->FocusControl = EMinPix;
  LDir = Caption(this, TabSheet1, "&Direction:", 8, 120, 90);
  // The item index is cast to TPlotZoomDirection and back, so the items must keep the order of
  // that enumeration.
  CBDir = ListCombo(this, TabSheet1, "CBDir", 104, 116, 90, {"Horizontal", "Vertical", "Both"});
  LDir->FocusControl = CBDir;
  LZoomMouse = Caption(this, TabSheet1, "M&ouse Button:", 8, 148, 90);
  CBZoomMouse = ListCombo(this, TabSheet1, "CBZoomMouse", 104, 144, 90, {"Left", "Right", "Middle"});
  LZoomMouse->FocusControl = CBZoomMouse;
  CBUpLeft = PlaceControl<TCheckBox>(this, TabSheet1, "CBUpLeft", 8, 174, 180, 17);
  CBUpLeft->SetCaption("Zoom on &Up Left drag");
  RGPanning = PlaceControl<TRadioGroup>(this, TabSheet2, "RGPanning", 8, 8, 130, 110);
  RGPanning->SetCaption("Allow Scroll:");
  // These items map by index to TPanningMode; "None" has to stay first, since the handler enables
  // the scroll button combo for indexes above 0.
  for (const char* S : {"&None", "&Horizontal", "&Vertical", "&Both"}) RGPanning->Items()->Add(S);
  LScrollMouse = Caption(this, TabSheet2, "&Mouse Button:", 8, 130, 90);
  CBScrollMouse = ListCombo(this, TabSheet2, "CBScrollMouse", 100, 126, 90, {"Left", "Right", "Middle"});
  LScrollMouse->FocusControl = CBScrollMouse;
  PageControl1->SetActivePage(TabSheet1);
  SetAlign(TAlign::alClient);

  // ---- handlers ----
  auto Chart_ = [this] { return FChart.Get(); };
  // Like the other handlers, this one asks for the chart at each click and writes nothing when
  // there is none. The dependent controls follow the box either way.
  CBAllowZoom->OnClick = [this, Chart_](TObject*) {
    if (TCustomAxisPanel* C = Chart_()) C->Zoom().Allow = CBAllowZoom->GetChecked();
    EnableZoomControls();
  };
  CBAnimatedZoom->OnClick = [this, Chart_](TObject*) {
    if (TCustomAxisPanel* C = Chart_()) C->Zoom().Animated = CBAnimatedZoom->GetChecked();
  };
  // Setting the up-down from code also changes the edit's text. FShowing holds such changes back
  // until FormShow has copied all values.
  SEAniZoomSteps->OnChange = [this, Chart_](TObject*) {
    if (FShowing && Chart_()) Chart_()->Zoom().AnimatedSteps = UDAniZoomSteps->GetPosition();
  };
  EMinPix->OnChange = [this, Chart_](TObject*) {
    if (FShowing && Chart_()) Chart_()->Zoom().MinimumPixels = UDMinPix->GetPosition();
  };
  BZoomColor->OnClick = [this, Chart_](TObject*) {
    if (TCustomAxisPanel* C = Chart_()) PlotBrushDlg::EditBrushModal(this, C->Zoom().GetBrush());
  };
  CBDir->OnChange = [this, Chart_](TObject*) {
    const int I = CBDir->GetItemIndex();
    if (TCustomAxisPanel* C = Chart_(); C && I >= 0) C->Zoom().Direction = static_cast<TPlotZoomDirection>(I);
  };
  CBZoomMouse->OnChange = [this, Chart_](TObject*) {
    if (TCustomAxisPanel* C = Chart_(); C && CBZoomMouse->GetItemIndex() >= 0)
      C->Zoom().MouseButton = MouseAt(CBZoomMouse->GetItemIndex());
  };
  CBUpLeft->OnClick = [this, Chart_](TObject*) {
    if (TCustomAxisPanel* C = Chart_()) C->Zoom().UpLeftZooms = CBUpLeft->GetChecked();
  };
  RGPanning->OnClick = [this, Chart_](TObject*) {
    const int I = RGPanning->GetItemIndex();
    if (TCustomAxisPanel* C = Chart_(); C && I >= 0) C->AllowPanning = static_cast<TPanningMode>(I);
    CBScrollMouse->SetEnabled(I > 0);
  };
  CBScrollMouse->OnChange = [this, Chart_](TObject*) {
    // The scroll button belongs to TCustomChart, so for a plain axis panel the choice has no
    // effect.
    if (auto* C = dynamic_cast<TCustomChart*>(Chart_()); C && CBScrollMouse->GetItemIndex() >= 0)
      C->SetScrollMouseButton(MouseAt(CBScrollMouse->GetItemIndex()));
  };
  // The chart gets the new units first, then the boxes get the limits that suit them.
  CBMarUnits->OnChange = [this, Chart_](TObject*) {
    const int I = CBMarUnits->GetItemIndex();
    if (TCustomAxisPanel* C = Chart_(); C && I >= 0) C->SetMarginUnits(I == 0 ? muPercent : muPixels);
    SetMarginRanges();
  };
  // SpinPair has associated the edits by now. The index is captured by value, so each edit keeps
  // its own side.
  for (int32_t i = 0; i < 4; ++i) MarginUpDown(i)->GetAssociate()->OnChange = [this, i](TObject*) { MarginChanged(i); };
  CBCursor->OnChange = [this, Chart_](TObject*) {
    TCustomAxisPanel* C = Chart_();
    if (!C || CBCursor->GetItemIndex() < 0) return;
    C->SetOriginalCursor(PlotPenDlg::CursorFromName(C->GetChartCursor(), CBCursor->GetText()));
  };
  BPrint->OnClick = [Chart_](TObject*) {
    if (TCustomAxisPanel* C = Chart_()) PlotEdiGene::ChartPreview(nullptr, C);
  };
  OnShow = [this](TObject* S) { FormShow(S); };
}

// The index must run in the same order as MarginSides, because FormShow and MarginChanged use one
// index for both.
TUpDown* TFormPlotGeneral::MarginUpDown(int32_t Index) const {
  switch (Index) {
    case 0: return UDLeftMa;
    case 1: return UDTopMa;
    case 2: return UDRightMa;
    default: return UDBotMa;
  }
}

// Copies the chart into the controls. FShowing is false meanwhile, so the margin, step and minimum
// pixel boxes don't write half-loaded values back.
void TFormPlotGeneral::FormShow(TObject*) {
  TCustomAxisPanel* C = FChart.Get();
  if (!C) return;
  FShowing = false;
  RGPanning->SetItemIndex(static_cast<int>(C->AllowPanning));
  CBMarUnits->SetItemIndex(C->GetMarginUnits() == muPercent ? 0 : 1);
  // Needs the units combo set and must precede the positions: a pixel margin of -50 would not fit
  // the percent range of 0 to 100.
  SetMarginRanges();
  for (int32_t i = 0; i < 4; ++i) MarginUpDown(i)->SetPosition(C->GetMargin(MarginSides[i]));
  TPlotZoom& Z = C->Zoom();
  CBAllowZoom->SetChecked(Z.Allow);
  CBAnimatedZoom->SetChecked(Z.Animated);
  UDAniZoomSteps->SetPosition(Z.AnimatedSteps);
  UDMinPix->SetPosition(Z.MinimumPixels);
  CBDir->SetItemIndex(static_cast<int>(Z.Direction));
  CBZoomMouse->SetItemIndex(MouseIndex(Z.MouseButton));
  CBUpLeft->SetChecked(Z.UpLeftZooms);
  // The pen button edits the zoom's own pen, so it is bound again at each show.
  BZoomPen->BindPen(Z.GetPen());
  EnableZoomControls();
  if (auto* Ch = dynamic_cast<TCustomChart*>(C)) CBScrollMouse->SetItemIndex(MouseIndex(Ch->GetScrollMouseButton()));
  CBScrollMouse->SetEnabled(C->AllowPanning != TPanningMode::pmNone);
  PlotPenDlg::FillCursorCombo(CBCursor, C->GetChartCursor());
  FShowing = true;
}

void TFormPlotGeneral::EnableZoomControls() {
  const bool On = CBAllowZoom->GetChecked();
  for (TControl* Control : std::initializer_list<TControl*>{CBAnimatedZoom, UDAniZoomSteps, SEAniZoomSteps, EMinPix,
                                                            UDMinPix, BZoomPen, BZoomColor, CBDir, CBZoomMouse,
                                                            CBUpLeft})
    Control->SetEnabled(On);
}

// Percent allows 0 to 100; pixels allow -2000 to 2000, so a margin may also be negative. Reads the
// units from the combo, not from the chart.
void TFormPlotGeneral::SetMarginRanges() {
  const bool Pixels = CBMarUnits->GetItemIndex() == 1;
  for (int32_t i = 0; i < 4; ++i) {
    TUpDown* U = MarginUpDown(i);
    U->SetMin(Pixels ? -2000 : 0);
    U->SetMax(Pixels ? 2000 : 100);
  }
}

// Writes one margin to the chart, or puts the old value back in the box. In percent, with a right
// margin of 45, a left margin of 54 is accepted (99) and 55 is refused (100). Pixel margins aren't
// checked against each other.
void TFormPlotGeneral::MarginChanged(int32_t Index) {
  TCustomAxisPanel* C = FChart.Get();
  if (!FShowing || !C) return;
  TUpDown* U = MarginUpDown(Index);
  const int32_t Value = U->GetPosition();
  const TMarginSide Side = MarginSides[Index];
  if (C->GetMarginUnits() == muPercent && Value + C->GetMargin(OppositeSide(Side)) >= 100) {
    // Opposite margins of 100 % or more would leave no chart.
    FShowing = false;
    // The chart still holds the last accepted margin. With FShowing off, restoring it doesn't run
    // this method a second time.
    U->SetPosition(C->GetMargin(Side));
    FShowing = true;
    return;
  }
  C->SetMargin(Side, Value);
}
