/*
 * Shows scattered values as a contoured section: nodes are collected in a mesh, triangulated,
 * given levels and colours, and recorded as a metafile that an image tool lays over the plot.
 * AddNode, Triangulate, BuildLevels and UpdatePicture belong in that order, since they pass their
 * results on through Mesh and Contours. FrameSeries holds the two corners of the data and so ties
 * the picture to the axes, and a change of an axis renders the picture again. Around this stand
 * the colour bar, the legend, the popup menu with its exports, a depth axis that two sections can
 * share, and settings kept as one text line in the registry.
 */
#include "views/PseudoSection2d.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "chart/engine/PlotEngine_Marks.h"
#include "chart/series/PlotLegendScrollBar.h"
#include "chart/series/PlotPrevi.h"
#include "chart/series/PlotTools.h"
#include "chart/series/Series.h"
#include "numerics/Supermath2d.h"
#include "platform/gdi/Metafile.h"
#include "platform/rtl/FileStore.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "views/Multigraphics.h"

KV_CLASS_IMPL(TPseudoSection2d, TChart) {}

void TGridPointSeries::BeforeDrawPoints() {
  // Each pass over the points starts with no label drawn.
  FDrawn.clear();
  TPointSeries::BeforeDrawPoints();
}

// Paints a label only if it overlaps none painted before it in the same pass, so earlier points
// win. A label that is skipped is not recorded and leaves its room to later ones.
void TGridPointSeries::PaintMark(int32_t Index, const std::string& Text, TSeriesMarkPosition& Position) {
  // The text itself with a small gap each side, centred on the point, not the
  // padded box around it.
  TCanvas3D* canvas = GetParentChart() ? GetParentChart()->GetCanvas() : nullptr;
  // A zoom leaves points beyond the plot: their labels would stand in the margins,
  // over the title, the axis numbers and the colour bar.
  if (GetParentChart()) {
    const TRect plot = GetParentChart()->GetChartRect();
    const int32_t x = PointPixelX(Index), y = PointPixelY(Index);
    // A point exactly on the edge of the plot keeps its label.
    if (x < plot.Left || x > plot.Right || y < plot.Top || y > plot.Bottom) return;
  }
  int32_t width = Position.Width;
  if (canvas) {
    int32_t widest = 0;
    for (const std::string& line : PlotEngine::MarkTextLines(Text)) widest = std::max(widest, canvas->TextWidth(line));
    // A gap of one digit between two labels, in the labels' own font: on paper the texts
    // take a larger share of the plot than on screen, and a gap of fixed pixels would
    // let them run together.
    width = std::min(width, widest + std::max(6, canvas->TextWidth("0")));
  }
  // The narrowed rectangle keeps the centre of the box: a box from 100 with width 40 and a reduced
  // width of 26 gives a centre of 120 and a rectangle from 107 to 133.
  const int32_t centre = Position.TopLeft.X + Position.Width / 2;
  const TRect r(centre - width / 2, Position.TopLeft.Y, centre - width / 2 + width, Position.TopLeft.Y + Position.Height);
  // The comparisons are strict, so labels that merely touch, such as 107 to 133 and 133 to 159,
  // are both painted.
  for (const TRect& d : FDrawn)
    if (r.Left < d.Right && d.Left < r.Right && r.Top < d.Bottom && d.Top < r.Bottom) return;
  FDrawn.push_back(r);
  // The unchanged Position goes on to the base class; the narrower rectangle serves the overlap
  // test alone.
  TPointSeries::PaintMark(Index, Text, Position);
}

namespace PseudoSection2d {

// Set from outside this unit; while it is empty the Setup command opens nothing.
std::function<int(TPseudoSection2d& View)> SetupDialogHook;

// A caption's place is its command number: PopupClick switches on it and ChartDblClick ticks items
// 0 to 2, so a change of order here has to be made in both.
const char* const MenuCaptions[8] = {"Log data scale", "Display grid point", "Display ColorBar", "Setup",
                                     "Print preview",  "Save picture",       "Save XYZ file",    "Default"};

}  // namespace PseudoSection2d

namespace {

using Supermath2d::NoValue;


void HidePointerAndLegend(TPointSeries& series) {
  series.Pointer()->SetVisible(false);
  series.SetShowInLegend(false);
}

void SetPointerLook(TPointSeries& series, int32_t size, TSeriesPointerStyle style) {
  TSeriesPointer* pointer = series.Pointer();
  pointer->SetVisible(true);
  pointer->SetHorizSize(size);
  pointer->SetVertSize(size);
  pointer->SetStyle(style);
  pointer->SetColor(clBlack);
  pointer->Brush()->SetColor(clBlack);
}

// Describes an axis's scale to the contouring code, so that the picture is bent the same way as
// the axis it lies over. A linear axis gives the default mapping, and its threshold is not passed
// on.
Contouring::TAxisMapping MappingOf(const TChartAxis& axis) {
  Contouring::TAxisMapping m;
  if (axis.GetLogarithmic()) {
    m.Transform = axis.LinLogActive ? Contouring::TAxisTransform::LinLog : Contouring::TAxisTransform::Log;
    m.Threshold = axis.LinLogThreshold;
  }
  return m;
}

}  // namespace

