// The series gallery panel, its sample charts and the sub-gallery window.
#include "chart/series/PlotGalleryPanel.h"

#include <algorithm>

#include "chart/engine/PlotCanvas.h"
#include "chart/engine/PlotConst.h"
#include "chart/engine/PlotProcs.h"
#include "chart/series/Series.h"
#include "platform/rtl/Restore.h"

namespace {
constexpr TColor GalleryGrey = 0x808080;
// TColor keeps blue in the high byte, so this is a dark blue and not a dark red.
constexpr TColor GalleryNavy = 0x800000;
const char* const SmoothGalleryKey = "SmoothGallery";
}  // namespace

// ============================================================================
// Sample chart
// ============================================================================

KV_CLASS_IMPL(TGalleryChart, TCustomChart) {}

TGalleryChart::TGalleryChart(TComponent* Owner) : TCustomChart(Owner) {
  Legend()->SetVisible(false);
  LeftAxis()->SetLabels(false);
  BottomAxis()->SetLabels(false);
  Title()->Font()->SetColor(GalleryNavy);
  SetAnimatedZoom(true);
  TView3DOptions* V = View3DOptions();
  V->SetOrthogonal(false);
  V->SetZoom(90);
  V->SetPerspective(55);
  // The owner supplies the FocusRotation setting. A chart not owned by a gallery panel gets the
  // fixed rotation too.
  auto* Gallery = dynamic_cast<TChartGalleryPanel*>(Owner);
  if (!Gallery || Gallery->FocusRotation) {
    // SetUnselectedLook returns to this same angle when a chart loses the selection, so the two
    // values belong together.
    V->SetRotation(335);
    V->SetElevation(350);
  }
  SetChart3DPercent(100);
  SetClipPoints(false);
  Frame()->SetVisible(false);
  SetBevelWidth(2);
  SetBevelOuter(bvNone);
  for (TChartWall* Wall : {static_cast<TChartWall*>(LeftWall()), static_cast<TChartWall*>(BottomWall())}) {
    Wall->SetColor(clWhite);
    Wall->SetSize(4);
    Wall->Pen()->SetColor(GalleryGrey);
  }
}

void TGalleryChart::SetSmooth(bool Value) {
  if (FSmooth == Value) return;
  FSmooth = Value;
  if (!Value) ShowAxisLabels(false);
  Invalidate();
}

void TGalleryChart::ShowAxisLabels(bool Value) {
  LeftAxis()->SetLabels(Value);
  BottomAxis()->SetLabels(Value);
}

// Draws the ordinary picture first. When smoothing is on, it draws the chart again without its
// title at four times the size, shrinks that picture and copies it over the part below the title.
void TGalleryChart::DrawPicture(TCanvas& Target, int32_t W, int32_t H) {
  SetBounds(W, H);
  DrawTo(Target, TRect(0, 0, W, H));
  // MakingPicture keeps the large drawing from starting another one if it leads back here.
  if (!FSmooth || MakingPicture || W < 4 || H < 4) return;

  // The big picture leaves out the title, which stays crisp from the
  // ordinary picture above; everything changed here comes back exactly.
  const bool TitleVisible = Title()->GetVisible();
  // The first row below the title, or 0 when there is none. It can be read only after the DrawTo
  // above, which places the title.
  const int32_t TitleBottom = TitleVisible && Title()->Text()->Count() > 0 ? Title()->PlacedRect.Bottom + 1 : 0;
  const TRect TitleRect = Title()->PlacedRect;
  const int32_t TopMargin = GetMargin(TMarginSide::Top);
  const bool LeftLabels = LeftAxis()->GetLabels(), BottomLabels = BottomAxis()->GetLabels();
  const int32_t LeftSize = LeftAxis()->LabelsFont()->GetSize(), BottomSize = BottomAxis()->LabelsFont()->GetSize();
  MakingPicture = true;
  // The destructor puts the chart back on every way out, including an exception. The values are
  // saved before anything is changed, so keep new settings in both the saved list and the
  // destructor.
  struct TRestore {
    TGalleryChart& C;
    bool TitleVisible, LeftLabels, BottomLabels;
    TRect TitleRect;
    int32_t TopMargin, LeftSize, BottomSize, W, H;
    ~TRestore() {
      C.MakingPicture = false;
      C.Title()->SetVisible(TitleVisible);
      C.Title()->PlacedRect = TitleRect;
      C.SetMargin(TMarginSide::Top, TopMargin);
      C.LeftAxis()->SetLabels(LeftLabels);
      C.BottomAxis()->SetLabels(BottomLabels);
      C.LeftAxis()->LabelsFont()->SetSize(LeftSize);
      C.BottomAxis()->LabelsFont()->SetSize(BottomSize);
      C.SetBounds(W, H);
    }
  } Restore{*this, TitleVisible, LeftLabels, BottomLabels, TitleRect, TopMargin, LeftSize, BottomSize, W, H};

  Title()->SetVisible(false);
  SetMargin(TMarginSide::Top, 30);
  const bool AxesShown = GetAxisVisible();
  // Labels appear in the large picture only if the axes are visible and the labels were already
  // on.
  ShowAxisLabels(AxesShown && LeftLabels);
  // Doubling the font for a picture four times as large halves the labels after shrinking: size 8
  // is drawn at 16 and ends up near 4.
  LeftAxis()->LabelsFont()->SetSize(LeftSize * 2);
  BottomAxis()->LabelsFont()->SetSize(BottomSize * 2);
  // A cell of 100 by 80 is drawn at 400 by 320, so 16 drawn pixels stand behind each final one.
  TBitmap Big(4 * W, 4 * H);
  DrawTo(*Big.GetCanvas(), TRect(0, 0, 4 * W, 4 * H));
  TBitmap Small(W, H);
  PlotCanvas::SmoothStretchMode(&Big, &Small, true);
  // Keeps at least the bottom row in the copied area when the title reaches the lower edge.
  const int32_t Top = std::min(TitleBottom, H - 1);
  Target.CopyRect(TRect(0, Top, W, H), *Small.GetCanvas(), TRect(0, Top, W, H));
}

