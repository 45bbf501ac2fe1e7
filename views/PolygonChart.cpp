/*
 * Implements the chart that shows a polygon ground model and lets the user edit it with the mouse.
 * Init builds the series, the axes and the event handlers, then records the finished look as the
 * default settings text. Mouse events are turned into axis values and handed to the inherited
 * editor, which calls back into the Shape, relief and feedback methods to change what is drawn.
 * Whatever changes the size or the bounds must end in UpdateAxisScales, because the pixel scales
 * come from axes that have been laid out. Colours, margins and the label font travel as one text
 * line to and from the user's registry.
 */
#include "views/PolygonChart.h"

#include <cmath>
#include <filesystem>

#include "chart/engine/PlotEngine_Marks.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/Registry.h"
#include "platform/ui/Forms.h"
#include "views/ModelSection.h"

KV_CLASS_IMPL(TPolygonChart, TChart) {}

namespace {

// The pen colour of a shape goes through its own pen, which the chart draws only
// while ParentPen is off.
void SetShapePen(TPlotPolygon* Shape, TColor Color) {
  // Whatever state the shape was in, it leaves here with ParentPen off, so the colour set in
  // between is the one that shows.
  Shape->SetParentPen(true);
  Shape->Pen()->SetColor(Color);
  Shape->SetParentPen(false);
}

// Gives null when the marks object is of another class, so callers test the result before using
// it.
TSeriesMarks* MarksOf(TChartSeries* Series) { return dynamic_cast<TSeriesMarks*>(Series->Marks()); }

// The look both axes share. Automatic scaling is switched off for the axis and for each end, so
// the range stays where SetupAxes, ApplyBoundsToAxes or UpdateAxisScales puts it.
void StyleAxisTicks(TChartAxis* Axis) {
  Axis->SetAutomatic(false);
  Axis->SetAutomaticMaximum(false);
  Axis->SetAutomaticMinimum(false);
  Axis->Grid()->SetVisible(false);
  Axis->LogLabelFormat = true;
  Axis->PointDecimalLabels = true;  // as the body labels and the status texts
  Axis->SetLabelStyle(talValue);
  Axis->SetMinorTickCount(4);
  Axis->MinorTicks()->SetColor(0);
  Axis->SetTickLength(3);
  Axis->Ticks()->SetColor(0);
  Axis->TicksInner()->SetVisible(false);
}

}  // namespace

// The series are not made here: their pointers stay null until Init runs, so nothing may add
// shapes or points before that.
TPolygonChart::TPolygonChart(TComponent* Owner) : TChart(Owner) {}