TPseudoSection2d::TPseudoSection2d(TComponent* AOwner) : TChart(AOwner) {}

TPseudoSection2d::~TPseudoSection2d() = default;

void TPseudoSection2d::Init() {
  TChart::Init();
  // Entry 0 is a blank one, and names read from the file are added behind it, so they count from
  // 1.
  ColorNames.assign(1, cref{});
  LevelFile.clear();
  ReadColorNames();
  ColorBarFont = std::make_unique<TPlotFont>();
  ColorBarFont->SetName("Small fonts");
  ColorBarFont->SetSize(7);
  CreateParts();

  // The chart's own look.
  SetAllowZoom(true);
  BackWall()->Brush()->SetColor(clWhite);
  BackWall()->Brush()->SetStyle(bsClear);
  SetMarginUnits(muPixels);
  Zoom().GetPen()->SetColor(clBlack);
  Title()->SetVisible(true);
  Title()->Font()->SetName("arial");
  Title()->Font()->SetSize(8);
  SetView3D(false);
  SetView3DWalls(true);
  Walls()->Show3DWalls(true);
  SetBevelOuter(bvNone);
  SetColor(clWhite);
  SetupAxes();

  TChartLegend* legend = Legend();
  legend->SetVisible(false);
  legend->SetCustomPosition(true);
  legend->SetCheckBoxes(true);
  legend->SetResizeChart(false);
  legend->Font()->SetName("small fonts");
  legend->Font()->SetSize(7);
  legend->SetPositionUnits(muPixels);

  LegendScrollBar = Create<TLegendScrollBar>(this);
  LegendScrollBar->SetParentChart(this);
  LegendScrollBar->Brush()->SetColor(clWhite);
  LegendScrollBar->SetActive(true);
  LegendScrollBar->DrawStyle = dsAlways;
  LegendScrollBar->Pen()->SetColor(clWindowFrame);
  LegendScrollBar->SetSize(7);
  LegendScrollBar->ThumbBrush()->SetColor(0xC0C0C0);

  // Stored after SetupAxes, so the defaults are the axes as this view sets them up and not those
  // of a plain chart.
  Chart::StoreAxesDefaults(this);

  PopupMenu = new TPopupMenu(this);
  for (const char* caption : PseudoSection2d::MenuCaptions) AddMenuItem(caption);

  ExtMax = NoValue;
  ExtMin = NoValue;
  LinesVisible = true;
  // Nodes are numbered from 1, so NextNode is 1 for an empty mesh and n + 1 with n nodes. The
  // loops below rely on that.
  NextNode = 1;
  TriangleCount = 0;
  SetDefaults();

  OnDblClick = [this] { ChartDblClick(this); };
  OnSeriesPopupCommand = [this](TObject* Sender) { UpdatePicture(Sender); };
  // The recorded picture holds coordinates already mapped to the axis scale, so a switch to a
  // logarithmic axis, for example, needs a new recording and not just a repaint.
  LeftAxis()->OnAxisChange = [this](TObject* Sender) { UpdatePicture(Sender); };
  BottomAxis()->OnAxisChange = [this](TObject* Sender) { UpdatePicture(Sender); };
  OnAfterDraw = [this](TObject* Sender) { ChartAfterDraw(Sender); };
  OnMouseMove = [this](TShiftState Shift, int32_t X, int32_t Y) { ChartMouseMove(Shift, X, Y); };
  OnMouseDown = [](TMouseButton, TShiftState, int32_t, int32_t) {};
  OnMouseUp = [](TMouseButton, TShiftState, int32_t, int32_t) {};

  const TSize size = PseudoSection2d::PictureSizeFor(Screen->GetWidth(), Screen->GetHeight());
  PictureWidth = size.cx;
  PictureHeight = size.cy;
  // The contouring functions are handed the mesh and not the view, so the mesh carries its own
  // copy of the picture size.
  Mesh.PictureWidth = PictureWidth;
  Mesh.PictureHeight = PictureHeight;
  // ClearPicture and RenderPicture use Picture without a null test, so it must exist before the
  // first of them runs.
  Picture = std::make_unique<TMetafile>(PictureWidth, PictureHeight);

  PlaceLegend(this);
  Title()->ClearLines();
}

void TPseudoSection2d::BeforeDestruction() {
  // The series and tools are components of the view and go with it; the stores are
  // plain arrays.
  Mesh.Nodes.clear();
  Mesh.Triangles.clear();
  Mesh.NextNode = 1;
  Mesh.TriangleCount = 0;
  TChart::BeforeDestruction();
}

// Looks for the file beside the executable. If it cannot be read, ColorNames keeps its blank entry
// alone and ColorNamesFound is not set.
void TPseudoSection2d::ReadColorNames() {
  const std::string file = SysUtils::ExtractFilePath(Application->ExeName()) + "attrib.ini";
  std::vector<cref> names;
  if (ContourLevels::ReadColorNames(file, names)) {
    ColorNamesFound = true;
    ColorNames.insert(ColorNames.end(), names.begin(), names.end());
  }
}

