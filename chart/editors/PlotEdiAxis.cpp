// The axis editor and its stand-alone dialog.
#include "chart/editors/PlotEdiAxis.h"

#include <algorithm>
#include <cmath>

#include "chart/editors/EditorRows.h"
#include "chart/editors/PlotAxMaxMin.h"
#include "chart/engine/Chart.h"
#include "chart/engine/PlotEngine_AxisPanel.h"
#include "chart/engine/PlotProcs.h"
#include "chart/series/PlotAxisIncr.h"
#include "chart/series/PlotEdiFont.h"
#include "chart/series/PlotFormatting.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/FreeGuard.h"
#include "platform/ui/Dialogs.h"

using EditorRows::Make;
using EditorRows::Place;
using EditorRows::PlaceUpDown;
using PlotPenDlg::PlaceControl;
using Kind = TEditorRowKind;

// Lets the user edit one chart axis at a time, held in FAxis, on tabbed pages beside a list of the
// chart's axes. Some controls are kit rows bound to a property path, which LoadControls fills; the
// others are hand-made, with a refresh method to fill them and a handler to write them back.
// Picking, adding or deleting an axis ends in PageAxisChange, which reloads the controls.
// FChanging marks such a reload, so that handlers do not write half-loaded values to the axis.
// FRefreshing silences handlers that do not test FChanging, and FSettingBase covers text that code
// puts in the log base field.
KV_CLASS_IMPL(TFormPlotAxis, TEditorPage) {}

namespace {

// The order is a contract: it must match the Standard arrays in SelectAxisInList, LBAxesClick and
// BDeleteClick, because a list index is turned into an axis through them.
const char* const StandardAxisTexts[] = {"Left Axis", "Right Axis", "Top Axis", "Bottom Axis", "Depth Right",
                                         "Depth Top"};
// List indexes from 0 to 5 are the built-in axes and custom ones start at 6. The tests against 5
// in PageAxisChange, RefreshOtherTabs and BDeleteClick state the same limit and must change with
// it.
constexpr int32_t StandardAxes = 6;

using EditorRows::AddTab;

TCheckBox* Check(TForm* Form, TWinControl* Parent, const char* Name, const char* Caption, int L, int T, int W = 110) {
  auto* C = PlaceControl<TCheckBox>(Form, Parent, Name, L, T, W, 17);
  C->SetCaption(Caption);
  return C;
}

TButton* Button(TForm* Form, TWinControl* Parent, const char* Name, const char* Caption, int L, int T, int W = 75) {
  auto* B = PlaceControl<TButton>(Form, Parent, Name, L, T, W, 25);
  B->SetCaption(Caption);
  return B;
}

// A hand-made spin edit: the edit, its up-down and its label.
void SpinEdit(TForm* Form, TWinControl* Parent, const char* Caption, const char* EditName, const char* UpDownName,
              int LabelLeft, int L, int T, int Min, int Max, TLabel*& Label, TEdit*& Edit, TUpDown*& UpDown) {
  // No kit row stands behind these controls, so LoadControls does not fill them; the form sets and
  // reads them itself. The label takes the room left of the edit less a gap of 4, but at least 10:
  // with LabelLeft 8 and L 60 it is 48 wide.
  Label = PlaceControl<TLabel>(Form, Parent, "", LabelLeft, T + 4, std::max(10, L - LabelLeft - 4), 13);
  Label->SetCaption(Caption);
  Edit = PlaceControl<TEdit>(Form, Parent, EditName, L, T, 50, 21);
  UpDown = PlaceControl<TUpDown>(Form, Parent, UpDownName, L + 50, T, 15, 21);
  UpDown->SetMin(Min);
  UpDown->SetMax(Max);
  // The association ties the edit's text to the up-down's position, which is why handlers can hang
  // on the edit's OnChange and still read the number from the up-down.
  UpDown->SetAssociate(Edit);
  Label->FocusControl = Edit;
}

// Scope guard for a flag.
struct TFlagOn {
  bool& Flag;
  bool Was;
  // The former value is kept and put back, rather than simply cleared, so a guard nested inside
  // another one does not switch the outer one off. The destructor also restores it when an
  // exception leaves the scope.
  explicit TFlagOn(bool& F) : Flag(F), Was(F) { Flag = true; }
  ~TFlagOn() { Flag = Was; }
};

}  // namespace