void TPolygonChart::Init() {
  TChart::Init();
  if (!ComponentState.Contains(TComponentStateItem::csDesigning)) {
    NodeColorFree = clBlue;
    NodeColorFixed = clBlack;
    NodeColorInternal = clGreen;
    NodeColorBorder = clGray;
    // These defaults are shared, not kept per chart: each chart initialised outside the designer
    // resets them and writes the same entries again, dropping changes made to them in between.
    Polygons::ResetDefaultBodyProperties();
    {
      // The default body look is built with real drawing objects and then turned into text, so it
      // has the same form that ShapeApplyStyle parses later. The gradient has its colours ready
      // but is switched off, and the clear brush leaves bodies unfilled.
      TChartBrush brush;
      brush.SetStyle(bsClear);
      TChartPen pen(nullptr);
      pen.SetColor(clGray);
      TPlotGradient gradient;
      gradient.SetStartColor(clRed);
      gradient.SetEndColor(clBlue);
      gradient.SetMidColor(clYellow);
      gradient.SetVisible(false);
      PolygonProps& p = Polygons::DefaultBodyProperties;
      p[Polygons::PropBrush] = PlotEngine::BrushToText(brush);
      p[Polygons::PropPen] = PlotEngine::PenToText(pen);
      p[Polygons::PropGradient] = PlotEngine::GradientToText(gradient);
      p[9] = " ";
      for (int i = 14; i < PolygonPropCount; ++i) p[static_cast<size_t>(i)] = " ";
    }
    UndoLimit = 25;
    // Must come before the settings text is taken below, since that text includes the font of the
    // body labels made here.
    CreateSeries();
    AllowPanning = TPanningMode::pmNone;
    Legend()->SetVisible(false);
    // The unit is chosen before the four margins, so 25, 70, 1 and 10 are pixels.
    SetMarginUnits(muPixels);
    Zoom().GetPen()->SetColor(0);
    SetMargin(TMarginSide::Left, 25);
    SetMargin(TMarginSide::Right, 70);
    SetMargin(TMarginSide::Top, 1);
    SetMargin(TMarginSide::Bottom, 10);
    SetupAxes();
    SetView3D(false);
    // Zoom off is also what enables editing: ChartMouseDown ignores presses while zoom is allowed,
    // and ChartMouseMove passes the same state on to the editor.
    SetAllowZoom(false);
    SetColor(clWhite);
    // The surface the layout draws on is made with the chart, not at its first layout: that layout
    // can come with the memory short (a survey opened under a limit on the address space), when
    // the picture would be refused and the opening ended with it.
    FLayoutSurface = std::make_unique<TBitmap>(1, 1);
    // The nodes are painted after the chart has drawn itself, so bodies and relief cannot cover
    // them.
    OnAfterDraw = [this](TObject* Sender) { PaintNodes(Sender); };
    OnMouseDown = [this](TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
      ChartMouseDown(this, Button, Shift, X, Y);
    };
    OnMouseMove = [this](TShiftState Shift, int32_t X, int32_t Y) { ChartMouseMove(this, Shift, X, Y); };
    OnMouseUp = [this](TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
      ChartMouseUp(this, Button, Shift, X, Y);
    };
    OnDblClick = [this] { EditBodyAtCursor(this); };
    ElectrodeSeries = Create<TPointSeries>(this);
    ElectrodeSeries->Pointer()->SetStyle(TSeriesPointerStyle::psRectangle);
    ElectrodeSeries->Pointer()->SetHorizSize(1);
    ElectrodeSeries->Pointer()->SetVertSize(3);
    ElectrodeSeries->Pointer()->Brush()->SetColor(clRed);
    ElectrodeSeries->Pointer()->Pen()->SetColor(clGray);
    ElectrodeSeries->SetColorEachPoint(true);
    AddSeries(ElectrodeSeries);
  }
  OnAxisPopupCommand = [this](TObject* Sender) { AxisPopupRescale(Sender); };
  Title()->SetVisible(true);
  Title()->SetTextLine("Cross-section");
  Title()->Font()->SetName("small fonts");
  Title()->Font()->SetSize(7);
  // Taken last, when colours, margins and label font all have their starting values.
  // RestoreDefaultSettings applies this text, so a setting changed after this line would not count
  // as a default.
  DefaultSettingsText = SettingsToStr();
}