void TPseudoSection2d::CreateParts() {
  // This series shows no points of its own. Its two values, set in UpdatePicture, mark the corners
  // of the data, and the image tool attached to it places the picture by them.
  FrameSeries = Create<TPointSeries>(this);
  FrameSeries->SetParentChart(this);
  HidePointerAndLegend(*FrameSeries);
  ImageTool = Create<TChartImageTool>(this);
  ImageTool->SetParentChart(this);
  ImageTool->SetSeries(FrameSeries);
  ImageTool->SwapVertical = true;

  GridSeries = Create<TGridPointSeries>(this);
  GridSeries->SetParentChart(this);
  SetPointerLook(*GridSeries, 2, TSeriesPointerStyle::psCircle);
  Multigraphics::ApplyLabelMarks(*GridSeries);
  // Called after the look is set and before LoadSeriesFormat, so the default text describes the
  // built-in look and not the one the user saved.
  GridSeries->StoreDefaultText();
  // The points must stay in the order of the nodes and not be sorted by value, since Triangulate
  // pairs point b - 1 with node b.
  GridSeries->XValues()->SetOrder(loNone);
  GridSeries->YValues()->SetOrder(loNone);
  Chart::LoadSeriesFormat(this, "res2d_ps_grid", GridSeries);

  StationSeries = Create<TPointSeries>(this);
  StationSeries->SetParentChart(this);
  StationSeries->SetShowInLegend(false);
  SetPointerLook(*StationSeries, 3, TSeriesPointerStyle::psDownTriangle);
  StationSeries->SetSeriesColor(clBlack);
  StationSeries->SetColorEachPoint(true);
  StationSeries->StoreDefaultText();
  Chart::LoadSeriesFormat(this, "res2d_ps_st", StationSeries);

  MarkerSeries = Create<TPointSeries>(this);
  MarkerSeries->SetParentChart(this);
  SetPointerLook(*MarkerSeries, 3, TSeriesPointerStyle::psCircle);
  MarkerSeries->SetSeriesColor(clBlack);
  MarkerSeries->SetColorEachPoint(true);
  MarkerSeries->Cursor = crCross;
  MarkerSeries->StoreDefaultText();
  GridSeries->SetShowInLegend(false);
  MarkerSeries->SetShowInLegend(false);
}

void TPseudoSection2d::SetupAxes() {
  TChartAxis* left = LeftAxis();
  left->SetAutomatic(true);
  left->SetInverted(true);  // depth grows downward
  left->Grid()->SetVisible(false);
  left->SetStartPosition(5);
  left->SetLabelsSize(1);
  left->SetMinorTickCount(1);
  // The logarithmic label options are set although the axis starts linear, so that they already
  // hold when its scale is switched.
  left->LogLabelFormat = true;
  left->PointDecimalLabels = true;  // as the data labels and the colour bar
  left->LinLogDecShift = 1;
  left->SetLogarithmic(false);
  left->TitlePlacementOn = true;
  left->Axis()->SetVisible(false);
  left->SetLabelStyle(talValue);
  TChartAxis* bottom = BottomAxis();
  bottom->SetLabelsSize(1);
  bottom->SetMinorTickCount(1);
  bottom->Axis()->SetVisible(false);
  bottom->SetAutomatic(true);
  bottom->Grid()->SetVisible(false);
  bottom->LogLabelFormat = true;
  bottom->PointDecimalLabels = true;
  bottom->LinLogDecShift = 1;
  bottom->SetLabelStyle(talValue);
  TChartAxis* right = RightAxis();
  right->SetLabelsSize(1);
  right->Axis()->SetWidth(0);
}

TMenuItem* TPseudoSection2d::AddMenuItem(const char* caption) {
  // The menu owns the item and frees it with itself. The item's index follows from the order of
  // adding, and PopupClick reads the command from that index.
  auto* item = new TMenuItem(PopupMenu);
  item->SetCaption(caption);
  item->OnClick = [this](TObject* Sender) { PopupClick(Sender); };
  PopupMenu->Items()->Add(item);
  return item;
}

// Colours are written as blue, green, red, so 0x0000FF is red. The fills thus run from red at the
// minimum through yellow and green to blue, and the isolines the opposite way. The external
// limits, line visibility and grid are not reset here.
void TPseudoSection2d::SetDefaults() {
  ColorBarVisible = true;
  LogScale = false;
  MinContour = 0x0000FF;
  MaxContour = 0xFF0000;
  Contour1_3 = 0x00FFFF;
  Contour2_3 = 0x008000;
  MinIsoline = 0xFF0000;
  MaxIsoline = 0x0000FF;
  SetMargin(TMarginSide::Left, 25);
  SetMargin(TMarginSide::Right, 70);
  SetMargin(TMarginSide::Top, 1);
  SetMargin(TMarginSide::Bottom, 20);
  LevNum = 15;
}

// ---- nodes, contours, picture ----

void TPseudoSection2d::AddNode(double x, double y, double value, bool outline) {
  Contouring::AddNode(Mesh, x, y, value, outline);
}