// ============================================================================
// Chart window
// ============================================================================

KV_CLASS_IMPL(TGalleryChartWindow, TPlotPanelControl) {}

TGalleryChartWindow::TGalleryChartWindow(TChartGalleryPanel* Gallery, TGalleryChart* Chart)
    : TPlotPanelControl(Gallery, Chart), FGallery(Gallery), FChart(Chart) {
  // The chart's link back to its window is what TChartList::Clear uses to free the pair in the
  // right order.
  Chart->Window = this;
}

void TGalleryChartWindow::Paint() {
  TCanvas& C = *GetCanvas();
  FChart->WindowCanvas = &C;
  FChart->DrawPicture(C, GetWidth(), GetHeight());
  // The hover frame and the sub-gallery mark go on last, because DrawPicture covers the whole
  // window.
  FGallery->DrawChartOverlay(*FChart, C);
}

void TGalleryChartWindow::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TPlotPanelControl::MouseDown(Button, Shift, X, Y);
  if (FChart->GalleryEnabled) FGallery->ChartPressed(FChart, TPoint(X, Y));
}

void TGalleryChartWindow::DblClick() {
  TPlotPanelControl::DblClick();
  if (FChart->GalleryEnabled) FGallery->SelectChart(FChart);
}

void TGalleryChartWindow::MouseEnter() {
  TPlotPanelControl::MouseEnter();
  // A disabled chart never becomes hovered. MouseLeave therefore tests Hovered alone and repaints
  // only when a frame has to be removed.
  if (!FChart->GalleryEnabled) return;
  Hovered = true;
  Invalidate();
}

void TGalleryChartWindow::MouseLeave() {
  TPlotPanelControl::MouseLeave();
  if (!Hovered) return;
  Hovered = false;
  Invalidate();
}

// ============================================================================
// Chart list
// ============================================================================

int32_t TChartList::IndexOf(const TGalleryChart* Chart) const {
  const auto It = std::find(FItems.begin(), FItems.end(), Chart);
  return It == FItems.end() ? -1 : static_cast<int32_t>(It - FItems.begin());
}

void TChartList::Clear() {
  std::vector<TGalleryChart*> Items;
  // The list is emptied before anything is freed, so code that runs during the destruction finds
  // no half-destroyed charts in it.
  Items.swap(FItems);
  for (TGalleryChart* Chart : Items) {
    // The window draws the chart: it goes first.
    if (Chart->Window) Chart->Window->Free();
    Chart->Window = nullptr;
    Chart->Free();
  }
}

// ============================================================================
// Gallery panel
// ============================================================================

KV_CLASS_IMPL(TChartGalleryPanel, TPanel) {
  c.Property("DisplaySub", &TChartGalleryPanel::DisplaySub).Default(true);
  c.Property("FocusRotation", &TChartGalleryPanel::FocusRotation).Default(true);
  c.Property("NumCols", &TChartGalleryPanel::GetNumCols, &TChartGalleryPanel::SetNumCols).Default(4);
  c.Property("NumRows", &TChartGalleryPanel::GetNumRows, &TChartGalleryPanel::SetNumRows).Default(3);
  c.Property("Smooth", &TChartGalleryPanel::GetSmooth, &TChartGalleryPanel::SetSmooth).Default(false);
  c.Property("View3D", &TChartGalleryPanel::GetView3D, &TChartGalleryPanel::SetView3D).Default(true);
}