// Creates the five series that show the model and the edit in progress. BodySeries is added first,
// and ChartMouseMove relies on series 0 to convert pixels into axis values, so keep it in front.
void TPolygonChart::CreateSeries() {
  BodySeries = Create<TMapSeries>(this);
  if (TSeriesMarks* marks = MarksOf(BodySeries)) {
    marks->SetVisible(true);
    marks->SetTransparent(true);
    marks->SetArrowLength(0);
    marks->GetCallout()->Brush()->SetColor(0);
    marks->GetArrow()->SetVisible(false);
    marks->GetCallout()->SetLength(0);
    marks->Brush()->SetColor(clWhite);
    marks->Brush()->SetStyle(bsClear);
    marks->Pen()->SetVisible(false);
    marks->Shadow()->SetHorizSize(0);
    marks->Shadow()->SetVertSize(0);
    marks->Font()->SetName("small fonts");
    marks->Font()->SetSize(7);
    // With equal scale or a zoom, bodies reach past the plot: their labels stay inside it.
    marks->SetClip(true);
  }
  BodySeries->NoEditPopup = true;
  AddSeries(BodySeries);

  RubberSeries = Create<TLineSeries>(this);
  RubberSeries->SetSeriesColor(clRed);
  RubberSeries->LinePen()->SetSmallDots(true);
  RubberSeries->Pointer()->SetVisible(true);
  RubberSeries->Pointer()->SetStyle(TSeriesPointerStyle::psCircle);
  RubberSeries->Pointer()->SetHorizSize(3);
  RubberSeries->Pointer()->SetVertSize(3);
  RubberSeries->Pointer()->Brush()->SetColor(clRed);
  RubberSeries->Pointer()->Pen()->SetColor(clRed);
  RubberSeries->Pointer()->SetInflateMargins(true);
  AddSeries(RubberSeries);

  OutlineSeries = Create<TLineSeries>(this);
  OutlineSeries->SetSeriesColor(clRed);
  OutlineSeries->Pointer()->SetVisible(true);
  OutlineSeries->Pointer()->SetStyle(TSeriesPointerStyle::psCircle);
  OutlineSeries->Pointer()->SetHorizSize(3);
  OutlineSeries->Pointer()->SetVertSize(3);
  OutlineSeries->Pointer()->Pen()->SetColor(clRed);
  OutlineSeries->Pointer()->Brush()->SetStyle(bsClear);
  OutlineSeries->Pointer()->SetInflateMargins(true);
  AddSeries(OutlineSeries);

  ReliefSeries = Create<TAreaSeries>(this);
  ReliefSeries->SetUseYOrigin(true);
  // The depth axis is inverted, so smaller values lie higher on the screen. An origin far below
  // any real value makes the area fill upwards from the relief line, hiding in white what sticks
  // out above ground. ShowRelief replaces this origin with the caller's.
  ReliefSeries->SetYOrigin(-1e30);
  ReliefSeries->AreaChartBrush()->SetStyle(bsSolid);
  ReliefSeries->AreaChartBrush()->SetColor(clWhite);
  ReliefSeries->AreaLinesPen()->SetVisible(false);
  ReliefSeries->SetSeriesColor(clWhite);
  AddSeries(ReliefSeries);

  MeshSeries = Create<TPointSeries>(this);
  MeshSeries->SetSeriesColor(clLime);
  MeshSeries->Pointer()->SetStyle(TSeriesPointerStyle::psCircle);
  MeshSeries->Pointer()->SetHorizSize(2);
  MeshSeries->Pointer()->SetVertSize(2);
  MeshSeries->Pointer()->Brush()->SetColor(clLime);
  MeshSeries->Pointer()->Pen()->SetColor(clBlack);
  MeshSeries->Pointer()->SetInflateMargins(true);
  AddSeries(MeshSeries);

  // These four only assist the view, so a rubber line or a mesh node must not stretch an
  // automatically calculated range. BodySeries is left out of this loop and still counts.
  for (TChartSeries* s : std::initializer_list<TChartSeries*>{RubberSeries, OutlineSeries, ReliefSeries, MeshSeries}) {
    s->ExcludeFromXAuto = true;
    s->ExcludeFromYAuto = true;
    s->NoEditPopup = true;
  }
  for (TChartSeries* s : std::initializer_list<TChartSeries*>{BodySeries, RubberSeries, OutlineSeries, ReliefSeries,
                                                              MeshSeries}) {
    // Points must stay in the order they were added. An outline with x values 0, 10, 10, 0 turns
    // back on itself; sorted by x it would become 0, 0, 10, 10 and join the wrong corners.
    s->XValues()->SetOrder(loNone);
    s->YValues()->SetOrder(loNone);
    if (s != BodySeries) MarksOf(s) ? MarksOf(s)->SetVisible(false) : void();
  }
  // Stored only after all the styling above, so the default texts describe the finished look.
  RubberSeries->StoreDefaultText();
  OutlineSeries->StoreDefaultText();
  MeshSeries->StoreDefaultText();
}

// Sets the starting ranges and the look of the axes. StyleAxisTicks runs first on each axis, so
// automatic scaling is already off when the maxima 1000 and 100 are set. The left axis is inverted
// so that depth grows downwards. The defaults are stored at the end, once everything is in place.
void TPolygonChart::SetupAxes() {
  TChartAxis* bottom = BottomAxis();
  StyleAxisTicks(bottom);
  bottom->Axis()->SetWidth(0);
  bottom->SetMaximum(1000);
  TChartAxis* left = LeftAxis();
  StyleAxisTicks(left);
  left->SetStartPosition(5);
  left->Axis()->SetWidth(1);
  left->SetInverted(true);
  left->SetMaximum(100);
  left->Title()->SetCaption("z");
  left->SetLabelsSize(1);
  left->TitlePlacementOn = true;
  left->TitlePlacement = 1;
  RightAxis()->SetVisible(false);
  TopAxis()->SetVisible(false);
  bottom->SetLogarithmic(false);
  left->SetLogarithmic(false);
  Chart::StoreAxesDefaults(this);
}