namespace PlotEdiAxis {

// Custom axes are numbered from 0 after the built-in ones: index 3 gives "Bottom Axis", 6 gives
// "Custom 0" and 8 gives "Custom 2".
std::string AxisListText(int32_t Index) {
  if (Index >= 0 && Index < StandardAxes) return StandardAxisTexts[Index];
  return "Custom " + std::to_string(Index - StandardAxes);
}

// Edits a single axis in a modal dialog. It returns without showing anything when either pointer
// is null, when the axis belongs to another chart, or when the chart is not a TCustomAxisPanel.
void ShowAxisEditor(TSeriesChart* Chart, TChartAxis* Axis) {
  if (!Chart || !Axis || Axis->ParentChart() != static_cast<TAxisChart*>(Chart)) return;
  auto* Panel = dynamic_cast<TCustomAxisPanel*>(Chart);
  if (!Panel) return;
  // The guard owns the form, so it is released on each way out of this function, after ShowModal
  // has returned.
  TOwned<TFormPlotAxis> Owned(Create<TFormPlotAxis>(Chart->ChartComponent(), Axis));
  TFormPlotAxis* Form = Owned.get();
  Form->Position = TPosition::poDesktopCenter;
  Form->SetWidth(400);
  Form->SetHeight(300);
  // Showing the form runs FormShow, which loads the controls from the axis, before the tab,
  // caption and control visibility are adjusted below for stand-alone use.
  Form->Show();
  Form->Hide();
  Form->TabLabFormat->SetTabVisible(!Axis->LogLabelFormat);
  // Depth and custom axes match none of the four comparisons and get an empty caption.
  const char* Caption = Axis == Panel->LeftAxis()     ? "Left axis edit"
                        : Axis == Panel->RightAxis()  ? "Right axis edit"
                        : Axis == Panel->TopAxis()    ? "Top axis edit"
                        : Axis == Panel->BottomAxis() ? "Bottom axis edit"
                                                      : "";
  Form->SetCaption(Caption);
  // Panel1 holds the axes list with its add and delete buttons. Hiding it keeps the dialog on the
  // axis it was opened for, which the close check below relies on, since it captures that pointer
  // rather than reading FAxis.
  PlotPenDlg::SetControlsVisible(false, {Form->CBLabelStyle, Form->Label3, Form->Panel1, Form->Label6, Form->Edit2,
                                         Form->UDGridZ, Form->LabelZ, Form->Edit1, Form->UDZ});
  Form->SetBorderStyle(TFormBorderStyle::bsSizeable);
  // The editor applies every change at once; what the settings could not keep (and the
  // next start would refuse) is refused when the editor closes, with the reason: the
  // axis as it would be stored goes through the start's own check.
  Form->OnCloseQuery = [Axis](TObject*, bool& CanClose) {
    // An empty text means the axis can be stored. Anything else is shown as the message, and the
    // dialog stays open with the changes still applied to the axis.
    const std::string problem = PlotEngine::StoredAxisTextProblem(PlotEngine::AxisToText(*Axis));
    if (problem.empty()) return;
    CanClose = false;
    Dialogs::MessageDlg(problem + ".", TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
  };
  Form->ShowModal();
}

}  // namespace PlotEdiAxis

// ============================================================================
// Construction
// ============================================================================

TFormPlotAxis::TFormPlotAxis(TComponent* Owner, TChartAxis* Axis) : TEditorPage(Owner), FAxis(Axis) {
  // Called directly because SetChanging(true) returns early when the flag is already set. The
  // matching EndLoading comes from the SetChanging(false) that ends the first PageAxisChange.
  BeginLoading();  // the changing flag starts set
  SetName("FormPlotAxis");
  SetCaption("");
  SetBorderStyle(TFormBorderStyle::bsSizeable);
  SetClientWidth(464);
  SetClientHeight(284);

  Panel1 = PlaceControl<TPanel>(this, "Panel1", 0, 0, 112, 284);
  Panel1->SetAlign(TAlign::alLeft);
  Panel1->SetCaption("");
  Panel1->BevelOuter = TPanelBevel::bvNone;
  Label1 = PlaceControl<TLabel>(this, Panel1, "Label1", 6, 6, 60, 13);
  Label1->SetCaption("A&xes:");
  CBShow = Check(this, Panel1, "CBShow", "Visible", 6, 22, 100);
  CBAxisBeh = Check(this, Panel1, "CBAxisBeh", "&Behind", 6, 40, 100);
  LBAxes = PlaceControl<TListBox>(this, Panel1, "LBAxes", 6, 60, 100, 184);
  Label1->FocusControl = LBAxes;
  BAdd = Button(this, Panel1, "BAdd", "+", 6, 252, 30);
  BDelete = Button(this, Panel1, "BDelete", "-", 40, 252, 30);
  // Stays disabled until PageAxisChange finds a custom axis selected.
  BDelete->SetEnabled(false);

  PageAxis = PlaceControl<TPageControl>(this, "PageAxis", 112, 0, 352, 284);
  PageAxis->SetAlign(TAlign::alClient);
  TabScales = AddTab(this, PageAxis, "TabScales", "Scales");
  TabTitle = AddTab(this, PageAxis, "TabTitle", "Title");
  TabLabels = AddTab(this, PageAxis, "TabLabels", "Labels");
  TabTicks = AddTab(this, PageAxis, "TabTicks", "Ticks");
  TabMinorTicks = AddTab(this, PageAxis, "TabMinorTicks", "Minor");
  TabPositions = AddTab(this, PageAxis, "TabPositions", "Position");
  // The tab sheets must exist before these calls, since each builder uses them as parents. The
  // builders also create the nested pages that the font editors and the SetActivePage calls below
  // need.
  BuildScales();
  BuildTitle();
  BuildLabels();
  BuildTicks();
  BuildPositions();
  SetClientWidth(464);
  SetClientHeight(284);

  // The embedded font editors of the title and labels.
  // Two font editors on one form: each gets a name of its own.
  FLabelsFont = PlotEdiFont::EmbedFontEditor(TabLabelsFont);
  FLabelsFont->SetName("LabelsFontEditor");
  FTitleFont = PlotEdiFont::EmbedFontEditor(TabTitleFont);
  FTitleFont->SetName("TitleFontEditor");
  PageAxis->SetActivePage(TabScales);
  PageLabels->SetActivePage(TabLabStyle);
  PageTitle->SetActivePage(TabTitleStyle);
  // Tag carries the address of the edited axis as an integer. PageAxisChange and BDeleteClick
  // renew it whenever FAxis moves, so it has to be kept in step with that field.
  Tag = reinterpret_cast<intptr_t>(FAxis);

  OnShow = [this](TObject* S) { FormShow(S); };
  // The two page events work as a pair: OnChanging raises the changing flag before the switch, and
  // OnChange reloads the controls and lowers it again.
  PageAxis->OnChanging = [this](TObject* S, bool& Allow) { PageAxisChanging(S, Allow); };
  PageAxis->OnChange = [this](TObject* S) { PageAxisChange(S); };
  LBAxes->OnClick = [this](TObject* S) { LBAxesClick(S); };
  BAdd->OnClick = [this](TObject* S) { BAddClick(S); };
  BDelete->OnClick = [this](TObject* S) { BDeleteClick(S); };
  // These two boxes act on the whole chart, not on FAxis. They do nothing while loading or when
  // the axis has no suitable parent chart.
  CBShow->OnClick = [this](TObject*) {
    if (!FChanging && Chart()) Chart()->SetAxisVisible(CBShow->GetChecked());
  };
  CBAxisBeh->OnClick = [this](TObject*) {
    if (!FChanging && Chart()) Chart()->SetAxisBehind(CBAxisBeh->GetChecked());
  };
  // A kit row that changed repaints the scales where they show what it wrote.
  OnRowChanged = [this](TEditorPage&, int32_t) {
    // Rows on other pages need no refresh here, because returning to the Scales page runs
    // PageAxisChange, which reloads it.
    if (PageAxis->GetActivePage() == TabScales) RefreshScales();
  };
}

// This is a flag and not a counter. BeginLoading and EndLoading run only on a real change of
// value, which keeps them paired, but one SetChanging(false) ends the state however often it was
// set. Code that may run inside a longer load must remember the earlier value, as RefreshScales
// does.
void TFormPlotAxis::SetChanging(bool Value) {
  if (Value == FChanging) return;
  FChanging = Value;
  if (Value)
    BeginLoading();
  else
    EndLoading();
}

// Looked up from FAxis on each call instead of being cached, so it follows the edited axis. It is
// null without an axis or when the parent is not a TCustomAxisPanel; callers have to test for
// that.
TCustomAxisPanel* TFormPlotAxis::Chart() const {
  return FAxis ? dynamic_cast<TCustomAxisPanel*>(FAxis->ParentChart()) : nullptr;
}

// Mixes both kinds of control. The offsets, Inverted and Visible are kit rows that write through
// their property path, while the limits, logarithmic options and automatic boxes have handlers of
// their own, because changing one of them affects others.
void TFormPlotAxis::BuildScales() {
  TWinControl* P = TabScales;
  CBAutomatic = Check(this, P, "CBAutomatic", "Auto", 8, 6, 60);
  GBMinimum = PlaceControl<TGroupBox>(this, P, "GBMinimum", 8, 24, 160, 84);
  GBMinimum->SetCaption("Minimum");
  GBMaximum = PlaceControl<TGroupBox>(this, P, "GBMaximum", 176, 24, 160, 84);
  GBMaximum->SetCaption("Maximum");
  CBAutoMin = Check(this, GBMinimum, "CBAutoMin", "Aut&o", 8, 16, 60);
  CBAutoMax = Check(this, GBMaximum, "CBAutoMax", "A&uto", 8, 16, 60);
  LAxisMin = PlaceControl<TLabel>(this, GBMinimum, "LAxisMin", 8, 38, 68, 13);
  LAxisMax = PlaceControl<TLabel>(this, GBMaximum, "LAxisMax", 8, 38, 68, 13);
  BAxisMin = Button(this, GBMinimum, "BAxisMin", "Cha&nge...", 78, 12);
  BAxisMax = Button(this, GBMaximum, "BAxisMax", "C&hange...", 78, 12);
  // The row index that AddRow returns links the row to the controls placed for it. The up-down is
  // also kept in a member, since RefreshScales sets its position again after other changes.
  const int32_t MinOff = AddRow(Make(Kind::erUpDown, "Offset:", "MinimumOffset", -10000, 10000));
  PlaceUpDown(this, MinOff, GBMinimum, "EMinOff", "UDMinOff", "LMinOff", 8, 56, 60, 50, EMinOff, UDMinOff, LMinOff);
  const int32_t MaxOff = AddRow(Make(Kind::erUpDown, "Offset:", "MaximumOffset", -10000, 10000));
  PlaceUpDown(this, MaxOff, GBMaximum, "EMaxOff", "UDMaxOff", "LMaxOff", 8, 56, 60, 50, EMaxOff, UDMaxOff, LMaxOff);

  LIncrement = PlaceControl<TLabel>(this, P, "LIncrement", 8, 118, 60, 13);
  LIncrement->SetCaption("Increment:");
  LAxisIncre = PlaceControl<TLabel>(this, P, "LAxisIncre", 70, 118, 100, 13);
  BIncre = Button(this, P, "BIncre", "&Change...", 176, 112);

  CBLogarithmic = Check(this, P, "CBLogarithmic", "Logarithmic", 8, 144, 90);
  LBase = PlaceControl<TLabel>(this, P, "LBase", 104, 146, 28, 13);
  LBase->SetCaption("Base");
  ELogBase = PlaceControl<TEdit>(this, P, "ELogBase", 134, 142, 100, 21);
  // Set before OnChange is attached further down, so this starting text cannot reach LogBaseChange
  // and overwrite the axis's base.
  ELogBase->SetText("10");
  LBase->FocusControl = ELogBase;
  LogE = Check(this, P, "LogE", "e", 240, 144, 40);
  const int32_t Inverted = AddRow(Make(Kind::erCheck, "Inverted", "Inverted"));
  CBInverted = Place<TCheckBox>(this, Inverted, P, "CBInverted", 8, 166, 90, 17);
  const int32_t Visible = AddRow(Make(Kind::erCheck, "Visible", "Visible"));
  CBVisible = Place<TCheckBox>(this, Visible, P, "CBVisible", 104, 166, 90, 17);

  GroupBox1 = PlaceControl<TGroupBox>(this, P, "GroupBox1", 8, 186, 328, 62);
  GroupBox1->SetCaption("LinLog options");
  SpinEdit(this, GroupBox1, "Dec shift", "SpinEdit1", "UDDecShift", 8, 60, 18, 1, 15, LDecShift, SpinEdit1,
           UDDecShift);
  CheckBox1 = Check(this, GroupBox1, "CheckBox1", "Min dec", 134, 20, 66);
  Edit3 = PlaceControl<TEdit>(this, GroupBox1, "Edit3", 200, 18, 50, 21);
  CheckBox2 = Check(this, GroupBox1, "CheckBox2", "Rounded limits", 8, 40, 120);

  // The handlers are attached last, when the controls they read and enable all exist.
  CBAutomatic->OnClick = [this](TObject*) { AutomaticClick(); };
  CBAutoMin->OnClick = [this](TObject*) { AutoLimitClick(false); };
  CBAutoMax->OnClick = [this](TObject*) { AutoLimitClick(true); };
  BAxisMin->OnClick = [this](TObject*) { EditLimit(false); };
  BAxisMax->OnClick = [this](TObject*) { EditLimit(true); };
  BIncre->OnClick = [this](TObject* S) { BIncreClick(S); };
  CBLogarithmic->OnClick = [this](TObject*) { LogarithmicClick(); };
  ELogBase->OnChange = [this](TObject*) { LogBaseChange(); };
  LogE->OnClick = [this](TObject*) { LogEClick(); };
  SpinEdit1->OnChange = [this](TObject*) { DecShiftChange(); };
  CheckBox1->OnClick = [this](TObject*) { MinDecClick(); };
  Edit3->OnChange = [this](TObject*) { MinDecValueChange(); };
  CheckBox2->OnClick = [this](TObject*) { RoundedLimitsClick(); };
}

// Angle, size and visibility are kit rows. The title text is not: RefreshOtherTabs fills it and
// the handler below writes each change straight to the axis title.
void TFormPlotAxis::BuildTitle() {
  PageTitle = PlaceControl<TPageControl>(this, TabTitle, "PageTitle", 0, 0, 344, 256);
  PageTitle->SetAlign(TAlign::alClient);
  TabTitleStyle = AddTab(this, PageTitle, "TabTitleStyle", "Style");
  TabTitleFont = AddTab(this, PageTitle, "TabTitleFont", "Text");
  TWinControl* P = TabTitleStyle;
  LTitle = PlaceControl<TLabel>(this, P, "LTitle", 8, 12, 40, 13);
  LTitle->SetCaption("T&itle:");
  ETitle = PlaceControl<TEdit>(this, P, "ETitle", 60, 8, 200, 21);
  LTitle->FocusControl = ETitle;
  const int32_t Angle = AddRow(Make(Kind::erUpDown, "&Angle:", "Title.Angle", 0, 360, 90));
  PlaceUpDown(this, Angle, P, "SETitleAngle", "UDTitleAngle", "LTitleAngle", 8, 60, 38, 50, SETitleAngle,
              UDTitleAngle, LTitleAngle);
  const int32_t Size = AddRow(Make(Kind::erUpDown, "Si&ze:", "TitleSize", 0, 1000));
  PlaceUpDown(this, Size, P, "SETitleSize", "UDTitleSize", "LTitleSize", 8, 60, 66, 50, SETitleSize, UDTitleSize,
              LTitleSize);
  const int32_t Visible = AddRow(Make(Kind::erCheck, "&Visible", "Title.Visible"));
  CBTitleVisible = Place<TCheckBox>(this, Visible, P, "CBTitleVisible", 8, 96, 100, 17);
  ETitle->OnChange = [this](TObject*) {
    // Without the FChanging test, loading another axis would write text back to a title while the
    // controls are still being filled.
    if (!FChanging && FAxis) FAxis->Title()->SetCaption(ETitle->GetText());
  };
}

// The Style page consists of kit rows. On the Format page the format combo and the alignment box
// need handlers, because what they write depends on the kind of axis or maps a box to one of two
// constants.
void TFormPlotAxis::BuildLabels() {
  PageLabels = PlaceControl<TPageControl>(this, TabLabels, "PageLabels", 0, 0, 344, 256);
  PageLabels->SetAlign(TAlign::alClient);
  TabLabStyle = AddTab(this, PageLabels, "TabLabStyle", "Style");
  TabLabFormat = AddTab(this, PageLabels, "TabLabFormat", "Format");
  TabLabelsFont = AddTab(this, PageLabels, "TabLabelsFont", "Text");
  TWinControl* P = TabLabStyle;
  CBLabels = Place<TCheckBox>(this, AddRow(Make(Kind::erCheck, "V&isible", "Labels")), P, "CBLabels", 8, 8, 110, 17);
  CBMultiline = Place<TCheckBox>(this, AddRow(Make(Kind::erCheck, "Multi-lin&e", "LabelsMultiLine")), P,
                                 "CBMultiline", 8, 28, 110, 17);
  CBOnAxis = Place<TCheckBox>(this, AddRow(Make(Kind::erCheck, "Label On A&xis", "LabelsOnAxis")), P, "CBOnAxis", 8,
                              48, 110, 17);
  CBRoundFirst = Place<TCheckBox>(this, AddRow(Make(Kind::erCheck, "Ro&und First", "RoundFirstLabel")), P,
                                  "CBRoundFirst", 8, 68, 110, 17);
  CBAlternate = Place<TCheckBox>(this, AddRow(Make(Kind::erCheck, "&Alternate", "LabelsAlternate")), P,
                                 "CBAlternate", 8, 88, 110, 17);
  PlaceUpDown(this, AddRow(Make(Kind::erUpDown, "Si&ze:", "LabelsSize", -1, 1000)), P, "SELabelsSize",
              "UDLabelsSize", "LLabelsSize", 130, 240, 6, 50, SELabelsSize, UDLabelsSize, LLabelsSize);
  PlaceUpDown(this, AddRow(Make(Kind::erUpDown, "An&gle:", "LabelsAngle", 0, 360, 90)), P, "SELabelsAngle",
              "UDLabelsAngle", "LLabelsAngle", 130, 240, 34, 50, SELabelsAngle, UDLabelsAngle, LLabelsAngle);
  PlaceUpDown(this, AddRow(Make(Kind::erUpDown, "Min. Se&paration %:", "LabelsSeparation", 0, 100, 10)), P,
              "SESepar", "UDSepar", "LSepar", 130, 240, 62, 50, SESepar, UDSepar, LSepar);
  TEditorRow Style = Make(Kind::erCombo, "&Style:", "LabelStyle");
  // Each item pairs the shown text with the value stored in LabelStyle, so the numbers must keep
  // matching that property's values while the texts may change freely.
  Style.Items = {{"Auto", 0}, {"None", 1}, {"Value", 2}, {"Mark", 3}, {"Text", 4}};
  const int32_t StyleRow = AddRow(Style);
  CBLabelStyle = Place<TComboFlat>(this, StyleRow, P, "CBLabelStyle", 196, 92, 94, 21);
  CBLabelStyle->Style = TComboBoxStyle::csDropDownList;
  // The combo's label comes from its row and is moved into place here. Keeping it in Label3 lets
  // ShowAxisEditor hide it together with the combo.
  Label3 = Row(StyleRow).Label;
  Label3->SetName("Label3");
  Label3->SetParent(P);
  Label3->SetBounds(130, 96, 60, 13);
  Label3->FocusControl = CBLabelStyle;

  TWinControl* F = TabLabFormat;
  LFormat = PlaceControl<TLabel>(this, F, "LFormat", 8, 8, 160, 13);
  LFormat->SetCaption("Values For&mat:");
  CBFormat = PlaceControl<TComboFlat>(this, F, "CBFormat", 8, 24, 180, 21);
  // This style accepts typed text, unlike the fixed lists elsewhere on the form, so a format that
  // is not in the list can be entered.
  CBFormat->Style = TComboBoxStyle::csDropDown;
  LFormat->FocusControl = CBFormat;
  Button1 = Button(this, F, "Button1", "...", 192, 24, 21);
  Button1->SetHeight(21);
  CBExpo = Place<TCheckBox>(this, AddRow(Make(Kind::erCheck, "&Exponential", "LabelsExponent")), F, "CBExpo", 8, 56,
                            120, 17);
  CBLabelAlign = Check(this, F, "CBLabelAlign", "&Default Alignment", 8, 78, 140);

  CBFormat->OnChange = [this](TObject*) {
    if (FChanging || !FAxis) return;
    // The two formats are separate axis settings. Number formats are shown with local separators,
    // so they are turned back before being stored, the reverse of LocalizeNumberText in
    // RefreshLabelsFormat. Date-time formats pass unchanged in both directions.
    if (FAxis->IsDateTime())
      FAxis->SetDateTimeFormat(CBFormat->GetText());
    else
      FAxis->SetAxisValuesFormat(PlotProcs::DelocalizeNumberText(CBFormat->GetText()));
  };
  Button1->OnClick = [this](TObject* S) { Button1Click(S); };
  CBLabelAlign->OnClick = [this](TObject*) {
    // A box has two states, so clearing it stores alOpposite; PageAxisChange ticks it again only
    // for alDefault.
    if (!FChanging && FAxis) FAxis->SetLabelsAlign(CBLabelAlign->GetChecked() ? alDefault : alOpposite);
  };
}

void TFormPlotAxis::BuildTicks() {
  TWinControl* P = TabTicks;
  // Makes a pen row and its button in one step, with a common size for the Ticks page. The path
  // names the pen property that the row edits.
  auto Pen = [this, P](const char* Caption, const char* Path, const char* Name, int L, int T) {
    auto* B = Place<TButtonPen>(this, AddRow(Make(Kind::erPen, Caption, Path)), P, Name, L, T, 80, 25);
    return B;
  };
  BAxisPen = Pen("&Axis...", "Axis", "BAxisPen", 8, 8);
  BTickPen = Pen("T&icks...", "Ticks", "BTickPen", 8, 40);
  BTickInner = Pen("I&nner...", "TicksInner", "BTickInner", 8, 72);
  BAxisGrid = Pen("&Grid...", "Grid", "BAxisGrid", 8, 104);
  PlaceUpDown(this, AddRow(Make(Kind::erUpDown, "Len:", "TickLength", 0, 1000)), P, "SEAxisTickLength",
              "UDAxisTickLength", "LAxisTickLength", 100, 130, 42, 50, SEAxisTickLength, UDAxisTickLength,
              LAxisTickLength);
  PlaceUpDown(this, AddRow(Make(Kind::erUpDown, "Len:", "TickInnerLength", 0, 1000)), P, "SEInnerTicksLength",
              "UDInnerTicksLength", "LInnerTicksLength", 100, 130, 74, 50, SEInnerTicksLength, UDInnerTicksLength,
              LInnerTicksLength);
  CBTickOnLabels = Place<TCheckBox>(this, AddRow(Make(Kind::erCheck, "At Labels Onl&y", "TickOnLabelsOnly")), P,
                                    "CBTickOnLabels", 200, 44, 130, 17);
  CBGridCentered = Place<TCheckBox>(this, AddRow(Make(Kind::erCheck, "C&entered", "GridCentered")), P,
                                    "CBGridCentered", 100, 108, 90, 17);
  // These three controls are hidden by ShowAxisEditor, so they appear only where the form is used
  // in another way.
  PlaceUpDown(this, AddRow(Make(Kind::erUpDown, "&Z:", "Grid.ZPosition", 0, 100)), P, "Edit2", "UDGridZ", "Label6",
              200, 220, 106, 50, Edit2, UDGridZ, Label6);

  TWinControl* M = TabMinorTicks;
  BTickMinor = Place<TButtonPen>(this, AddRow(Make(Kind::erPen, "&Ticks...", "MinorTicks")), M, "BTickMinor", 8, 8,
                                 80, 25);
  BMinorGrid = Place<TButtonPen>(this, AddRow(Make(Kind::erPen, "&Grid...", "MinorGrid")), M, "BMinorGrid", 8, 40,
                                 80, 25);
  PlaceUpDown(this, AddRow(Make(Kind::erUpDown, "Length:", "MinorTickLength", 0, 1000)), M, "SEAxisMinorTickLen",
              "UDAxisMinorTickLen", "LMinorTickLen", 100, 150, 10, 50, SEAxisMinorTickLen, UDAxisMinorTickLen,
              LMinorTickLen);
  PlaceUpDown(this, AddRow(Make(Kind::erUpDown, "&Count:", "MinorTickCount", 0, 1000)), M, "SEMinorCount",
              "UDMinorCount", "LMinorCount", 100, 150, 76, 50, SEMinorCount, UDMinorCount, LMinorCount);
}

// Position, depth position, units and side are kit rows. Start and end are hand-made, since each
// is checked against the other before it is written, and the horizontal box is limited to custom
// axes.
void TFormPlotAxis::BuildPositions() {
  TWinControl* P = TabPositions;
  PlaceUpDown(this, AddRow(Make(Kind::erUpDown, "&Position %:", "PositionPercent", -1000, 1000)), P, "EPos", "UDPos",
              "LPos", 8, 90, 8, 50, EPos, UDPos, LPos);
  SpinEdit(this, P, "St&art %:", "EStart", "UDStart", 8, 90, 36, 0, 100, LStart, EStart, UDStart);
  SpinEdit(this, P, "&End %:", "EEnd", "UDEnd", 8, 90, 64, 0, 100, LEnd, EEnd, UDEnd);
  PlaceUpDown(this, AddRow(Make(Kind::erUpDown, "&Z %:", "ZPosition", 0, 100)), P, "Edit1", "UDZ", "LabelZ", 8, 90, 92,
              50, Edit1, UDZ, LabelZ);
  TEditorRow Units = Make(Kind::erCombo, "&Units:", "PositionUnits");
  // The numbers are the values stored in PositionUnits, and the texts are only for display.
  Units.Items = {{"Percent", 0}, {"Pixels", 1}};
  const int32_t UnitsRow = AddRow(Units);
  CBPosUnits = Place<TComboFlat>(this, UnitsRow, P, "CBPosUnits", 220, 8, 90, 21);
  CBPosUnits->Style = TComboBoxStyle::csDropDownList;
  LPosUnits = Row(UnitsRow).Label;
  LPosUnits->SetParent(P);
  LPosUnits->SetBounds(170, 12, 46, 13);
  LPosUnits->FocusControl = CBPosUnits;
  CBOtherSide = Place<TCheckBox>(this, AddRow(Make(Kind::erCheck, "&Other side", "OtherSide")), P, "CBOtherSide", 170,
                                 40, 110, 17);
  CBHorizAxis = Check(this, P, "CBHorizAxis", "&Horizontal", 170, 64, 110);
  EStart->OnChange = [this](TObject*) { StartChange(); };
  EEnd->OnChange = [this](TObject*) { EndChange(); };
  CBHorizAxis->OnClick = [this](TObject*) { HorizAxisClick(); };
}

// ============================================================================
// Showing and refreshing
// ============================================================================

void TFormPlotAxis::FillAxesList() {
  // The list is rebuilt from scratch, which loses the selection; callers follow it with
  // SelectAxisInList. Without a chart it stays empty.
  LBAxes->Clear();
  TCustomAxisPanel* C = Chart();
  if (!C) return;
  for (int32_t i = 0; i < C->GetAxes().Count(); ++i) LBAxes->Items()->Add(PlotEdiAxis::AxisListText(i));
}

void TFormPlotAxis::SelectAxisInList() {
  TCustomAxisPanel* C = Chart();
  if (!C) return;
  // Built-in axes are found through their accessors, so the list order does not depend on where
  // they stand in the chart's collection.
  const TChartAxis* Standard[] = {C->LeftAxis(), C->RightAxis(), C->TopAxis(),
                                  C->BottomAxis(), C->DepthAxis(), C->DepthTopAxis()};
  int32_t Index = -1;
  for (int32_t i = 0; i < StandardAxes; ++i)
    if (Standard[i] == FAxis) Index = i;
  // Custom axes are searched from index 6, and only when no built-in axis matched. If nothing
  // matches, Index stays -1 and the list shows no selection.
  for (int32_t i = StandardAxes; Index < 0 && i < C->GetAxes().Count(); ++i)
    if (C->GetAxes().Items(i) == FAxis) Index = i;
  // Setting the index can raise the list's click event. LBAxesClick returns while this flag is
  // set, so it does not start a second reload.
  const TFlagOn Guard(FRefreshing);
  LBAxes->SetItemIndex(Index);
}

void TFormPlotAxis::FormShow(TObject*) {
  if (!FAxis) return;
  // Stays set through the whole load; PageAxisChange clears it at the end.
  SetChanging(true);
  FillAxesList();
  // Must come before PageAxisChange, which reads the selected index to decide whether Delete and
  // Horizontal are enabled.
  SelectAxisInList();
  if (TCustomAxisPanel* C = Chart()) {
    CBShow->SetChecked(C->GetAxisVisible());
    CBAxisBeh->SetChecked(C->GetAxisBehind());
  }
  PageAxis->SetActivePage(TabScales);
  PageLabels->SetActivePage(TabLabStyle);
  PageTitle->SetActivePage(TabTitleStyle);
  PageAxisChange(this);
}

void TFormPlotAxis::PageAxisChanging(TObject*, bool& AllowChange) {
  AllowChange = true;
  // Left set on purpose when this returns. PageAxisChange clears it after the new page has been
  // loaded.
  SetChanging(true);
}

// The common reload for showing the form, switching pages and changing the axis. It fills all
// pages, not just the visible one, and ends with the changing flag cleared, so callers that set
// the flag need not clear it.
void TFormPlotAxis::PageAxisChange(TObject*) {
  if (!FAxis) {
    SetChanging(false);
    return;
  }
  SetChanging(true);
  Tag = reinterpret_cast<intptr_t>(FAxis);
  LoadControls();  // the kit's rows: check boxes, spin edits, combos and the six pen buttons
  RefreshScales();
  RefreshOtherTabs();
  BDelete->SetEnabled(LBAxes->GetItemIndex() > 5);
  CBVisible->SetChecked(FAxis->GetVisible());
  CBLabelAlign->SetChecked(FAxis->GetLabelsAlign() == alDefault);
  // The alignment choice is offered for vertical axes other than the depth axes.
  CBLabelAlign->SetEnabled(!FAxis->GetHorizontal() && !FAxis->IsDepthAxis());
  SetChanging(false);
}

// Converts an axis value to the number the labels show. With LabelOffset 10 and LabelScale 2, a
// limit of 5 is shown as (5 + 10) * 2 = 30.
double TFormPlotAxis::ShownLimit(double Value) const {
  // Logarithmic labels show plain values; the label offset and scale are linear only.
  if (FAxis->GetLogarithmic()) return Value;
  return (Value + FAxis->LabelOffset) * FAxis->LabelScale;
}

// The inverse of ShownLimit: 30 with scale 2 and offset 10 gives 30 / 2 - 10 = 5. A scale of 0
// shows every value as 0 and cannot be inverted, so the current limit is returned instead of
// dividing by zero.
double TFormPlotAxis::StoredLimit(double Shown, double Current) const {
  if (FAxis->GetLogarithmic()) return Shown;
  if (FAxis->LabelScale == 0) return Current;
  return Shown / FAxis->LabelScale - FAxis->LabelOffset;
}

// Reads the axis back into the Scales page. It runs both inside PageAxisChange and alone after a
// handler has changed the axis, since one setting can alter several of the values shown here.
void TFormPlotAxis::RefreshScales() {
  if (!FAxis) return;
  // Remembers whether a caller is already loading, so that the end of this method does not lower
  // the flag too early.
  const bool WasLoading = FChanging;
  SetChanging(true);
  std::string Text;
  PlotAxisIncr::AxisValueToText(FAxis->IsDateTime(), FAxis->GetExactDateTime(), Text, FAxis->GetAxisValuesFormat(),
                                FAxis->GetIncrement());
  LAxisIncre->SetCaption(Text);
  // Date-times count days, with the time as the fraction. A value below 1 has no whole day and is
  // shown as a time alone: 0.5 appears as noon, while 1.5 appears with its date.
  auto LimitText = [this](double V) {
    if (FAxis->IsDateTime())
      return V >= 1 ? SysUtils::DateTimeToStr(V) : SysUtils::TimeToStr(V);
    return SysUtils::FormatFloat(FAxis->GetAxisValuesFormat(), ShownLimit(V));
  };
  LAxisMin->SetCaption(LimitText(FAxis->GetMinimum()));
  LAxisMax->SetCaption(LimitText(FAxis->GetMaximum()));
  {
    // Needed in addition to FChanging, because AutomaticClick, AutoLimitClick and LogarithmicClick
    // test only FRefreshing. Without it, setting a box could run its handler, write to the axis
    // and call this method again.
    const TFlagOn Guard(FRefreshing);
    CBAutomatic->SetChecked(FAxis->GetAutomatic());
    CBAutoMax->SetChecked(FAxis->GetAutomaticMaximum());
    CBAutoMin->SetChecked(FAxis->GetAutomaticMinimum());
    UDMaxOff->SetPosition(FAxis->GetMaximumOffset());
    UDMinOff->SetPosition(FAxis->GetMinimumOffset());
    CBLogarithmic->SetChecked(FAxis->GetLogarithmic());
    CBLogarithmic->SetEnabled(!FAxis->IsDepthAxis());
    {
      // The text holds fewer digits than the number. If LogBaseChange took it as typed input,
      // merely showing a base of e would replace it with a rounded one.
      const TFlagOn Base(FSettingBase);
      ELogBase->SetText(SysUtils::FloatToStr(FAxis->GetLogarithmicBase()));
    }
    // An exact comparison, which works because LogEClick stores this same expression. A base typed
    // as 2.718 leaves the box clear.
    LogE->SetChecked(FAxis->GetLogarithmicBase() == std::exp(1.0));
    UDDecShift->SetPosition(FAxis->LinLogDecShift);
    Edit3->SetText(SysUtils::FloatToStr(FAxis->MinDecValue));
    CheckBox1->SetChecked(FAxis->MinDecEnabled);
    CheckBox2->SetChecked(FAxis->RoundedLimits);
    CBInverted->SetChecked(FAxis->GetInverted());
    CBVisible->SetChecked(FAxis->GetVisible());
  }
  // The minimum decade value and the decade shift are alternatives: the box enables one and
  // disables the other.
  Edit3->SetEnabled(CheckBox1->GetChecked());
  SpinEdit1->SetEnabled(!CheckBox1->GetChecked());
  UDDecShift->SetEnabled(!CheckBox1->GetChecked());
  RefreshBaseControls();
  // Inside PageAxisChange the flag must stay set, because RefreshOtherTabs fills controls whose
  // handlers would otherwise write to the axis.
  if (!WasLoading) SetChanging(false);
}

void TFormPlotAxis::RefreshBaseControls() {
  GroupBox1->SetEnabled(CBLogarithmic->GetChecked());
  // The edit is settled first, since the label and the "e" box below take their state from it.
  ELogBase->SetEnabled(CBLogarithmic->GetChecked() && CBLogarithmic->GetEnabled());
  LBase->SetEnabled(ELogBase->GetEnabled());
  // "e" can be ticked while the base is another one; a ticked box has nothing more to do.
  LogE->SetEnabled(ELogBase->GetEnabled() && !LogE->GetChecked());
}

// Fills the format combo to suit the axis and shows the format in force. It needs FChanging set,
// as setting the text may run the handler that stores a format.
void TFormPlotAxis::RefreshLabelsFormat() {
  CBFormat->Items()->Clear();
  std::string Current;
  if (FAxis->IsDateTime()) {
    const TFormatSettings& F = FormatSettings;
    const double Range = FAxis->GetMaximum() - FAxis->GetMinimum();
    // The range is in days. More than one day offers date formats; one day or less, such as 0.25
    // for six hours, offers times.
    if (Range > 1) {
      for (const std::string& S : {F.ShortDateFormat, F.LongDateFormat, std::string("yyyy-mm-dd"),
                                   std::string("mm-dd-yyyy"), std::string("dd-mm-yyyy"), std::string("ddd"),
                                   std::string("dddd"), std::string("mmm"), std::string("mmmm")})
        CBFormat->Items()->Add(S);
    } else {
      for (const std::string& S : {F.ShortTimeFormat, F.LongTimeFormat, std::string("hh:nn"), std::string("hh:nn:ss"),
                                   std::string("hh:nn:ss.zzz")})
        CBFormat->Items()->Add(S);
    }
    LFormat->SetCaption("DateTime For&mat:");
    Current = FAxis->GetDateTimeFormat();
    // An axis without a format of its own shows the default for its range, so the combo is not
    // blank. The axis keeps its empty setting until the user changes the text.
    if (Current.empty()) Current = PlotProcs::DefaultDateTimeFormat(Range);
  } else {
    PlotPenDlg::FillFormatList(CBFormat->Items());
    LFormat->SetCaption("Values For&mat:");
    Current = FAxis->GetAxisValuesFormat();
    if (Current.empty()) Current = "#,##0.###";
    Current = PlotProcs::LocalizeNumberText(Current);
  }
  // A custom format is added to the list, so it can be picked again after trying another one. It
  // is compared after localizing, in the form it would be shown.
  if (CBFormat->Items()->IndexOf(Current) < 0) CBFormat->Items()->Add(Current);
  CBFormat->SetText(Current);
}

// Expects FAxis and a set FChanging; PageAxisChange provides both. Without the flag, filling the
// title or the start and end fields would write back to the axis.
void TFormPlotAxis::RefreshOtherTabs() {
  ETitle->SetText(FAxis->Title()->GetCaption());
  RefreshLabelsFormat();
  // The axis holds fractions and the up-down whole numbers, so 33.4 shows as 33. Clamping to 1e9
  // either way comes before the rounding, so that a huge value still fits in an int.
  UDStart->SetPosition(static_cast<int>(std::lround(std::clamp(FAxis->GetStartPosition(), -1e9, 1e9))));
  UDEnd->SetPosition(static_cast<int>(std::lround(std::clamp(FAxis->GetEndPosition(), -1e9, 1e9))));
  const int32_t Index = LBAxes->GetItemIndex();
  CBHorizAxis->SetChecked(FAxis->GetHorizontal());
  // Only custom axes may change direction; HorizAxisClick checks the same thing again before
  // writing.
  CBHorizAxis->SetEnabled(Index > 5);
  // The font editors work on the font objects of one axis, so they have to be pointed at the new
  // ones each time FAxis changes.
  if (FLabelsFont) FLabelsFont->SetEditedFont(FAxis->LabelsFont());
  if (FTitleFont) FTitleFont->SetEditedFont(FAxis->Title()->Font());
}

// ============================================================================
// Axes list
// ============================================================================

void TFormPlotAxis::LBAxesClick(TObject*) {
  TCustomAxisPanel* C = Chart();
  const int32_t Index = LBAxes->GetItemIndex();
  // Ignores selections made by SelectAxisInList and clicks that leave no item selected.
  if (FRefreshing || !C || Index < 0) return;
  TChartAxis* Standard[] = {C->LeftAxis(), C->RightAxis(), C->TopAxis(),
                            C->BottomAxis(), C->DepthAxis(), C->DepthTopAxis()};
  // Uses the same mapping as SelectAxisInList: accessors up to index 5, the collection from 6 on.
  // An index past the end gives null and leaves the edited axis alone.
  TChartAxis* Axis = Index < StandardAxes ? Standard[Index]
                     : Index < C->GetAxes().Count() ? C->GetAxes().Items(Index)
                                                    : nullptr;
  if (!Axis) return;
  // Raised before FAxis moves, so events from controls still showing the old axis cannot write its
  // values to the new one. PageAxisChange lowers it.
  SetChanging(true);
  FAxis = Axis;
  PageAxisChange(this);
}

void TFormPlotAxis::BAddClick(TObject*) {
  TCustomAxisPanel* C = Chart();
  if (!C) return;
  SetChanging(true);
  FAxis = TChartAxis::CreateCustom(*C);
  // The list is rebuilt to include the new axis, which SelectAxisInList then finds by its pointer,
  // so the editor continues with the axis just added.
  FillAxesList();
  SelectAxisInList();
  PageAxisChange(this);
}

void TFormPlotAxis::BDeleteClick(TObject*) {
  TCustomAxisPanel* C = Chart();
  const int32_t Index = LBAxes->GetItemIndex();
  // Built-in axes cannot be deleted, even if this is called while the button is disabled. The
  // upper test keeps the index inside the collection.
  if (!C || Index <= 5 || Index >= C->GetAxes().Count()) return;
  // Relies on the list selection and FAxis naming the same axis: the index picks the successor,
  // but FAxis is what gets freed.
  TChartAxis* Gone = FAxis;
  SetChanging(true);
  // The item before the deleted one becomes the edited axis.
  const int32_t Previous = Index - 1;
  TChartAxis* Standard[] = {C->LeftAxis(), C->RightAxis(), C->TopAxis(),
                            C->BottomAxis(), C->DepthAxis(), C->DepthTopAxis()};
  // FAxis moves away before the old axis is freed, so neither it nor Tag is left pointing at a
  // dead object. Deleting index 6 selects index 5, the top depth axis; deleting 8 selects 7 from
  // the collection.
  FAxis = Previous < StandardAxes ? Standard[Previous] : C->GetAxes().Items(Previous);
  Tag = reinterpret_cast<intptr_t>(FAxis);
  Gone->Free();
  FillAxesList();
  SelectAxisInList();
  PageAxisChange(this);
}

// ============================================================================
// Scales
// ============================================================================

void TFormPlotAxis::AutomaticClick() {
  if (FRefreshing || !FAxis) return;
  const bool On = CBAutomatic->GetChecked();
  FAxis->SetAutomatic(On);
  // Turning it on recalculates the range from the data at once. Turning it off clears both limits'
  // own automatic flags too, so neither end keeps moving.
  if (On) {
    FAxis->CalcAxisRange();
  } else {
    FAxis->SetAutomaticMaximum(false);
    FAxis->SetAutomaticMinimum(false);
  }
  // Brings the Auto boxes of both limits and the shown values in line with what the axis now
  // holds.
  RefreshScales();
}

void TFormPlotAxis::AutoLimitClick(bool Maximum) {
  if (FRefreshing || !FAxis) return;
  if (Maximum)
    FAxis->SetAutomaticMaximum(CBAutoMax->GetChecked());
  else
    FAxis->SetAutomaticMinimum(CBAutoMin->GetChecked());
  // A limit that has just become automatic gets its value here, before RefreshScales shows it.
  FAxis->CalcAxisRange();
  RefreshScales();
}

void TFormPlotAxis::LogarithmicClick() {
  if (FRefreshing || !FAxis) return;
  try {
    FAxis->SetLogarithmic(CBLogarithmic->GetChecked());
  } catch (...) {
    // The engine refuses a logarithmic date-time axis: the axis stays linear.
    FAxis->SetLogarithmic(false);
    {
      // Clearing the box could run this handler again in the middle of the failure; the guard
      // prevents that.
      const TFlagOn Guard(FRefreshing);
      CBLogarithmic->SetChecked(false);
    }
    RefreshBaseControls();
    // Passed on once axis and controls agree again, so the user still learns why the change was
    // refused.
    throw;
  }
  RefreshBaseControls();
}

void TFormPlotAxis::LogBaseChange() {
  // FSettingBase is tested because LogEClick changes the text itself and then stores the exact
  // base.
  if (FChanging || FSettingBase || !FAxis) return;
  double Base = 0;
  // Only a number above 0 other than 1 is a base; any other text keeps the current one.
  if (!SysUtils::TryFieldToFloat(ELogBase->GetText(), Base) ||
      !std::isfinite(Base) || !(Base > 0) || Base == 1)
    return;
  FAxis->SetLogarithmicBase(Base);
  const TFlagOn Guard(FRefreshing);
  // Typing the 15-digit text of e, 2.71828182845905, does not equal the computed value, so the box
  // stays clear and can still be ticked to get the exact one.
  LogE->SetChecked(Base == std::exp(1.0));
  LogE->SetEnabled(ELogBase->GetEnabled() && !LogE->GetChecked());
}

void TFormPlotAxis::LogEClick() {
  // Only ticking has an effect, as clearing the box names no other base to use.
  if (FChanging || FRefreshing || !FAxis || !LogE->GetChecked()) return;
  {
    // The text of e is 15 digits, not e itself: the base is set exactly.
    const TFlagOn Guard(FSettingBase);
    ELogBase->SetText(SysUtils::FloatToStr(std::exp(1.0)));
  }
  FAxis->SetLogarithmicBase(std::exp(1.0));
  // The box stays disabled until a different base is typed; LogBaseChange then clears and enables
  // it.
  LogE->SetEnabled(false);
}

void TFormPlotAxis::DecShiftChange() {
  // An empty field is a number being retyped, so the stored shift stays. The text serves for this
  // test alone; the value comes from the up-down.
  if (FChanging || !FAxis || SysUtils::Trim(SpinEdit1->GetText()).empty()) return;
  FAxis->LinLogDecShift = UDDecShift->GetPosition();
  // A linear axis keeps the setting for later use, but needs no recalculation now.
  if (FAxis->GetLogarithmic()) FAxis->RecalcAndNotify();
}

void TFormPlotAxis::MinDecClick() {
  // Done before the flags are tested, so the fields match the box even when it is set during a
  // refresh.
  Edit3->SetEnabled(CheckBox1->GetChecked());
  SpinEdit1->SetEnabled(!CheckBox1->GetChecked());
  UDDecShift->SetEnabled(!CheckBox1->GetChecked());
  if (FChanging || FRefreshing || !FAxis) return;
  FAxis->MinDecEnabled = CheckBox1->GetChecked();
  if (FAxis->GetLogarithmic()) FAxis->RecalcAndNotify();
}

void TFormPlotAxis::MinDecValueChange() {
  if (FChanging || FRefreshing || !FAxis) return;
  double V = 0;
  // A half-typed or out-of-range value is ignored: nothing is written, no message.
  if (!SysUtils::TryFieldToFloat(Edit3->GetText(), V)) return;
  // The limit is the larger distance from zero at either end: for an axis from -500 to 200 it is
  // 500, so 499 is accepted while 500 and 0 are not.
  const double Bound = std::max(std::fabs(FAxis->GetMinimum()), std::fabs(FAxis->GetMaximum()));
  if (!(V > 0 && V < Bound)) return;
  FAxis->MinDecValue = V;
  if (FAxis->GetLogarithmic()) FAxis->RecalcAndNotify();
}

void TFormPlotAxis::RoundedLimitsClick() {
  if (FChanging || FRefreshing || !FAxis) return;
  FAxis->RoundedLimits = CheckBox2->GetChecked();
  // Rounding alters the limits, so the range is worked out first, then the scales that depend on
  // it, and last the chart is drawn.
  FAxis->CalcAxisRange();
  FAxis->RecalcScales();
  if (TCustomAxisPanel* C = Chart()) C->DrawToClient();
}

// Uses the chart's own naming when the chart offers it, otherwise the title text. FAxis must not
// be null; EditLimit and BIncreClick test it first.
std::string TFormPlotAxis::AxisName() const {
  if (auto* C = dynamic_cast<TCustomChart*>(Chart())) return C->AxisTitleOrName(FAxis);
  return FAxis->Title()->GetCaption();
}

void TFormPlotAxis::EditLimit(bool Maximum) {
  if (!FAxis) return;
  TOwned<TAxisMaxMin> D(Create<TAxisMaxMin>(this));
  D->SetCaption(std::string(Maximum ? "Maximum" : "Minimum") + " " + AxisName());
  D->IsDateTime = FAxis->IsDateTime();
  const double Current = Maximum ? FAxis->GetMaximum() : FAxis->GetMinimum();
  // The dialog works in the units the labels show, and StoredLimit converts the answer back.
  // Cancelling leaves the axis as it was.
  D->MaxMin = ShownLimit(Current);
  if (D->ShowModal() != mrOk) return;
  const double Value = StoredLimit(D->MaxMin, Current);
  if (Maximum) {
    FAxis->SetMaximum(Value);
    // Clearing a ticked box may already run AutoLimitClick, which switches the axis flag off. The
    // next line covers a box that was clear while the axis was still automatic, so a limit set by
    // hand does not stay automatic.
    CBAutoMax->SetChecked(false);
    if (FAxis->GetAutomaticMaximum()) FAxis->SetAutomaticMaximum(false);
  } else {
    FAxis->SetMinimum(Value);
    CBAutoMin->SetChecked(false);
    if (FAxis->GetAutomaticMinimum()) FAxis->SetAutomaticMinimum(false);
  }
  RefreshScales();
}

void TFormPlotAxis::BIncreClick(TObject*) {
  if (!FAxis) return;
  TOwned<TAxisIncrement> D(Create<TAxisIncrement>(this));
  D->SetCaption(SysUtils::Format("Desired %s Increment", {AxisName()}));
  // The absolute value keeps the shown increment's sign when the label scale is negative: scale -2
  // and increment 5 show 10, and 10 / 2 stores 5. LabelOffset plays no part, because an increment
  // is a difference.
  const double Scale = std::fabs(FAxis->LabelScale);
  D->IsDateTime = FAxis->IsDateTime();
  D->IsExact = FAxis->GetExactDateTime();
  D->Increment = Scale * FAxis->GetIncrement();
  D->IStep = static_cast<uint8_t>(PlotProcs::NearestDateTimeStep(D->Increment));
  if (D->ShowModal() != mrOk) return;
  // A label scale of 0 shows every increment as 0: the increment stays.
  if (Scale != 0) FAxis->SetIncrement(D->Increment / Scale);
  // Stored even when the label scale is 0, since this choice does not depend on the scale.
  FAxis->SetExactDateTime(D->IsExact);
  RefreshScales();
}

void TFormPlotAxis::Button1Click(TObject*) {
  if (!FAxis) return;
  const std::string Format = PlotFormatting::EditValueFormat(this, CBFormat->GetText(), FAxis->IsDateTime());
  CBFormat->SetText(Format);
  // Called by hand so the new format reaches the axis without relying on SetText to raise the
  // change event. The handler also picks between the date-time and the number setting.
  if (CBFormat->OnChange) CBFormat->OnChange(CBFormat);
}

// ============================================================================
// Position
// ============================================================================

void TFormPlotAxis::StartChange() {
  if (FChanging || !FAxis) return;
  const int Value = UDStart->GetPosition();
  // The start must stay strictly below the end: with the end at 80, 79 is stored and 80 is
  // refused.
  if (Value < FAxis->GetEndPosition()) {
    FAxis->SetStartPosition(Value);
  } else {
    // Puts the stored start back in the field, rounded. The flag stops that change from entering
    // this handler again, and it can simply be cleared afterwards because it was clear on entry.
    SetChanging(true);
    UDStart->SetPosition(static_cast<int>(std::lround(FAxis->GetStartPosition())));
    SetChanging(false);
  }
}

void TFormPlotAxis::EndChange() {
  if (FChanging || !FAxis) return;
  const int Value = UDEnd->GetPosition();
  // The mirror of StartChange: with the start at 20, an end of 21 is stored, while 20 returns the
  // field to the stored end.
  if (Value > FAxis->GetStartPosition()) {
    FAxis->SetEndPosition(Value);
  } else {
    SetChanging(true);
    UDEnd->SetPosition(static_cast<int>(std::lround(FAxis->GetEndPosition())));
    SetChanging(false);
  }
}

void TFormPlotAxis::HorizAxisClick() {
  TCustomAxisPanel* C = Chart();
  if (FChanging || !FAxis || !C) return;
  // Checks the axis itself rather than the list index, so a built-in axis keeps its direction even
  // when the list selection does not match FAxis.
  bool Custom = false;
  for (int32_t i = StandardAxes; i < C->GetAxes().Count(); ++i)
    if (C->GetAxes().Items(i) == FAxis) Custom = true;
  if (!Custom) return;
  FAxis->SetHorizontal(CBHorizAxis->GetChecked());
  // An optional hook for the form's user, called after the axis has its new direction.
  if (OnHorizontalChange) OnHorizontalChange(FAxis);
}