// Registers the standard series first, so their types exist before a page is built. The smoothing
// setting is read from the stored preference and remembered, so that BeforeDestruction can tell
// whether it changed.
TChartGalleryPanel::TChartGalleryPanel(TComponent* Owner) : TPanel(Owner) {
  PlotGalleryPanel::Initialization();
  SetCaption("");
  SetTabStop(true);
  FSmooth = PlotProcs::ReadEditorBool(SmoothGalleryKey, false);
  FSmoothAtStart = FSmooth;
}

TChartGalleryPanel::~TChartGalleryPanel() = default;

void TChartGalleryPanel::BeforeDestruction() {
  // The preference is written only if it changed during the panel's life, so a panel that was
  // merely opened leaves the stored value alone.
  if (FSmooth != FSmoothAtStart) PlotProcs::WriteEditorBool(SmoothGalleryKey, FSmooth);
  FCharts.Clear();
  FSelected = nullptr;
  if (FSubForm) {
    FSubForm->Free();
    FSubForm = nullptr;
    // The inner panel is owned by the form and goes with it; only the pointer needs clearing.
    FSubPanel = nullptr;
  }
  TPanel::BeforeDestruction();
}

void TChartGalleryPanel::SetNumCols(int32_t Value) {
  FNumCols = Value;
  CalcChartSizes();
  PlaceCharts();
}

void TChartGalleryPanel::SetNumRows(int32_t Value) {
  FNumRows = Value;
  CalcChartSizes();
  PlaceCharts();
}

void TChartGalleryPanel::SetView3D(bool Value) {
  if (FView3D == Value) return;
  FView3D = Value;
  for (int32_t i = 0; i < FCharts.Count(); ++i) {
    TGalleryChart* Chart = FCharts.GetChart(i);
    if (Chart->SeriesCount() > 0) Chart->GetSeries(0)->ChangeView3D(Value);
    // The margins depend on the chart's 3-D state, so they are set after the series has switched
    // it.
    SetChartMargins(*Chart);
  }
}

void TChartGalleryPanel::SetSmooth(bool Value) {
  if (FReading || FSmooth == Value) return;
  FSmooth = Value;
  for (int32_t i = 0; i < FCharts.Count(); ++i) FCharts.GetChart(i)->SetSmooth(Value);
}

void TChartGalleryPanel::Resize() {
  TPanel::Resize();
  CalcChartSizes();
  PlaceCharts();
}

void TChartGalleryPanel::CalcChartSizes() {
  // Without columns or rows the cells get size 0 instead of causing a division by zero.
  if (FNumCols == 0 || FNumRows == 0) {
    FCellWidth = FCellHeight = 0;
    return;
  }
  const int32_t Frame = BevelWidth + BorderWidth;
  // The division drops the remainder: a width of 354 with a frame of 1 and 4 columns gives 353 / 4
  // = 88 pixels per cell.
  FCellWidth = (GetWidth() - Frame) / FNumCols;
  FCellHeight = (GetHeight() - Frame) / FNumRows;
}

void TChartGalleryPanel::PlaceCharts() {
  if (FNumCols <= 0) return;
  const int32_t B = BevelWidth + BorderWidth;
  for (int32_t k = 0; k < FCharts.Count(); ++k) {
    TGalleryChart* Chart = FCharts.GetChart(k);
    // Charts fill the grid row by row: with 4 columns, index 5 lands in column 1 of row 1.
    const int32_t Col = k % FNumCols, Row = k / FNumCols;
    const int32_t L = B + Col * FCellWidth, T = B + Row * FCellHeight;
    // R and Bo are the last pixels inside the cell, hence the + 1 when the size is computed. The
    // lower limit of 0 protects against a panel smaller than its frame.
    const int32_t R = L + std::min(FCellWidth, GetWidth() - B) - 1;
    const int32_t Bo = T + std::min(FCellHeight, GetHeight() - B) - 1;
    if (Chart->Window) Chart->Window->SetBounds(L, T, std::max(0, R - L + 1), std::max(0, Bo - T + 1));
    Chart->SetBounds(std::max(0, R - L + 1), std::max(0, Bo - T + 1));
  }
}

void TChartGalleryPanel::SetChartMargins(TGalleryChart& Chart) {
  const int32_t M = Chart.GetView3D() ? 4 : 5;
  for (TMarginSide Side : MarginSides) Chart.SetMargin(Side, M);
}

// The chart enters the list before PlaceCharts runs, so its new window gets a place at once. It
// starts enabled; CreateGalleryChart wires it again when its final state is known.
TGalleryChart* TChartGalleryPanel::AddChart() {
  auto* Chart = Create<TGalleryChart>(this);
  Chart->SetColor(GetColor());
  FCharts.Add(Chart);
  auto* Window = Create<TGalleryChartWindow>(this, Chart);
  Window->SetParent(this);
  PlaceCharts();
  WireChart(*Chart, true);
  return Chart;
}