// ---------------------------------------------------------------- layout and scales

void TPolygonChart::LayOut() {
  // Without a size there is nothing to lay out, and the axes keep the positions they had.
  if (GetWidth() <= 0 || GetHeight() <= 0) return;
  // Only the positions are wanted: the cycle lays out the whole rectangle but
  // draws straight onto a one-pixel surface, which clips every primitive away.
  if (!FLayoutSurface) FLayoutSurface = std::make_unique<TBitmap>(1, 1);
  TPlotCanvas3D& canvas = *Canvas();
  // Buffering is switched off for this one draw only, and the earlier value is put back, so normal
  // painting goes on as before.
  const bool buffered = canvas.BufferedDisplay;
  canvas.BufferedDisplay = false;
  DrawTo(*FLayoutSurface->GetCanvas(), TRect(0, 0, GetWidth(), GetHeight()));
  canvas.BufferedDisplay = buffered;
  // The buffer still holds the picture drawn before; the next paint draws anew.
  canvas.InvalidateBuffer();
}

void TPolygonChart::Resize(int32_t Width, int32_t Height) {
  // The size has to be set first, because the layout reads the width and height back from the
  // chart.
  SetBounds(Width, Height);
  UpdateAxisScales();
}

void TPolygonChart::UpdateAxisScales() {
  // Laid out here and now, so that the scales never come from an old size.
  LayOut();
  TChartAxis* bottom = BottomAxis();
  TChartAxis* left = LeftAxis();
  // Equal scale needs two layouts: the first gives the axis lengths in pixels, the second applies
  // the range worked out from them. With 1000 units across 500 pixels, one pixel is 2 units, so a
  // left axis 200 pixels long ends 400 units past its minimum. The minimum stays, and the maximum
  // set before is overwritten. While zoom is allowed this is skipped, so a zoomed range is kept.
  if (!GetAllowZoom() && EqualScale) {
    bottom->CalcAxisRange();
    left->CalcAxisRange();
    const double span = bottom->GetMaximum() - bottom->GetMinimum();
    // Both tests matter: a zero axis length would divide by zero, and an empty span would collapse
    // the depth axis.
    if (bottom->AxisLength > 0 && span > 0)
      left->SetMaximum(left->GetMinimum() + span / bottom->AxisLength * left->AxisLength);
    LayOut();
  }
  ScalesFromAxes();
}

void TPolygonChart::ScalesFromAxes() {
  // Pixels per axis unit: 500 pixels over a span of 1000 give 0.5. A span of 1e-10 or less,
  // reversed ones included, gives 1, and so does an axis of zero length, so neither scale is ever
  // zero.
  auto perUnit = [](const TChartAxis* axis) {
    const double span = axis->GetMaximum() - axis->GetMinimum();
    const double result = span > 1e-10 ? axis->AxisLength / span : 1.0;
    return result == 0.0 ? 1.0 : result;
  };
  PixelsPerX = perUnit(BottomAxis());
  PixelsPerZ = perUnit(LeftAxis());
}

void TPolygonChart::ApplyBoundsToAxes() {
  // With equal scale on and zoom off, UpdateAxisScales replaces the depth maximum set here, so the
  // axis may end at a value other than ZMax.
  BottomAxis()->SetMinMax(XMin, XMax);
  LeftAxis()->SetMinMax(ZMin, ZMax);
  UpdateAxisScales();
}

void TPolygonChart::AxisPopupRescale(TObject*) {
  // The axes already show the range the user asked for; this offers it to the model as its new
  // bounds. An empty text means it was accepted, any other text is the reason for refusing it.
  const std::string refused = SetModelBounds(false, BottomAxis()->GetMinimum(), BottomAxis()->GetMaximum(),
                                             LeftAxis()->GetMinimum(), LeftAxis()->GetMaximum());
  if (!refused.empty()) {
    // The axes showed the requested range; they go back to the bounds kept.
    ApplyBoundsToAxes();
    ReportRefusal(refused);
  }
  UpdateAxisScales();
}

// ---------------------------------------------------------------- mouse and drawing