void TPseudoSection2d::Triangulate(bool rebuild) {
  Contouring::Triangulate(Mesh, Contours, rebuild);
  const int32_t n = NextNode - 1;
  if (GridSeries == nullptr) return;
  // A grid switched on while it is still empty is filled even without a rebuild, because setting
  // labels alone would give it no points.
  if (rebuild || (GridSeries->GetActive() && GridSeries->Count() == 0)) {
    GridSeries->Clear();
    GridSeries->Pointer()->SetVisible(true);
    for (int32_t b = 1; b <= n; ++b) {
      const dVertex3d& v = Nodes[static_cast<size_t>(b)];
      GridSeries->AppendPoint(v.x0, v.y0, v.text, clDefault);
    }
  } else if (GridSeries->GetActive()) {
    // Only the texts are renewed here, on the understanding that the nodes have not moved. The
    // second condition stops at the series' own count, which can be smaller than the number of
    // nodes.
    for (int32_t b = 1; b <= n && b - 1 < GridSeries->Count(); ++b)
      GridSeries->SetLabel(b - 1, Nodes[static_cast<size_t>(b)].text);
  }
}

void TPseudoSection2d::BuildLevels() {
  std::string warning;
  Contouring::BuildLevels(Mesh, Contours, warning);
  // Data that cannot be contoured have no levels: the colour bar of earlier data
  // must not stay beside them.
  if (LevNum == 0 || TriangleCount < 3 || !Contouring::Contourable(Mesh)) {
    Levels.clear();
    FillColors.clear();
    IsolineColors.clear();
  }
  // Shown last, so that levels and colours already agree with the data if the view is repainted
  // while the message is open.
  if (!warning.empty()) Dialogs::ShowMessage(warning);
}

// True only when a contour picture really stands in the plot: the data can be contoured, the image
// tool is on and the frame series has its corners. The shared depth axis asks this of both
// sections.
bool TPseudoSection2d::ShowsContours() const {
  return Contouring::Contourable(Mesh) && ImageTool != nullptr && ImageTool->GetActive() && FrameSeries != nullptr &&
         FrameSeries->GetActive() && FrameSeries->Count() > 0;
}

double TPseudoSection2d::AxisMinValue(const TChartAxis& Axis) {
  const double own = TChart::AxisMinValue(Axis);
  TPseudoSection2d* partner = DepthPartner.Get();
  if (&Axis != LeftAxis() || !partner || !ShowsContours() || !partner->ShowsContours()) return own;
  // The base class version is named explicitly. Calling the partner's own override would make it
  // ask this view in turn, and the two would call each other without end.
  return std::min(own, partner->TChart::AxisMinValue(*partner->LeftAxis()));
}

double TPseudoSection2d::AxisMaxValue(const TChartAxis& Axis) {
  const double own = TChart::AxisMaxValue(Axis);
  TPseudoSection2d* partner = DepthPartner.Get();
  if (&Axis != LeftAxis() || !partner || !ShowsContours() || !partner->ShowsContours()) return own;
  // With a lowest depth of 10 here and 18 in the partner both sections end at 18, so equal depths
  // stand at equal heights.
  return std::max(own, partner->TChart::AxisMaxValue(*partner->LeftAxis()));
}

namespace {

// An axis's scale as the chart had it before its zoom (as it is, unzoomed).
TAllAxisSavedScales UnzoomedScale(const TPseudoSection2d& Chart, const TChartAxis& Axis) {
  if (Chart.Zoomed && !Chart.ScalesUnsaved) {
    const TChartAxes& axes = const_cast<TPseudoSection2d&>(Chart).GetAxes();
    // SavedScales runs parallel to the axes of the chart, so the position at which the axis is
    // found is also that of its saved scale.
    for (int32_t i = 0; i < axes.Count() && i < static_cast<int32_t>(Chart.SavedScales.size()); ++i)
      if (axes.Items(i) == &Axis) return Chart.SavedScales[static_cast<size_t>(i)];
  }
  return {Axis.GetAutomatic(), Axis.GetAutomaticMinimum(), Axis.GetAutomaticMaximum(), Axis.GetMinimum(),
          Axis.GetMaximum()};
}

}  // namespace

void PseudoSection2d::ShareDepthAxis(TPseudoSection2d& Upper, TPseudoSection2d& Lower) {
  // A zoom is a view of the moment of one section: the other shares the depths the
  // zoomed one shows without it, and a zoomed lower section keeps its view.
  const TAllAxisSavedScales upper = UnzoomedScale(Upper, *Upper.LeftAxis());
  TChartAxis& lower = *Lower.LeftAxis();
  if (upper.Auto) {
    // Both ranges widen by the same point margins when both are automatic: a lower
    // axis fixed to the upper's limits would not, and would be drawn shallower.
    Upper.DepthPartner = &Lower;
    Lower.DepthPartner = &Upper;
    if (!Lower.Zoomed) lower.SetAutomatic(true);
  } else {
    // Fixed limits are copied once and the link is cut, so the lower section does not follow later
    // changes of the upper axis until this is called again.
    Upper.DepthPartner = nullptr;
    Lower.DepthPartner = nullptr;
    if (!Lower.Zoomed) lower.SetMinMax(upper.Min, upper.Max);
  }
  Upper.Invalidate();
  Lower.Invalidate();
}