void TChartGalleryPanel::WireChart(TGalleryChart& Chart, bool Enabled) {
  Chart.GalleryEnabled = Enabled;
  const TCursor Cursor = Enabled ? crHandPoint : crNoDrop;
  Chart.SetOriginalCursor(Cursor);
  if (Chart.Window) {
    Chart.Window->SetCursor(Cursor);
    // The window stays enabled even for a disabled chart, so that the no-drop cursor can show;
    // GalleryEnabled is what stops clicks and selection.
    Chart.Window->SetEnabled(true);
    // In a sub-gallery the surrounding form forwards the keys, so a handler here would process
    // them twice.
    if (!IsSubGallery)
      Chart.Window->OnKeyDown = [this](TObject*, uint16_t& Key, TShiftState Shift) { KeyDown(Key, Shift); };
  }
  if (Enabled) return;
  Chart.Title()->Font()->SetColor(GalleryGrey);
  for (TChartWall* Wall : {static_cast<TChartWall*>(Chart.LeftWall()), static_cast<TChartWall*>(Chart.BottomWall())})
    Wall->Pen()->SetColor(GalleryGrey);
  for (TChartAxis* Axis : {Chart.LeftAxis(), Chart.BottomAxis(), Chart.TopAxis(), Chart.RightAxis()}) {
    Axis->Axis()->SetColor(clWhite);
    Axis->Axis()->SetWidth(1);
  }
}

void TChartGalleryPanel::ApplyGalleryLook(TGalleryChart& Chart, TClass FunctionClass, bool Enabled) {
  if (Chart.SeriesCount() > 0) Chart.GetSeries(0)->ChangeView3D(FView3D);
  if (FunctionClass) {
    // A temporary function object is created just to set up the sample chart, and the deleter
    // frees it on every way out.
    std::unique_ptr<TObject, void (*)(TObject*)> Function(FunctionClass->CreateInstance(nullptr),
                                                          [](TObject* O) { FreeObject(O); });
    if (auto* F = dynamic_cast<TPlotFunction*>(Function.get())) F->PrepareForGallery(&Chart);
  } else {
    for (int32_t i = 0; i < Chart.SeriesCount(); ++i) Chart.GetSeries(i)->PrepareForGallery(Enabled);
  }
  // Margins, labels and smoothing come after the preparation step, so they have the last word over
  // what it set.
  SetChartMargins(Chart);
  Chart.ShowAxisLabels(false);
  Chart.SetSmooth(FSmooth);
}

TGalleryChart* TChartGalleryPanel::CreateGalleryChart(const TPlotSeriesType& Type) {
  // A function type may name no series class; its sample is then drawn with lines.
  const TClass SeriesClass = Type.SeriesClassRef ? Type.SeriesClassRef : TLineSeries::StaticClass();
  TGalleryChart* Chart = AddChart();
  // Repainting stays off until the chart is complete.
  Chart->SetAutoRepaint(false);
  TStringList* Lines = Chart->Title()->Text();
  Lines->Clear();
  std::string Description = Type.Description(), Line;
  for (char C : Description) {
    // A carriage return ends a title line and a line feed is dropped, so "A\r\nB" becomes two
    // lines. The last line is added after the loop.
    if (C == '\r') {
      Lines->Add(Line);
      Line.clear();
    } else if (C != '\n') {
      Line += C;
    }
  }
  Lines->Add(Line);
  Chart->SetName(PlotProcs::UniqueName(this, "PlotGalleryChart"));
  const int32_t N = std::max(1, Type.SampleSeriesCount);
  for (int32_t i = 0; i < N; ++i) Chart::MakeSeries(this, Chart, SeriesClass, Type.FunctionClassRef);
  bool Enabled = true;
  // The pair must be able to feed each other: a type whose series the
  // reference would not take as a source (a high-low reference takes only
  // high-low series) cannot hold the reference's data.
  if (CheckCompatibility && ReferenceSeries && Chart->SeriesCount() > 0)
    Enabled = Chart->GetSeries(0)->AcceptsDataSource(ReferenceSeries.Get()) &&
              ReferenceSeries->AcceptsDataSource(Chart->GetSeries(0));
  WireChart(*Chart, Enabled);
  ApplyGalleryLook(*Chart, Type.FunctionClassRef, Enabled);
  Chart->SetAutoRepaint(true);
  return Chart;
}

