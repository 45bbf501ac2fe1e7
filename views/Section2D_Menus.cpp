// The five pop-up menus of the cell-grid section and their commands.
#include <algorithm>
#include <cmath>

#include "chart/series/PlotPrevi.h"
#include "chart/series/Series.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include "views/Section2D.h"

using Supermath2d::FloatToStrDec;
using Supermath2d::NoValue;

namespace Section2D {
// The position in this list is the command number that CellMenuClick switches on, and separators
// count too. Entries 4 and 5 are the submenu heads that BuildMenus fills and HandleMouseDown
// ticks, so moving an entry means changing those places as well.
const std::vector<std::string> CellMenuCaptions = {"Display cell setup", "Cell to cursor value", "Edit mode", "-",
                                                   "Selection",          "Mesh options",         "-",
                                                   "Clear model"};
const std::vector<std::string> SelectionMenuCaptions = {"Free-form selection", "Rectangular selection",
                                                        "Elleptical selection", "MagicWand", "-",
                                                        "Remove selection"};
const std::vector<std::string> MeshMenuCaptions = {"Add column/row", "Remove column/row", "Resize column/row"};
// The doubled ampersand shows as one; a single one would mark an accelerator key.
const std::vector<std::string> ChartMenuCaptions = {"Display model mesh", "Display objects border", "Setup",
                                                    "Display color bar",  "Zoom&&Scroll",           "Print preview"};
const std::vector<std::string> ColorBarMenuCaptions = {"Set minimum", "Set maximum", "Set incremental factor",
                                                       "Automatic",   "-",           "Log scale",
                                                       "-",           "Set half-space value", "Set cursor value"};
const std::vector<std::string> DepthMenuCaptions = {"Set maximum", "-", "Redivide", "-", "Thick mesh", "Thin mesh"};
const std::vector<std::string> DistanceMenuCaptions = {"Redivide", "-", "Thick mesh", "Thin mesh"};
}  // namespace Section2D

namespace {
// Formats both the defaults and the limits in the prompts. Defaults are later compared as text, so
// a default must be passed exactly as it is shown.
std::string Text(double v) { return FloatToStrDec(0, 1, v); }
// Gives -1 for a sender that is not a menu item, which no command uses, so the handlers then do
// nothing for it or fall to their default case.
int MenuIndex(TObject* Sender) {
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  return item ? item->GetMenuIndex() : -1;
}
// Reads the tick as it was set before the menu opened; ChartMenuClick inverts it to get the new
// state.
bool Ticked(TObject* Sender) {
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  return item && item->GetChecked();
}
}  // namespace

// Appends one item per caption and binds Handler to this object. Separators get no handler but
// still take up an index.
void TTModelSection2d::AddMenuItems(TMenuItem* Parent, const std::vector<std::string>& Captions,
                                    void (TTModelSection2d::*Handler)(TObject*)) {
  for (const std::string& caption : Captions) {
    auto* item = new TMenuItem(Parent);
    item->SetCaption(caption);
    if (caption != "-") item->OnClick = [this, Handler](TObject* Sender) { (this->*Handler)(Sender); };
    Parent->Add(item);
  }
}

TPopupMenu* TTModelSection2d::MakeMenu(const std::vector<std::string>& Captions, const std::string& Name,
                                       void (TTModelSection2d::*Handler)(TObject*)) {
  auto* menu = new TPopupMenu(this);
  menu->SetName(Name);
  AddMenuItems(menu->Items(), Captions, Handler);
  return menu;
}

// Indexes restart at 0 inside a submenu, so the selection and mesh commands need handlers of their
// own; sharing CellMenuClick would mix up their numbers with those of the main menu.
void TTModelSection2d::BuildMenus() {
  CellMenu = MakeMenu(Section2D::CellMenuCaptions, "CellMenu", &TTModelSection2d::CellMenuClick);
  // The submenu heads open their submenus and run no command.
  CellMenu->Items()->GetItem(4)->OnClick = nullptr;
  CellMenu->Items()->GetItem(5)->OnClick = nullptr;
  AddMenuItems(CellMenu->Items()->GetItem(4), Section2D::SelectionMenuCaptions,
               &TTModelSection2d::SelectionMenuClick);
  AddMenuItems(CellMenu->Items()->GetItem(5), Section2D::MeshMenuCaptions, &TTModelSection2d::MeshMenuClick);
  ChartMenu = MakeMenu(Section2D::ChartMenuCaptions, "ChartMenu", &TTModelSection2d::ChartMenuClick);
  ColorBarMenu = MakeMenu(Section2D::ColorBarMenuCaptions, "ColorBarMenu", &TTModelSection2d::ColorBarMenuClick);
  DepthMenu = MakeMenu(Section2D::DepthMenuCaptions, "DepthMenu", &TTModelSection2d::DepthMenuClick);
  DistanceMenu = MakeMenu(Section2D::DistanceMenuCaptions, "DistanceMenu", &TTModelSection2d::DistanceMenuClick);
}