// Asks the active series only: a hidden series with points does not count as data on show.
bool TPseudoSection2d::HoldsPoints() const {
  for (int32_t i = 0; i < SeriesCount(); ++i) {
    const TChartSeries* s = GetSeries(i);
    if (s->GetActive() && s->Count() > 0) return true;
  }
  return false;
}

void TPseudoSection2d::GetAxisLabel(TChartAxis* Sender, TChartSeries* Series, int32_t ValueIndex,
                                    std::string& LabelText) {
  TChart::GetAxisLabel(Sender, Series, ValueIndex, LabelText);
  // Without data the depth axis would still number some range that means nothing. The other axes
  // keep their labels.
  if (Sender == LeftAxis() && !HoldsPoints()) LabelText.clear();
}

Contouring::TAxisMapping TPseudoSection2d::HorizontalMapping() const { return MappingOf(*BottomAxis()); }
Contouring::TAxisMapping TPseudoSection2d::VerticalMapping() const { return MappingOf(*LeftAxis()); }

// Sets the frame to the extent of the nodes, then renders the contours and hands them to the image
// tool. It does nothing while the tool is switched off, so it has to be called again once the tool
// is turned on.
void TPseudoSection2d::UpdatePicture(TObject* /*Sender*/) {
  if (ImageTool == nullptr || !ImageTool->GetActive()) return;
  if (!Contouring::Contourable(Mesh)) {
    // Nothing to contour: the picture and extent of earlier data go.
    FrameSeries->Clear();
    ClearPicture();
    return;
  }
  // The extent starts from the first node and not from zero, so a section between x 200 and 300 is
  // not stretched back to 0.
  double xmin = Nodes[1].x0, xmax = xmin, ymin = Nodes[1].y0, ymax = ymin;
  for (int32_t i = 2; i < NextNode; ++i) {
    const dVertex3d& v = Nodes[static_cast<size_t>(i)];
    xmin = std::min(xmin, v.x0);
    xmax = std::max(xmax, v.x0);
    ymin = std::min(ymin, v.y0);
    ymax = std::max(ymax, v.y0);
  }
  // Point 0 is the corner with the smallest x and y and point 1 the one with the largest. An
  // existing pair is moved in place; any other count is cleared and filled anew.
  if (FrameSeries->Count() == 2) {
    FrameSeries->SetXValue(0, xmin);
    FrameSeries->SetYValue(0, ymin);
    FrameSeries->SetXValue(1, xmax);
    FrameSeries->SetYValue(1, ymax);
  } else {
    FrameSeries->Clear();
    FrameSeries->AppendPoint(xmin, ymin);
    FrameSeries->AppendPoint(xmax, ymax);
  }
  Invalidate();
  // The order matters: node positions are first mapped through the present axis scales, then the
  // picture scale is set on the same mesh, and rendering uses both.
  Contouring::SetPlotCoordinates(Mesh, HorizontalMapping(), VerticalMapping());
  Contouring::SetPictureScale(Mesh);
  // If nothing could be rendered the old picture is taken away, or it would stand stretched over
  // the new extent.
  if (RenderPicture())
    ImageTool->Picture()->SetGraphic(Picture.get());
  else
    ClearPicture();
}

void TPseudoSection2d::ClearPicture() {
  // The recording is emptied but the metafile object stays, since RenderPicture writes into the
  // same object next time.
  Picture->SetRecording({}, {});
  // The cast gives the null pointer a type, so that the overload taking a graphic is chosen.
  ImageTool->Picture()->SetGraphic(static_cast<const TGraphic*>(nullptr));
  Invalidate();
}

bool TPseudoSection2d::RenderPicture() {
  Mesh.PictureWidth = PictureWidth;
  Mesh.PictureHeight = PictureHeight;
  return Contouring::RenderPicture(Mesh, Contours, LinesVisible, *Picture);
}

void TPseudoSection2d::PlaceLegend(TObject* /*Sender*/) {
  Invalidate();
  Legend()->SetLeft(ChartRect.Right + 15);
  Legend()->SetTop(ChartRect.Top);
  // Remembers the size and the plot rectangle the legend was placed for; FireBeforeDrawSeries
  // compares against both to decide whether to place it afresh or just shift it.
  FLegendPlacedFor = FLaidOutSize;
  FLegendBeside = ChartRect;
}

