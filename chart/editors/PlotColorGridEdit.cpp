// The colour grid series format page.
#include "chart/editors/PlotColorGridEdit.h"

#include <filesystem>
#include <memory>
#include <system_error>

#include "chart/editors/EditorRows.h"
#include "chart/editors/PlotGriEd.h"
#include "chart/extras/PlotSurfaGrid.h"
#include "chart/series/PlotBrushDlg.h"
#include "platform/rtl/SysUtils.h"

using EditorRows::Make;
using EditorRows::Place;
using PlotPenDlg::PlaceControl;

// Builds the format page of a colour grid series and turns a picture file into the series' grid.
// The constructor ties the check boxes and spacing controls to series properties through rows that
// name the property, while the load button has a handler of its own. A click goes from
// Button2Click, which asks for a file, to LoadGridPicture, which tests the picture before it hands
// the graphic to the series. A refused picture comes back as an exception, which the click handler
// shows.
KV_CLASS_IMPL(TColorGridEditor, TSeriesFormBase) {}

TColorGridEditor::TColorGridEditor(TComponent* Owner) : TSeriesFormBase(Owner) {
  SetName("ColorGridEditor");
  CBCentered = Place<TCheckBox>(this, AddRow(Make(TEditorRowKind::erCheck, "&Centered", "CenteredPoints")), this,
                                "CBCentered", 8, 8, 100, 17);
  CBSmooth = Place<TCheckBox>(this, AddRow(Make(TEditorRowKind::erCheck, "Sm&ooth", "SmoothBitmap")), this,
                              "CBSmooth", 8, 32, 100, 17);
  GroupBox1 = PlaceControl<TGroupBox>(this, "GroupBox1", 8, 56, 112, 76);
  GroupBox1->SetCaption("Grid Every:");
  EditorRows::PlaceUpDown(this, AddRow(Make(TEditorRowKind::erUpDown, "&X:", "XGridEvery", 1, 100)), GroupBox1,
                          "Edit2", "UDX", "Label1", 8, 32, 18, 50, Edit2, UDX, Label1);
  EditorRows::PlaceUpDown(this, AddRow(Make(TEditorRowKind::erUpDown, "&Z:", "ZGridEvery", 1, 100)), GroupBox1,
                          "Edit1", "UDZ", "Label2", 8, 32, 46, 50, Edit1, UDZ, Label2);
  BGrid = PlaceControl<TButtonPen>(this, "BGrid", 132, 8, 95, 25);
  BGrid->SetCaption("&Grid...");
  ButtonPen1 = PlaceControl<TButtonPen>(this, "ButtonPen1", 132, 38, 95, 25);
  ButtonPen1->SetCaption("&Frame...");
  // Bound to no pen of the series: nothing for them to edit.
  BGrid->SetEnabled(false);
  ButtonPen1->SetEnabled(false);
  Button2 = PlaceControl<TButton>(this, "Button2", 132, 68, 95, 25);
  Button2->SetCaption("&Load...");
  SetClientWidth(236);
  SetClientHeight(140);
  Button2->OnClick = [this](TObject* S) { Button2Click(S); };
}

TColorGridSeries* TColorGridEditor::Grid() const { return SeriesAs<TColorGridSeries>(); }

void TColorGridEditor::FillForm() {
  TColorGridSeries* S = Grid();
  // The caption is also the key by which Button2Click finds the embedded form again, so the two
  // strings must stay equal.
  EmbedOnce("Grid 3D", [this, S] { return PlotGriEd::InsertGrid3DEditor(this, S); });
}

void TColorGridEditor::Button2Click(TObject*) {
  TColorGridSeries* S = Grid();
  if (!S) return;
  const std::string File = PlotBrushDlg::AskPictureFile(this);
  // An empty name ends the click before anything is loaded.
  if (File.empty()) return;
  try {
    PlotColorGridEdit::LoadGridPicture(*S, File);
  } catch (const std::exception& E) {
    // The grid keeps its values when the picture cannot be taken.
    Application->ShowException(E);
    return;
  }
  // The cast gives null when no palette form is embedded. The remove button is only switched on
  // here, once the series has colours of its own.
  auto* Palette = dynamic_cast<TGrid3DSeriesEditor*>(EmbeddedForm("Grid 3D"));
  if (Palette && PlotEngine::SeriesHasOwnColors(*S)) Palette->BRemove->SetEnabled(true);
}

namespace PlotColorGridEdit {

void LoadGridPicture(TColorGridSeries& Series, const std::string& FileName) {
  auto Picture = std::make_unique<TPicture>();
  Picture->LoadFromFile(FileName);
  const TGraphic* Graphic = Picture->GetGraphic();
  // Tests the pointer first, because the size checks below dereference it.
  if (!Graphic || Picture->Empty()) throw EInvalidGraphic("No picture in " + FileName);
  // The grid index holds a row and a column more than the picture.
  const double Entries = (double(Graphic->GetWidth()) + 1) * (double(Graphic->GetHeight()) + 1);
  // Counted in double, so that large sides cannot overflow an integer product. A picture of 999 x
  // 499 pixels needs 1000 x 500 = 500000 entries.
  if (Entries > TCustom3DGridSeries::MaxGridEntries)
    throw EInvalidGraphic(SysUtils::Format("The picture %s of %d x %d pixels is too large for a grid",
                                           {FileName, Graphic->GetWidth(), Graphic->GetHeight()}));
  // A small file that declares a huge picture (a metafile's frame, say) gives
  // no more cells than its bytes can describe.
  std::error_code Error;
  // With an error code the call reports failure through Error instead of throwing. Its result is
  // then no size at all, which is why the test below looks at Error first and the message prints 0
  // bytes.
  const uintmax_t Bytes = std::filesystem::file_size(FileName, Error);
  const double Cells = double(Graphic->GetWidth()) * double(Graphic->GetHeight());
  if (Error || Cells > double(TColorGridSeries::MaxPictureCells(static_cast<int64_t>(Bytes))))
    throw EInvalidGraphic(SysUtils::Format("The picture %s of %d x %d pixels is more than its %d bytes can hold",
                                           {FileName, Graphic->GetWidth(), Graphic->GetHeight(),
                                            static_cast<int64_t>(Error ? 0 : Bytes)}));
  // The first step that touches the series, so every throw above leaves its grid unchanged.
  Series.LoadFromGraphic(*Graphic);
}

}  // namespace PlotColorGridEdit