// Without an OnCursorPos callback the menu opens at the screen origin.
void TTModelSection2d::PopupAtMouse(TPopupMenu& Menu) {
  const TPoint at = OnCursorPos ? OnCursorPos() : TPoint(0, 0);
  Menu.Popup(at.X, at.Y);
}

// Chooses the menu by the Region that ClassifyPoint last stored: 0 outside the plot, 2 left of it,
// 3 below it, 4 on the color bar. The plot itself, region 1, has no menu here. Ticks are set just
// before opening because the flags can change elsewhere.
void TTModelSection2d::HandleDblClick(TObject*) {
  MouseCancelled = true;
  if (!HasGrid()) return;
  switch (Region) {
    case 0:
      ChartMenu->Items()->GetItem(0)->SetChecked(ShowMesh);
      ChartMenu->Items()->GetItem(1)->SetChecked(ShowBorders);
      ChartMenu->Items()->GetItem(3)->SetChecked(ShowColorBar);
      ChartMenu->Items()->GetItem(4)->SetChecked(GetAllowZoom());
      PopupAtMouse(*ChartMenu);
      break;
    case 2: PopupAtMouse(*DepthMenu); break;
    case 3: PopupAtMouse(*DistanceMenu); break;
    case 4:
      ColorBarMenu->Items()->GetItem(5)->SetChecked(ScaleKind != 0);
      PopupAtMouse(*ColorBarMenu);
      break;
    default: break;
  }
  // The first press of the double click may have started a drag, which must not go on after the
  // menu closes.
  Dragging = false;
  MouseCancelled = true;
}

void TTModelSection2d::CellMenuClick(TObject* Sender) {
  if (ViewOnly) return;
  switch (MenuIndex(Sender)) {
    case 0:
      RedrawCells(nullptr);
      PushSnapshot();
      break;
    case 1:
      // The pointer is redrawn only when the picked value differs from the current one.
      if (HighlightValue != CursorValue) {
        CursorValue = HighlightValue;
        DrawCursorPointer(CursorValue);
      }
      break;
    case 2: EditMode = 1; break;
    case 7:
      // Resets layer 0 to the half-space value and also drops the fixed flag, the selection and
      // the bounds of the cells. Fixed cells are therefore not spared.
      for (int32_t i = 0; i <= LastColumn; ++i)
        for (int32_t j = 0; j <= LastRow; ++j)
          if (CellInGrid(i, j)) {
            Layers[0][i][j] = HalfSpaceValue;
            FixedCells[i][j] = 0;
            Selected[i][j] = 0;
            CellBounds[i][j] = complexM{};
          }
      RedrawAll();
      PushSnapshot();
      break;
    default: break;
  }
  Dragging = false;
}

// The edit modes do not follow the menu order: entries 0, 1, 2, 3 give modes 2, 5, 4, 3.
// HandleMouseDown uses the same pairs to tick the entries, so both must change together.
void TTModelSection2d::SelectionMenuClick(TObject* Sender) {
  switch (MenuIndex(Sender)) {
    case 0: EditMode = 2; break;
    case 1: EditMode = 5; break;
    case 2: EditMode = 4; break;
    case 3: EditMode = 3; break;
    case 5: ClearSelection(); break;
    default: break;
  }
  Dragging = false;
}

void TTModelSection2d::MeshMenuClick(TObject* Sender) {
  const int index = MenuIndex(Sender);
  // Entries 0, 1, 2 map to modes 7, 8, 9 for adding, removing and resizing. The range check keeps
  // an index of -1 from becoming mode 6.
  if (index >= 0 && index <= 2) EditMode = static_cast<uint8_t>(7 + index);
  Dragging = false;
}