void TPseudoSection2d::FireBeforeDrawSeries() {
  TChart::FireBeforeDrawSeries();
  FLaidOutSize = TPoint(GetWidth(), GetHeight());
  // A changed view size puts the legend back at its standard place and so gives up a position the
  // user chose.
  if (FLaidOutSize != FLegendPlacedFor) {
    PlaceLegend(this);
  } else if (ChartRect != FLegendBeside) {
    // Drawn into another rectangle (a printed page) or back on the screen: the legend
    // keeps its place beside the plot, wherever the user put it.
    TChartLegend& legend = *Legend();
    // Shifts by the movement of the plot's right edge: a legend at 415 beside an edge at 400 goes
    // to 445 when the edge is at 430, and its distance of 15 is kept.
    legend.SetLeft(legend.GetLeft() + ChartRect.Right - FLegendBeside.Right);
    legend.SetTop(legend.GetTop() + ChartRect.Top - FLegendBeside.Top);
    FLegendBeside = ChartRect;
  }
}

// ---- settings ----

TPseudoSectionSettings TPseudoSection2d::Settings() const {
  // Margins and grid visibility are read from the chart and the series, where they actually live.
  // Without a grid series the grid counts as hidden.
  TPseudoSectionSettings s;
  s.MinContour = MinContour;
  s.MaxContour = MaxContour;
  s.MinIsoline = MinIsoline;
  s.MaxIsoline = MaxIsoline;
  s.Contour1_3 = Contour1_3;
  s.Contour2_3 = Contour2_3;
  s.LevNum = LevNum;
  s.MarginLeft = GetMargin(TMarginSide::Left);
  s.MarginRight = GetMargin(TMarginSide::Right);
  s.MarginTop = GetMargin(TMarginSide::Top);
  s.MarginBottom = GetMargin(TMarginSide::Bottom);
  s.UseExternal = UseExternal;
  s.LinesVisible = LinesVisible;
  s.LogScale = LogScale;
  s.ColorBarVisible = ColorBarVisible;
  s.GridVisible = GridSeries && GridSeries->GetActive();
  s.ExtMax = ExtMax;
  s.ExtMin = ExtMin;
  return s;
}

// Stores the values and nothing more. Levels and colours depend on them, so both callers here run
// BuildLevels afterwards.
void TPseudoSection2d::ApplySettings(const TPseudoSectionSettings& s) {
  MinContour = s.MinContour;
  MaxContour = s.MaxContour;
  MinIsoline = s.MinIsoline;
  MaxIsoline = s.MaxIsoline;
  Contour1_3 = s.Contour1_3;
  Contour2_3 = s.Contour2_3;
  LevNum = s.LevNum;
  SetMargin(TMarginSide::Left, s.MarginLeft);
  SetMargin(TMarginSide::Top, s.MarginTop);
  SetMargin(TMarginSide::Right, s.MarginRight);
  SetMargin(TMarginSide::Bottom, s.MarginBottom);
  UseExternal = s.UseExternal;
  LinesVisible = s.LinesVisible;
  LogScale = s.LogScale;
  ColorBarVisible = s.ColorBarVisible;
  if (GridSeries) GridSeries->SetActive(s.GridVisible);
  ExtMax = s.ExtMax;
  ExtMin = s.ExtMin;
}

std::string TPseudoSection2d::SettingsToStr() const { return ContourLevels::SettingsToStr(Settings()); }

bool TPseudoSection2d::SettingsFromStr(const std::string& line) {
  // Works on a copy of the present settings, applied only once the whole line has been accepted,
  // so a refused line changes nothing in the view.
  TPseudoSectionSettings s = Settings();
  std::string message;
  if (!ContourLevels::SettingsFromStr(line, s, message)) {
    if (!message.empty()) Dialogs::ShowMessage(message);
    return false;
  }
  ApplySettings(s);
  // Levels and colours are renewed, but the picture is not rendered here; that takes a call of
  // UpdatePicture.
  BuildLevels();
  return true;
}

bool TPseudoSection2d::LimitsFollowData() const {
  // True while the limits in use are the ones last shown by the contouring itself, so that they
  // are not taken for a choice of the user when settings are saved.
  return !UseExternal && ExtMin == Contours.ShownExtMin && ExtMax == Contours.ShownExtMax;
}

// Works in three ways. While Starts is taking, the line is only handed to it and the registry is
// not opened. Without Starts the line is written unconditionally. Otherwise Starts compares it
// with the stored line, and what it returns, if anything, is written.
void TPseudoSection2d::SaveSettings(const std::string& prefix, Chart::TLookStarts* Starts) const {
  const std::string key = PseudoSection2d::RegistryKey(prefix), now = SettingsToStr();
  // Entries 16 and 17 are named as kept only while the limits follow the data; otherwise the list
  // is empty.
  const std::vector<size_t> kept = LimitsFollowData() ? std::vector<size_t>{16, 17} : std::vector<size_t>{};
  if (Starts && Starts->Taking) {
    Starts->ToWrite("HKCU" + key + "\\params", now, "", ' ', {}, kept);
    return;
  }
  TRegistry reg;
  reg.SetRootKey(HKEY_CURRENT_USER);
  if (!reg.OpenKey(key, true)) throw ERegistryException("Failed to open the registry key " + key);
  if (!Starts) {
    reg.WriteString("params", now);
    return;
  }
  // Tries a stored line on a throwaway copy of the settings, so the test leaves the view alone. An
  // empty result means that the line can be read.
  const auto problem = [this](const std::string& Text) {
    TPseudoSectionSettings s = Settings();
    std::string message;
    return ContourLevels::SettingsFromStr(Text, s, message) ? std::string() : "refused " + message;
  };
  if (const auto text = Starts->ToWrite("HKCU" + key + "\\params", now, Chart::StoredString(reg, "params"), ' ',
                                        problem, kept))
    reg.WriteString("params", *text);
}