void TChartGalleryPanel::CreateChartsForPage(const std::string& Page) {
  std::vector<TPlotSeriesType*> Types;
  TPlotSeriesTypes& All = Chart::SeriesTypes();
  for (int32_t i = 0; i < All.Count(); ++i) {
    TPlotSeriesType* T = All.TypeAt(i);
    // FunctionsMode selects either function types or plain series types, never a mix.
    if (T->PageName && *T->PageName == Page && (FunctionsMode == (T->FunctionClassRef != nullptr)))
      Types.push_back(T);
  }
  const int32_t N = static_cast<int32_t>(Types.size());
  // With 4 columns and 3 rows, 14 types exceed 2 * 4 = 8 and give 13 / 4 + 1 = 4 rows, while 5
  // types do not and give 3.
  if (FNumCols > 0) FNumRows = (FNumRows - 1) * FNumCols < N ? (N - 1) / FNumCols + 1 : 3;
  CalcChartSizes();
  // The selection points at a chart that Clear is about to free, so it is dropped first.
  FSelected = nullptr;
  FCharts.Clear();
  for (TPlotSeriesType* T : Types) CreateGalleryChart(*T);
  // Preselects the sample whose class matches the reference series and that has no function. If
  // none matches, UpdateLooks takes the first enabled chart.
  if (TChartSeries* Ref = ReferenceSeries.Get()) {
    for (int32_t k = 0; k < FCharts.Count(); ++k) {
      TGalleryChart* C = FCharts.GetChart(k);
      if (C->SeriesCount() > 0 && C->GetSeries(0)->ClassType() == Ref->ClassType() &&
          !C->GetSeries(0)->GetFunction()) {
        FSelected = C;
        break;
      }
    }
  }
  UpdateLooks();
}

void TChartGalleryPanel::SetSelectedLook(TGalleryChart& Chart) {
  TPlotGradient* G = Chart.GetGradient();
  G->SetVisible(true);
  G->SetDirection(gdFromTopLeft);
  G->SetStartColor(clSilver);
  G->SetEndColor(clWhite);
  if (FocusRotation) {
    Chart.View3DOptions()->SetRotation(345);
    if (Chart.SeriesCount() > 0) Chart.GetSeries(0)->ChangeView3D(Chart.GetView3D());
  }
  TPlotFont* F = Chart.Title()->Font();
  F->SetStyle(TFontStyles{TFontStyle::fsBold});
  F->SetColor(clBlack);
  F->SetSize(9);
  Chart.SetBevelOuter(bvRaised);
  // Galleries are also built before their form is shown, so the focus is requested only from a
  // window that can take it.
  if (Chart.Window && Chart.Window->IsShowing() && Chart.Window->CanFocus()) Chart.Window->SetFocus();
}

void TChartGalleryPanel::SetUnselectedLook(TGalleryChart& Chart) {
  TPlotGradient* G = Chart.PeekGradient();
  // The visible gradient doubles as the sign that the selected look was applied. Charts without it
  // are left alone, which keeps the grey title of disabled ones.
  if (!G || !G->GetVisible()) return;
  G->SetVisible(false);
  Chart.SetBevelOuter(bvNone);
  TPlotFont* F = Chart.Title()->Font();
  F->SetStyle(TFontStyles{});
  F->SetColor(GalleryNavy);
  F->SetSize(PlotCanvas::DefaultFontSize);
  if (FocusRotation) Chart.View3DOptions()->SetRotation(335);
}

// Makes the looks match FSelected, first choosing the first enabled chart if nothing is selected;
// with every chart disabled the selection stays null. OnChangeChart is raised on each call, even
// if the selection is the same as before.
void TChartGalleryPanel::UpdateLooks() {
  if (!FSelected)
    for (int32_t k = 0; k < FCharts.Count(); ++k)
      if (FCharts.GetChart(k)->GalleryEnabled) {
        FSelected = FCharts.GetChart(k);
        break;
      }
  if (FSelected) SetSelectedLook(*FSelected);
  if (OnChangeChart) OnChangeChart(this);
  for (int32_t k = 0; k < FCharts.Count(); ++k) {
    TGalleryChart* C = FCharts.GetChart(k);
    if (C != FSelected) SetUnselectedLook(*C);
    if (C->Window) C->Window->Invalidate();
  }
}

void TChartGalleryPanel::SetCurrentChart(TGalleryChart* Chart) {
  if (!Chart || !Chart->GalleryEnabled) return;
  if (Chart != FSelected) {
    FSelected = Chart;
    UpdateLooks();
  }
  if (DisplaySub && Chart->Window) {
    // No click position is passed in here, so the current mouse position decides whether the
    // sub-gallery mark was hit.
    const TPoint P = Chart->Window->ScreenToClient(Controls::MouseCursorPos());
    if (OnSubMark(*Chart, P)) ShowSubGallery();
  }
}

void TChartGalleryPanel::ChartPressed(TGalleryChart* Chart, TPoint P) {
  if (!Chart || !Chart->GalleryEnabled) return;
  if (Chart != FSelected) {
    FSelected = Chart;
    UpdateLooks();
  }
  // Tested on every press, so the mark also works on a chart that was already selected.
  if (DisplaySub && OnSubMark(*Chart, P)) ShowSubGallery();
}