void TPolygonChart::ChartMouseMove(TObject*, TShiftState, int32_t X, int32_t Y) {
  // Without a model there is nothing to pick, and the scales are left alone.
  if (!HasModel) return;
  // Pick distances are pixels of the view as drawn: a zoom or a scroll since the last
  // change of mode has changed them.
  ScalesFromAxes();
  // The editor receives the cursor both in pixels and in axis values. The last argument is true
  // while zoom is off, that is, while editing is possible.
  TChartSeries* first = GetSeries(0);
  CursorMoved(X, Y, first->PixelToXValue(X), first->PixelToYValue(Y), !GetAllowZoom());
}

void TPolygonChart::ChartMouseDown(TObject*, TMouseButton Button, TShiftState, int32_t, int32_t) {
  // While zoom is allowed, a press belongs to the zoom and must not start or advance an edit.
  // Otherwise only the button is passed on; the position has already gone to the editor with the
  // mouse moves.
  if (GetAllowZoom()) return;
  ButtonPressed(Button);
}

void TPolygonChart::ChartMouseUp(TObject*, TMouseButton, TShiftState, int32_t, int32_t) {}

void TPolygonChart::ChartKeyDown(uint16_t& Key) {
  // The key is consumed only if an edit was really cancelled. With nothing pending, Esc keeps its
  // value and stays available to the caller.
  if (Key == VK_ESCAPE && CancelPendingEdit()) Key = 0;
}

void TPolygonChart::EditBodyAtCursor(TObject*) {
  // The class name is needed: the method of the same name in this class hides the inherited one,
  // so an unqualified call without arguments would not compile.
  if (TPolygonModelEditor::EditBodyAtCursor()) MouseCancelled = true;
}

void TPolygonChart::PaintNodes(TObject*) {
  if (!HasModel) return;
  TPlotCanvas3D* canvas = Canvas();
  // Nodes outside the plot (equal scale, zoom) would cover the axis labels.
  const TRect plot = ChartRect;
  // Drawing starts at index 4: the first four nodes are skipped, so a model with four nodes or
  // fewer shows none.
  for (size_t k = 4; k < ModelNodes.size(); ++k) {
    const Tnode& node = ModelNodes[k];
    const int32_t x = BottomAxis()->ValueToPixel(node.X);
    const int32_t y = LeftAxis()->ValueToPixel(node.Depth);
    const TColor color = NodeColor(node);
    // Each node covers one pixel to every side of its centre: a node at 100, 50 fills 99 to 101 by
    // 49 to 51. The plot test is made per pixel, edges included, so a node on the border is cut
    // off there instead of vanishing whole.
    for (int32_t dx = -1; dx <= 1; ++dx)
      for (int32_t dy = -1; dy <= 1; ++dy) {
        const int32_t px = x + dx, py = y + dy;
        if (px >= plot.Left && px <= plot.Right && py >= plot.Top && py <= plot.Bottom) canvas->SetPixel(px, py, color);
      }
  }
}

// Replaces the whole content of the series; an empty list simply leaves it empty. Depths go in
// without a change of sign, because the inverted left axis already puts larger ones lower.
void TPolygonChart::FillLine(TChartSeries* Series, const arofcomplexM& Points) {
  Series->Clear();
  for (const complexM& p : Points) Series->AppendPoint(p.x, p.z);
}

// Redraws both lines from the points the editor holds now, so nothing of an earlier edit step
// remains.
void TPolygonChart::ShowFeedback() {
  FillLine(OutlineSeries, OutlinePoints);
  FillLine(RubberSeries, RubberPoints);
}

void TPolygonChart::ShowRelief(const arofcomplexM& Points, double YOrigin) {
  ReliefSeries->SetYOrigin(YOrigin);
  FillLine(ReliefSeries, Points);
}

// A label is the node's index in Nodes, counted from 0; without labels each point gets an empty
// text. The earlier preview is always dropped first.
void TPolygonChart::ShowMeshPreview(const Tnodes& Nodes, bool Labelled) {
  MeshSeries->Clear();
  for (size_t k = 0; k < Nodes.size(); ++k)
    MeshSeries->AppendPoint(Nodes[k].X, Nodes[k].Depth, Labelled ? std::to_string(k) : std::string());
}

void TPolygonChart::ClearMeshPreview() { MeshSeries->Clear(); }

// ---------------------------------------------------------------- shapes

void TPolygonChart::ShapesClear() { BodySeries->Clear(); }