void TPseudoSection2d::LoadSettings(const std::string& prefix) {
  TRegistry reg;
  reg.SetRootKey(HKEY_CURRENT_USER);
  if (!reg.OpenKey(PseudoSection2d::RegistryKey(prefix), true))
    throw ERegistryException("Failed to open the registry key " + PseudoSection2d::RegistryKey(prefix));
  // On a first run the key is created empty by the call above, and the view keeps the settings it
  // has.
  if (!reg.ValueExists("params")) return;
  // A damaged line keeps the view's settings and is told with the others the
  // window could not read, once it shows.
  TPseudoSectionSettings s = Settings();
  std::string message;
  if (!ContourLevels::SettingsFromStr(reg.ReadString("params"), s, message)) {
    if (!message.empty()) Chart::NoteStoreReadFailure(reg, "params", message);
    return;
  }
  ApplySettings(s);
  BuildLevels();
}

// Makes the picture five times the screen size in each direction. A screen of 1920 by 1080 gives
// 9600 by 5400, about 51.8 million pixels, which is under the limit. One of 2560 by 1440 gives
// 12800 by 7200, which is over it and shrinks by about 0.853 to roughly 10922 by 6144.
TSize PseudoSection2d::PictureSizeFor(int32_t screenWidth, int32_t screenHeight) {
  TSize size{5 * std::max(screenWidth, 1), 5 * std::max(screenHeight, 1)};
  // A metafile is replayed through a bitmap of its full size, and pictures of more than
  // 2^26 pixels are not replayed at all: on a large screen both sides shrink by one
  // factor so that the section is still shown.
  const double area = double(size.cx) * size.cy, maxArea = double(int64_t(1) << 26);
  if (area > maxArea) {
    // The factor applies to each side, so it is the square root of the ratio of the areas. The
    // casts round down, which keeps the result from passing the limit again.
    const double f = std::sqrt(maxArea / area);
    size.cx = std::max(1, static_cast<int32_t>(size.cx * f));
    size.cy = std::max(1, static_cast<int32_t>(size.cy * f));
  }
  return size;
}

std::string PseudoSection2d::RegistryKey(const std::string& prefix) {
  // The executable's name is part of the key, so two programs using the same prefix keep separate
  // settings. The leading backslash lets SaveSettings join the key directly to "HKCU".
  return "\\Software\\" + prefix + "_" + Multigraphics::ExecutableFileName() + "_colorbar";
}

// ---- mouse, colour bar ----

void TPseudoSection2d::ChartMouseMove(TShiftState /*Shift*/, int32_t X, int32_t Y) {
  // With fewer than two nodes there is no section to point at; the cursor values and MouseZone
  // then stay as they were.
  if (NextNode < 3) return;
  CursorX = ImageTool->HorizValueAt(X);
  CursorY = ImageTool->VertValueAt(Y);
  const TRect& image = ImageTool->ImageRect;
  const TRect& plot = ChartRect;
  // A zoomed picture reaches past the plot, where it is not shown: the margins there
  // belong to the axes and the colour bar.
  const bool inPlot = plot.Left <= X && X <= plot.Right && plot.Top <= Y && Y <= plot.Bottom;
  // Zone 0 is the picture, 1 the left margin, 2 the right, 3 above and 4 below the plot. The
  // corners, and places inside the plot beside the picture, match no branch and keep the previous
  // zone.
  if (inPlot && image.Left < X && X <= image.Right && image.Top <= Y && Y <= image.Bottom)
    MouseZone = 0;
  else if (X < plot.Left && plot.Top <= Y && Y <= plot.Bottom)
    MouseZone = 1;
  else if (plot.Left <= X && X <= plot.Right && Y < plot.Top)
    MouseZone = 3;
  else if (plot.Left <= X && X <= plot.Right && Y > plot.Bottom)
    MouseZone = 4;
  else if (X >= plot.Right && plot.Top <= Y && Y <= plot.Bottom)
    MouseZone = 2;
  // On a linear axis the label offset is added so that the depth in the text agrees with the
  // numbers on the axis; on a logarithmic axis it is left out.
  const double offset = LeftAxis()->GetLogarithmic() ? 0.0 : LeftAxis()->LabelOffset;
  CursorText = Supermath2d::FloatToStrDec(0, 1, CursorX) + " " + Supermath2d::FloatToStrDec(0, 1, CursorY + offset);
  if (OnStatus) OnStatus(this);
}