// The final choice, reached by a double click or Enter: it selects the chart if needed and then
// always notifies OnSelectedChart.
void TChartGalleryPanel::SelectChart(TGalleryChart* Chart) {
  if (!Chart || !Chart->GalleryEnabled) return;
  if (Chart != FSelected) {
    FSelected = Chart;
    UpdateLooks();
  }
  if (OnSelectedChart) OnSelectedChart(this);
}

bool TChartGalleryPanel::GetSelectedType(TClass& SeriesClass, TClass& FunctionClass, int32_t& SubIndex) const {
  // Without a selection the arguments are left untouched.
  if (!FSelected) return false;
  SeriesClass = nullptr;
  FunctionClass = nullptr;
  if (FSelected->SeriesCount() > 0) {
    TChartSeries* S = FSelected->GetSeries(0);
    SeriesClass = S->ClassType();
    if (TPlotFunction* F = S->GetFunction()) FunctionClass = F->ClassType();
  }
  // Tag holds the sub-style position that BuildSubGallery or ApplySubStyle stored there.
  SubIndex = static_cast<int32_t>(FSelected->Tag);
  return true;
}

TGalleryChart* TChartGalleryPanel::ChartAt(int32_t Col, int32_t Row) const {
  // The column must be checked by itself: with 4 columns, column 4 of row 0 would otherwise turn
  // into index 4, the first chart of row 1.
  if (Col < 0 || Row < 0 || Col >= FNumCols) return nullptr;
  const int32_t K = Row * FNumCols + Col;
  return K < FCharts.Count() ? FCharts.GetChart(K) : nullptr;
}

void TChartGalleryPanel::KeyDown(uint16_t& Key, TShiftState Shift) {
  TPanel::KeyDown(Key, Shift);
  if (!FSelected || FNumCols <= 0) return;
  const int32_t K = FCharts.IndexOf(FSelected);
  int32_t Col = K % FNumCols, Row = K / FNumCols;
  switch (Key) {
    case VK_RETURN:
      SelectChart(FSelected);
      return;
    case VK_LEFT:
      if (Col > 0) --Col;
      break;
    case VK_UP:
      if (Row > 0) --Row;
      break;
    case VK_RIGHT:
      // May step one past the last column; ChartAt then returns null and the selection stays where
      // it is.
      if (Col < FNumCols) ++Col;
      break;
    case VK_DOWN:
      // Alt with Down opens the sub-gallery, as in a drop-down list, instead of moving.
      if (Shift.Contains(TShiftStateItem::ssAlt)) {
        if (DisplaySub) ShowSubGallery();
        return;
      }
      if (Row < FNumRows) ++Row;
      break;
    default:
      return;
  }
  TGalleryChart* Next = ChartAt(Col, Row);
  // A disabled neighbour stops the move; it is not jumped over.
  if (Next && Next->GalleryEnabled && Next != FSelected) {
    FSelected = Next;
    UpdateLooks();
  }
}

// Gives the lower-left corner of the mark, inside border and shadow. With a visible border of 2,
// no shadow and a window height of 100 it is (6, 98), or (5, 99) when smoothing halves the border.
TPoint TChartGalleryPanel::SubMarkOrigin(const TGalleryChart& Chart) const {
  const bool Smooth = Chart.GetSmooth();
  const bool Border = Chart.Border()->GetVisible();
  int32_t BorderWidth = Border ? Chart.Border()->GetWidth() : 0;
  if (Smooth) BorderWidth /= 2;
  int32_t Shadow = Chart.Shadow()->GetSize();
  if (Smooth) Shadow /= 2;
  const int32_t X = Border ? 4 + BorderWidth : 4;
  const int32_t H = Chart.Window ? Chart.Window->GetHeight() : Chart.GetHeight();
  return TPoint(X, H - BorderWidth - Shadow);
}

bool TChartGalleryPanel::OnSubMark(const TGalleryChart& Chart, TPoint P) const {
  const TPoint O = SubMarkOrigin(Chart);
  // The active area is 12 by 12 pixels, to the right of and above the origin: for (4, 100) it
  // covers x 4..15 and y 89..100.
  return P.X >= O.X && P.X < O.X + 12 && P.Y <= O.Y && P.Y > O.Y - 12;
}