int32_t TPolygonChart::ShapesAdd(const arofcomplexM& Points) {
  TPlotPolygon* shape = BodySeries->Shapes()->AddPolygon();
  for (const complexM& p : Points) shape->AppendPoint(p.x, p.z);
  // This index is the Shape argument the other shape methods expect.
  return shape->GetIndex();
}

int32_t TPolygonChart::ShapeCount() const { return BodySeries->Shapes()->Count(); }

int32_t TPolygonChart::ShapeIdAt(int32_t Shape) const { return BodySeries->Shapes()->PolygonAt(Shape)->ID(); }

void TPolygonChart::ShapeSetPoints(int32_t Shape, const arofcomplexM& Points) {
  TPlotPolygon* shape = BodySeries->Shapes()->PolygonAt(Shape);
  // The points are exchanged inside the existing shape, so its index, style and text survive a
  // change of outline.
  shape->Points()->Clear();
  for (const complexM& p : Points) shape->AppendPoint(p.x, p.z);
}

void TPolygonChart::ShapeApplyStyle(int32_t Shape, const Polygon& P, const std::string* Text) {
  TPlotPolygon* shape = BodySeries->Shapes()->PolygonAt(Shape);
  // The shape must stop following the series' pen and brush, or the ones set below would not show.
  shape->SetParentPen(false);
  shape->SetParentBrush(false);
  shape->SetColor(P.Props[Polygons::PropColor].AsInt());
  shape->SetBrush(PlotEngine::BrushFromText(P.Props[Polygons::PropBrush].AsString()).get());
  shape->SetPen(PlotEngine::PenFromText(P.Props[Polygons::PropPen].AsString()).get());
  shape->SetGradient(PlotEngine::GradientFromText(P.Props[Polygons::PropGradient].AsString()).get());
  // A null Text leaves the present label as it is, while an empty string replaces it.
  if (Text) shape->SetText(*Text);
}

// The counterpart of ShapeApplyStyle: brush, pen and gradient come back in the text forms that
// method parses, so a style read here can be stored in a polygon's properties and applied again.
void TPolygonChart::ShapeReadStyle(int32_t Shape, TColor& Color, std::string& BrushText, std::string& PenText,
                                   std::string& GradientText, std::string& Text) const {
  TPlotPolygon* shape = BodySeries->Shapes()->PolygonAt(Shape);
  Color = shape->GetColor();
  BrushText = PlotEngine::BrushToText(*shape->Brush());
  PenText = PlotEngine::PenToText(*shape->Pen());
  GradientText = PlotEngine::GradientToText(*shape->Gradient());
  Text = shape->GetText();
}

TColor TPolygonChart::ShapePenColor(int32_t Shape) const {
  return BodySeries->Shapes()->PolygonAt(Shape)->Pen()->GetColor();
}

// Besides the colour, this leaves the shape with its own pen, no longer the one of the series.
void TPolygonChart::ShapeSetPenColor(int32_t Shape, TColor Color) {
  SetShapePen(BodySeries->Shapes()->PolygonAt(Shape), Color);
}

// An index kept for A or B names the other shape afterwards, so callers must swap their own
// records in step.
void TPolygonChart::ShapesSwap(int32_t A, int32_t B) { BodySeries->SwapValueIndex(A, B); }

// ---------------------------------------------------------------- settings

std::string TPolygonChart::SettingsToStr() const {
  ModelSection::TChartSettings s;
  // The order is fixed by SettingsFromStr, which reads by position: entries 0 to 3 are the node
  // colours, 4 to 7 the left, right, top and bottom margins. The font follows as the ninth
  // setting.
  s.Values = {NodeColorFree, NodeColorFixed, NodeColorInternal, NodeColorBorder,
              GetMargin(TMarginSide::Left),  GetMargin(TMarginSide::Right),   GetMargin(TMarginSide::Top),      GetMargin(TMarginSide::Bottom)};
  if (TSeriesMarks* marks = MarksOf(BodySeries)) s.FontText = PlotEngine::FontToText(*marks->Font());
  return ModelSection::ChartSettingsToStr(s);
}

bool TPolygonChart::SettingsFromStr(const std::string& Text) {
  std::string message;
  return SettingsFromStr(Text, message);
}