void TPseudoSection2d::ChartAfterDraw(TObject* /*Sender*/) {
  // Curves shown in place of the contours have no colour bar.
  if (!Contouring::Contourable(Mesh) || !ColorBarVisible || ImageTool == nullptr || !ImageTool->GetActive()) return;
  // The bar is painted outside the plot, beginning 10 to its right, so the right margin has to be
  // wide enough for the bar and its numbers.
  const TRect& plot = ChartRect;
  // The caption sits in the title band above the bar; a view without a title keeps it
  // inside its own top edge.
  ContourLevels::PaintColorBar(Contours, *Canvas(), *ColorBarFont, plot.Right + 10, plot.Top, ColorBarCaption,
                               std::abs(plot.Top - plot.Bottom), 15, 0);
}

// ---- menu and exports ----

void TPseudoSection2d::ChartDblClick(TObject* Sender) {
  // The menu belongs to the area around the picture: a double click on the contours themselves
  // does not open it.
  if (MouseZone == 0) return;
  // The ticks are set at each opening, because the settings can also change through the setup
  // dialog or a loaded line.
  PopupMenu->Items()->GetItem(0)->SetChecked(LogScale);
  PopupMenu->Items()->GetItem(1)->SetChecked(GridSeries->GetActive());
  PopupMenu->Items()->GetItem(2)->SetChecked(ColorBarVisible);
  MouseCancelled = true;
  // The sender can be another section that shares this menu; it becomes the target of preview and
  // exports. Anything that is not a section falls back to this view.
  PopupChart = dynamic_cast<TPseudoSection2d*>(Sender);
  if (PopupChart == nullptr) PopupChart = this;
  const TPoint at = OnCursorPos ? OnCursorPos() : TPoint(0, 0);
  PopupMenu->Popup(at.X, at.Y);
  MouseCancelled = true;
}

void TPseudoSection2d::ToggleLogScale() {
  const bool was = LogScale;
  // Logarithmic levels need positive values, so switching on is refused unless both minima are
  // above zero. Switching off works in any case, as the first operand is then false.
  LogScale = !LogScale && LevelMin > 0.0 && ExtMin > 0.0;
  // A refused switch leaves the flag as it was, and nothing is rebuilt.
  if (LogScale != was) {
    BuildLevels();
    UpdatePicture(this);
  }
}

void TPseudoSection2d::PopupClick(TObject* Sender) {
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  if (item == nullptr) return;
  // The settings commands act here (the menu's owner serves a scale its twin shares);
  // the preview and the exports act on the section the menu was opened for.
  TPseudoSection2d* chart = PopupChart ? PopupChart : this;
  switch (item->GetMenuIndex()) {
    case 0:
      ToggleLogScale();
      break;
    case 1:
      // A grid turned on while it has no points is filled at the next Triangulate.
      GridSeries->SetActive(!GridSeries->GetActive());
      break;
    case 2:
      ColorBarVisible = !ColorBarVisible;
      Invalidate();
      break;
    case 3:
      if (PseudoSection2d::SetupDialogHook) PseudoSection2d::SetupDialogHook(*this);
      break;
    case 4:
      PlotPrevi::ShowChartPreview(this, chart);
      break;
    case 5: {
      TSaveDialog dialog(this);
      dialog.Filter = "Meta files [*.emf]|*.emf";
      dialog.Options.Include(TOpenOption::ofOverwritePrompt);
      // The picture is a metafile whatever extension was typed: ".emf" takes its place.
      dialog.ReplaceTypedExt = true;
      // A failed export returns early, so OnPopupDone is not called. Cancelling the dialog leaves
      // the switch normally and does call it.
      if (dialog.Execute() && !chart->SavePicture(dialog.FileName)) return;
      break;
    }
    case 6: {
      TSaveDialog dialog(this);
      dialog.Filter = "XYZ files [*.dat]|*.dat";
      // An XYZ export named like the field data file must not replace it unasked.
      dialog.Options.Include(TOpenOption::ofOverwritePrompt);
      // The node table is written as ".dat" in place of a typed extension.
      dialog.ReplaceTypedExt = true;
      if (dialog.Execute() && !chart->SaveXYZ(dialog.FileName)) return;
      break;
    }
    case 7:
      // Without a stored default line the command changes nothing, though OnPopupDone is still
      // called.
      if (!DefaultSettings.empty()) SettingsFromStr(DefaultSettings);
      break;
    default:
      return;
  }
  // Reports the view that owns the menu, even when the command acted on the other section.
  if (OnPopupDone) OnPopupDone(this);
}

// The user is told of a failure here, so a caller needs the result only to decide whether to go
// on.
bool TPseudoSection2d::SaveXYZ(const std::string& fileName) {
  const std::string text = Contouring::XyzText(Mesh);
  std::string error;
  if (!FileStore::WriteFileAtomic(fileName, text, error)) {
    Dialogs::ShowMessage("Cannot write the file \"" + fileName + "\": " + error + ".");
    return false;
  }
  return true;
}

bool TPseudoSection2d::SavePicture(const std::string& fileName) {
  std::string problem;
  // Exports the chart as a whole at its present size in the window, not the larger contour picture
  // by itself.
  if (TrySaveMetafile(true, fileName, TRect(0, 0, GetWidth(), GetHeight()), problem)) return true;
  Dialogs::ShowMessage(problem);
  return false;
}