void TTModelSection2d::ChartMenuClick(TObject* Sender) {
  switch (MenuIndex(Sender)) {
    case 0: ShowMesh = !Ticked(Sender); break;
    case 1: ShowBorders = !Ticked(Sender); break;
    case 3:
      ShowColorBar = !Ticked(Sender);
      RedrawAll();
      break;
    // Zooming and panning are switched together. While zooming is allowed, the mouse handlers
    // return before any editing, so this entry also turns editing on and off.
    case 4: {
      const bool zoom = !Ticked(Sender);
      SetAllowZoom(zoom);
      AllowPanning = zoom ? TPanningMode::pmBoth : TPanningMode::pmNone;
      break;
    }
    case 5: PlotPrevi::ShowChartPreview(this, this); break;
    default: break;
  }
  RedrawCells(nullptr);
}

// Asks until the text parses and passes Test, and writes Value only then. InputBox returns the
// default on cancel, so a text equal to Default means no change, even when it was typed in. With
// LimitFirst the number is brought into the cell value range before the test, so an oversized
// entry is cut down instead of asked for again.
bool TTModelSection2d::AskValue(const std::string& Caption, const std::string& Prompt, const std::string& Default,
                                const std::function<bool(double)>& Test, double& Value, bool LimitFirst) {
  for (;;) {
    const std::string text = Dialogs::InputBox(Caption, Prompt, Default);
    if (text == Default) return false;
    double v = 0.0;
    if (!SysUtils::TryTextToFloat(text, v, SysUtils::TNumberText::ntField)) continue;
    if (LimitFirst) v = std::clamp(v, Section2D::MinCellValue, Section2D::MaxCellValue);
    if (Test(v)) {
      Value = v;
      return true;
    }
  }
}

// Kind 0 centres the scale on the half-space value by ratio: a value of 100 and Factor 10 give 10
// to 1000, within the cell value limits. Kind 1 takes Lower and Upper, but ignores an empty or
// reversed range and, while ScaleKind is 1, a Lower of zero or less. Other kinds change nothing.
void TTModelSection2d::SetScaleRange(int32_t Kind, double Lower, double Upper, double Factor) {
  const auto limit = [](double v) { return std::clamp(v, Section2D::MinCellValue, Section2D::MaxCellValue); };
  if (Kind == 0) {
    ScaleMin = limit(HalfSpaceValue / Factor);
    ScaleMax = limit(HalfSpaceValue * Factor);
  } else if (Kind == 1 && Lower < Upper && (ScaleKind != 1 || Lower > 0)) {
    ScaleMin = limit(Lower);
    ScaleMax = limit(Upper);
  }
}

void TTModelSection2d::ColorBarMenuClick(TObject* Sender) {
  double v = 0;
  // Shared ending of the commands that change the scale: the redraw comes first, so
  // OnAfterChangeCB handlers run after it.
  const auto applied = [this] {
    RedrawAll();
    Fire(OnAfterChangeCB);
  };
  switch (MenuIndex(Sender)) {
    case 0:
      if (AskValue("Set minimal value", "Enter value <" + Text(ScaleMax), Text(ScaleMin),
                   [this](double x) { return x < ScaleMax; }, v, false)) {
        ScaleMin = v;
        applied();
      }
      break;
    case 1:
      if (AskValue("Set maximal value", "Enter value >" + Text(ScaleMin), Text(ScaleMax),
                   [this](double x) { return x > ScaleMin; }, v, true)) {
        ScaleMax = v;
        applied();
      }
      break;
    case 2:
      // The default of 1 lies outside the accepted range, so it serves purely as the answer for no
      // change. A factor of 1 would also give a scale of no width.
      if (AskValue("Set value, 1..1000", "Enter incremental factor", "1",
                   [](double x) { return 1 < x && x < 1000; }, v, false)) {
        SetScaleRange(0, 0, 0, v);
        applied();
      }
      break;
    case 3: {
      if (Layers.empty() || LastColumn < 0 || LastRow < 0) break;
      double smallest = NoValue, largest = -NoValue;
      for (int32_t i = 0; i <= LastColumn; ++i)
        for (int32_t j = 0; j <= LastRow; ++j) {
          smallest = std::min(smallest, Layers[0][i][j]);
          largest = std::max(largest, Layers[0][i][j]);
        }
      // A model with one positive value throughout would give a scale of no width, so it is opened
      // by a factor of ten each way: 50 gives 5 to 500.
      if (smallest == largest) {
        smallest /= 10;
        largest *= 10;
      }
      ScaleMin = smallest;
      ScaleMax = largest;
      UpdateSignedLogThreshold();
      applied();
      break;
    }
    case 5:
      // Any nonzero kind goes back to 0. The threshold is refreshed just when the scale is
      // switched on.
      if (ScaleKind != 0) {
        ScaleKind = 0;
      } else {
        ScaleKind = 1;
        UpdateSignedLogThreshold();
      }
      applied();
      break;
    case 7:
      // This command and the next set model or editing values and are refused in view-only mode;
      // the scale commands above stay available there.
      if (ViewOnly) break;
      if (AskValue("Set half-space value",
                   "Enter value " + Text(Section2D::MinCellValue) + ".." + Text(Section2D::MaxCellValue),
                   Text(HalfSpaceValue),
                   [](double x) { return Section2D::MinCellValue <= x && x < Section2D::MaxCellValue; }, v, false)) {
        SetHalfSpaceValue(v);
        // The snapshot is taken between redraw and event because this command changes the model,
        // which is why the shared ending is not used.
        RedrawAll();
        PushSnapshot();
        Fire(OnAfterChangeCB);
      }
      break;
    case 8:
      if (ViewOnly) break;
      if (AskValue("Set cursor value", "Enter value " + Text(ScaleMin) + ".." + Text(ScaleMax), Text(CursorValue),
                   [this](double x) { return ScaleMin <= x && x < ScaleMax; }, v, false)) {
        CursorValue = v;
        // The cursor value does not affect the cell colors, so redrawing the color bar is enough.
        DrawColorBar(ChartRect.Right + ColorBarGap, ChartRect.Top, ColorBarWidth,
                     std::abs(ChartRect.Top - ChartRect.Bottom), Canvas());
        Fire(OnAfterChangeCB);
      }
      break;
    default: break;
  }
}