void TChartGalleryPanel::DrawChartOverlay(TGalleryChart& Chart, TCanvas& Canvas) {
  if (Chart.Window && Chart.Window->Hovered) {
    const int32_t W = Chart.Window->GetWidth(), H = Chart.Window->GetHeight();
    // The chart was just drawn on this canvas, so each pen setting the frame relies on is set
    // again.
    Canvas.Pen->SetStyle(psSolid);
    Canvas.Pen->SetWidth(1);
    Canvas.Pen->SetMode(pmCopy);
    // White on the left and top with grey on the right and bottom makes the hovered chart look
    // raised.
    Canvas.Pen->SetColor(clWhite);
    Canvas.MoveTo(0, H - 1);
    Canvas.LineTo(0, 0);
    Canvas.LineTo(W - 1, 0);
    Canvas.Pen->SetColor(GalleryGrey);
    Canvas.LineTo(W - 1, H - 1);
    Canvas.LineTo(0, H - 1);
  }
  if (&Chart != FSelected || !DisplaySub) return;
  const TPoint O = SubMarkOrigin(Chart);
  Canvas.Pen->SetStyle(psSolid);
  Canvas.Pen->SetColor(clBlack);
  // With black, this mode inverts the pixels beneath. The pen goes back to plain copying
  // afterwards, because later drawing shares the canvas.
  Canvas.Pen->SetMode(pmNotXor);
  Canvas.Brush->SetStyle(bsSolid);
  Canvas.Brush->SetColor(clBlack);
  // A small triangle pointing down: for the origin (4, 100) its corners are (4, 92), (11, 92) and
  // (7, 96).
  const std::vector<TPoint> Mark{TPoint(O.X, O.Y - 8), TPoint(O.X + 7, O.Y - 8), TPoint(O.X + 3, O.Y - 4)};
  Canvas.Polygon(Mark);
  Canvas.Pen->SetMode(pmCopy);
}

// Replaces the charts with one per sub-style of the class; a null class just leaves the panel
// empty. Nothing is selected afterwards, so the caller must follow with UpdateLooks.
void TChartGalleryPanel::BuildSubGallery(TClass SeriesClass) {
  FSelected = nullptr;
  FCharts.Clear();
  if (!SeriesClass) return;
  // This instance is needed only to list the sub-style names and is freed on return.
  std::unique_ptr<TObject, void (*)(TObject*)> Sample(SeriesClass->CreateInstance(nullptr),
                                                      [](TObject* O) { FreeObject(O); });
  auto* Series = dynamic_cast<TChartSeries*>(Sample.get());
  if (!Series) return;
  std::vector<std::string> Names;
  Series->ListGalleryVariants([&](const std::string& Name) { Names.push_back(Name); });
  const int32_t N = static_cast<int32_t>(Names.size());
  // Five names in 4 columns give 4 / 4 + 1 = 2 rows. The minimum matters for one column and no
  // names, where the sum would be 0.
  if (FNumCols > 0) FNumRows = std::max(1, (N - 1) / FNumCols + 1);
  CalcChartSizes();
  for (int32_t k = 0; k < N; ++k) {
    TPlotSeriesType Type;
    Type.SeriesClassRef = SeriesClass;
    // Points into Names, so that vector must not change while the charts are being built.
    Type.DescriptionText = &Names[static_cast<size_t>(k)];
    Type.SampleSeriesCount = 1;
    TGalleryChart* Chart = CreateGalleryChart(Type);
    // The place of a name in the list is also its variant number, so ListGalleryVariants and
    // ApplyGalleryVariant must count alike.
    if (Chart->SeriesCount() > 0) Chart->GetSeries(0)->ApplyGalleryVariant(Chart->GetSeries(0), k);
    Chart->Tag = k;
  }
}

void TChartGalleryPanel::ApplySubStyle(TChartGalleryPanel& Target, int32_t Position) {
  TGalleryChart* Main = Target.FSelected;
  if (!Main) return;
  Main->Tag = Position;
  // A position other than 0 is applied to the existing series. Position 0 is the plain style and
  // replaces them with new ones.
  if (Position != 0) {
    for (int32_t i = 0; i < Main->SeriesCount(); ++i) Main->GetSeries(i)->ApplyGalleryVariant(Main->GetSeries(i), Position);
    return;
  }
  const int32_t N = Main->SeriesCount();
  if (N == 0) return;
  // The class has to be read before the series are freed.
  const TClass SeriesClass = Main->GetSeries(0)->ClassType();
  Main->FreeAllSeries();
  for (int32_t i = 0; i < N; ++i) Chart::MakeSeries(&Target, Main, SeriesClass, nullptr);
  if (Main->SeriesCount() > 0) Main->GetSeries(0)->ChangeView3D(Target.FView3D);
  for (int32_t i = 0; i < Main->SeriesCount(); ++i) Main->GetSeries(i)->PrepareForGallery(true);
}