namespace {

// Reads a settings line into S; false, with the reason in Message, when it cannot be taken.
bool ReadSettingsText(const std::string& Text, ModelSection::TChartSettings& S, std::string& Message) {
  // S may be used only when the result is true. Numbers and font are both checked here before the
  // caller touches the chart.
  if (!ModelSection::ChartSettingsFromStr(Text, S, Message)) return false;
  // The font reader would pass over a damaged part in silence.
  if (const std::string problem = PlotEngine::StoredFontProblem(S.FontText); !problem.empty()) {
    Message = "Chart setting 9 (the label font): " + problem + "; the settings were ignored.";
    return false;
  }
  return true;
}

}  // namespace

bool TPolygonChart::SettingsFromStr(const std::string& Text, std::string& Message) {
  // The line is read into a local first, so a bad one returns before any colour, margin or font
  // has changed; there is no half-applied state.
  ModelSection::TChartSettings s;
  if (!ReadSettingsText(Text, s, Message)) return false;
  NodeColorFree = s.Values[0];
  NodeColorFixed = s.Values[1];
  NodeColorInternal = s.Values[2];
  NodeColorBorder = s.Values[3];
  SetMargin(TMarginSide::Left, s.Values[4]);
  SetMargin(TMarginSide::Right, s.Values[5]);
  SetMargin(TMarginSide::Top, s.Values[6]);
  SetMargin(TMarginSide::Bottom, s.Values[7]);
  if (TSeriesMarks* marks = MarksOf(BodySeries)) marks->Font()->Assign(PlotEngine::FontFromText(s.FontText).get());
  Invalidate();
  return true;
}

// The result can be ignored because the text was written by SettingsToStr itself at the end of
// Init.
void TPolygonChart::RestoreDefaultSettings() { SettingsFromStr(DefaultSettingsText); }

// The file name keeps its extension: prefix "abc" and program "app.exe" give
// "\Software\abc_app.exe_polychart". The leading backslash lets SaveSettings put "HKCU" directly
// in front.
std::string PolygonChart::SettingsKey(const std::string& KeyPrefix) {
  const std::string exe = std::filesystem::path(Application->ExeName()).filename().string();
  return "\\Software\\" + KeyPrefix + "_" + exe + "_polychart";
}

void TPolygonChart::SaveSettings(const std::string& KeyPrefix, Chart::TLookStarts* Starts) {
  // The chart's look belongs to the user, never to the machine.
  const std::string key = PolygonChart::SettingsKey(KeyPrefix), now = SettingsToStr();
  // While the starting values are being taken, the present line is only handed to Starts for later
  // comparison; the registry is neither read nor written.
  if (Starts && Starts->Taking) {
    Starts->ToWrite("HKCU" + key + "\\params", now, "", ' ');
    return;
  }
  TRegistry reg;
  reg.SetRootKey(HKEY_CURRENT_USER);
  if (!reg.OpenKey(key, true)) return;
  // Without Starts there is nothing to compare with, so the whole line overwrites the stored one.
  if (!Starts) {
    reg.WriteString("params", now);
    return;
  }
  // Judges a stored line by the same reader that LoadSettings ends up using. An empty result means
  // the line is usable, otherwise it carries the reason for refusing it.
  const auto problem = [](const std::string& Text) {
    ModelSection::TChartSettings settings;
    std::string message;
    return ReadSettingsText(Text, settings, message) ? std::string() : "refused " + message;
  };
  // The line stored now is read again here, since it may have changed after this window started.
  // Nothing is written when ToWrite returns no text.
  if (const auto text =
          Starts->ToWrite("HKCU" + key + "\\params", now, Chart::StoredString(reg, "params"), ' ', problem))
    reg.WriteString("params", *text);
}

void TPolygonChart::LoadSettings(const std::string& KeyPrefix) {
  TRegistry reg;
  reg.SetRootKey(HKEY_CURRENT_USER);
  // Opened for reading only, so loading never creates the key. A missing key or value is the
  // normal first start: the defaults stay and nothing is noted.
  if (!reg.OpenKeyReadOnly(PolygonChart::SettingsKey(KeyPrefix)) || !reg.ValueExists("params")) return;
  // A damaged line keeps the chart's settings and is told with the others the
  // window could not read, once it shows.
  std::string message;
  if (!SettingsFromStr(reg.ReadString("params"), message) && !message.empty())
    Chart::NoteStoreReadFailure(reg, "params", message);
}