void TTModelSection2d::DepthMenuClick(TObject* Sender) {
  if (ViewOnly || RowBorders.size() < 2) return;
  switch (MenuIndex(Sender)) {
    case 0: {
      const double secondLast = RowBorders[RowBorders.size() - 2];
      const std::string current = Text(RowBorders.back());
      // Starts from the exact border value, so leaving the dialog unchanged does not round the
      // depth to the displayed text.
      double v = RowBorders.back();
      for (;;) {
        const std::string text = Dialogs::InputBox("Set max depth", "Enter value >" + Text(secondLast), current);
        // Confirming or cancelling the shown depth keeps the depth as it is.
        if (text == current) break;
        double x = 0.0;
        if (SysUtils::TryTextToFloat(text, x, SysUtils::TNumberText::ntField) && x >= secondLast) {
          v = x;
          break;
        }
      }
      RowBorders.back() = v;
      // RowBorders exclude the surface shift, so the most lowered column reaches deeper than v. A
      // v of 80 with a largest offset of 20 gives MaxZ 100, the same relation SetRowBorders uses
      // when it redivides.
      MaxZ = v + MaxSurfaceOffset;
      DepthZ = MaxZ - MinZ;
      // The series holds two opposite corners of the model, so it has to be refilled when MaxZ
      // changes.
      ExtentSeries->Clear();
      ExtentSeries->AppendPoint(MinX, MinZ);
      ExtentSeries->AppendPoint(MaxX, MaxZ);
      Invalidate();
      const arofdoubleM borders = RowBorders;
      SetRowBorders(static_cast<int32_t>(borders.size()), &borders);
      UpdateSurfaceOffsets();
      RedrawAll();
      PushSnapshot();
      break;
    }
    case 2:
      // A null source makes SetRowBorders space the rows evenly. The layers are not resampled:
      // values stay with their row index and move in depth with the borders.
      SetRowBorders(static_cast<int32_t>(RowBorders.size()), nullptr);
      RedrawAll();
      PushSnapshot();
      break;
    case 4:
      // ThickRows and ThinRows redraw by themselves, leaving the snapshot to be taken here.
      ThickRows();
      PushSnapshot();
      break;
    case 5:
      ThinRows();
      PushSnapshot();
      break;
    default: break;
  }
  Dragging = false;
}

void TTModelSection2d::DistanceMenuClick(TObject* Sender) {
  if (ViewOnly || ColumnBorders.size() < 2) return;
  switch (MenuIndex(Sender)) {
    case 0:
      // Redividing leaves fixed borders in place. The other borders move, so the surface offsets
      // must be renewed before the redraw.
      SetColumnBorders(static_cast<int32_t>(ColumnBorders.size()), nullptr);
      UpdateSurfaceOffsets();
      RedrawAll();
      PushSnapshot();
      break;
    case 2:
      ThickColumns();
      PushSnapshot();
      break;
    case 3:
      ThinColumns();
      PushSnapshot();
      break;
    default: break;
  }
  Dragging = false;
}