void TChartGalleryPanel::ShowSubGallery() {
  TGalleryChart* Current = FSelected;
  if (!Current || Current->SeriesCount() == 0) return;
  // The form of the previous opening is not freed when it closes; it stays until this point or
  // BeforeDestruction.
  if (FSubForm) {
    FSubForm->Free();
    FSubForm = nullptr;
    FSubPanel = nullptr;
  }
  // The main chart looks unselected while the window is open; the UpdateLooks at the end restores
  // it however the window was closed.
  SetUnselectedLook(*Current);

  auto* Form = Create<TForm>(this);
  FSubForm = Form;
  Form->SetBorderStyle(TFormBorderStyle::bsNone);
  Form->KeyPreview = true;
  Form->SetCaption("");
  const int32_t W = Current->Window ? Current->Window->GetWidth() * 2 : 200;
  Form->SetClientWidth(std::max(W, 120));

  auto* Strip = Create<TPanel>(Form);
  Strip->SetParent(Form);
  Strip->SetAlign(TAlign::alTop);
  Strip->SetHeight(12);
  Strip->BevelOuter = TPanelBevel::bvNone;
  Strip->SetCaption("");
  auto* Box = Create<TPaintBox>(Form);
  Box->SetParent(Strip);
  Box->SetBounds(4, 2, 8, 8);
  Box->OnPaint = [Box](TObject*) {
    TCanvas& C = *Box->GetCanvas();
    C.Pen->SetColor(clBlack);
    C.Brush->SetColor(clBlack);
    C.Brush->SetStyle(bsSolid);
    C.Polygon(std::vector<TPoint>{TPoint(0, 8), TPoint(4, 0), TPoint(9, 8)});
  };
  // Closes the window without changing the sub-style. Both controls need it, since the paint box
  // covers part of the strip.
  const auto CloseOk = [Form](TObject*) { Form->SetModalResult(mrOk); };
  Strip->OnClick = CloseOk;
  Box->OnClick = CloseOk;

  auto* Sub = Create<TChartGalleryPanel>(Form);
  FSubPanel = Sub;
  Sub->SetParent(Form);
  Sub->BevelOuter = TPanelBevel::bvNone;
  Sub->SetAlign(TAlign::alClient);
  Sub->FView3D = FView3D;
  Sub->FSmooth = FSmooth;
  // An equal starting value keeps the inner panel from writing the smoothing preference when it is
  // destroyed.
  Sub->FSmoothAtStart = FSmooth;
  Sub->DisplaySub = false;
  Sub->IsSubGallery = true;
  Sub->FNumCols = FNumCols;
  Sub->SetBounds(0, 12, Form->GetClientWidth(), std::max(1, Current->GetHeight()) * 2);
  Sub->BuildSubGallery(Current->GetSeries(0)->ClassType());
  // The row count is known only after the build. The window then gets its final height, and cells
  // and charts are laid out once more to fit.
  Form->SetClientHeight(Sub->GetNumRows() * std::max(Sub->CellHeight(), Current->GetHeight()) + 8);
  Sub->CalcChartSizes();
  Sub->PlaceCharts();
  Sub->UpdateLooks();
  // Carries the picked sub-style over to the main chart through its Tag, closes the window and
  // then notifies OnSubSelected. Escape takes the other way out and leaves the main chart's style
  // alone.
  Sub->OnSelectedChart = [this, Sub, Form](TObject*) {
    TGalleryChart* Picked = Sub->GetSelectedChart();
    if (Picked) ApplySubStyle(*this, static_cast<int32_t>(Picked->Tag));
    Form->SetModalResult(mrOk);
    if (OnSubSelected) OnSubSelected(this);
  };
  Form->OnKeyDown = [Form, Sub](TObject*, uint16_t& Key, TShiftState Shift) {
    if (Key == VK_ESCAPE)
      Form->SetModalResult(mrCancel);
    else
      Sub->KeyDown(Key, Shift);
  };

  // The window opens at the chart's bottom-left corner, kept inside the work area.
  TPoint P(0, 0);
  if (Current->Window) P = Current->Window->ClientToScreen(TPoint(0, Current->Window->GetHeight()));
  const TRect Area = Screen->GetWorkAreaRect();
  if (P.X + Form->GetWidth() > Area.Right) P.X = Area.Right - Form->GetWidth() - 2;
  if (P.Y + Form->GetHeight() > Area.Bottom) P.Y = Area.Bottom - Form->GetHeight() - 2;
  // The position must be the designed one, or the Left and Top set below would not decide where
  // the window opens.
  Form->Position = TPosition::poDesigned;
  // The upper and left limits come last, so a window larger than the work area still shows its
  // top-left corner.
  Form->SetLeft(std::max(Area.Left, P.X));
  Form->SetTop(std::max(Area.Top, P.Y));
  Form->ShowModal();
  UpdateLooks();
}

namespace PlotGalleryPanel {
// Runs for each gallery panel created, so the registration it calls has to bear being repeated.
void Initialization() { Series::RegisterStandardSeries(); }
}  // namespace PlotGalleryPanel
