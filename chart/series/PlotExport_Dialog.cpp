// The export dialog: picture, chart-file and data pages with copy, save and
// send by mail.
#include <cmath>

#include "chart/engine/PlotConst.h"
#include "chart/series/PlotExport.h"
#include "platform/rtl/Streaming.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Clipbrd.h"

// Builds and runs a dialog that turns a panel into a picture, a native file or data, then copies,
// saves or mails it. The constructor creates the controls; FormShow loads them from the panel and
// fills FormatObjects, whose order matches the rows of LBFormat. The buttons act on the active
// page, and saving and mailing both end in SaveCurrentPage. A number from 1 to 8 ties DataFilter,
// DataFormatNumber and SaveCurrentPage together, so these must change as one. CreateDataExporter,
// CanCopyData, NativeStream, SaveNative and PrepareForPanel are where the chart dialog supplies
// its own behaviour.
KV_CLASS_IMPL(TPlotExportFormBase, TForm) {}

namespace {
// Owner governs the lifetime and Parent the place on screen. That is why the form can keep plain
// pointers to its controls and has no code to delete them.
template <class T>
T* Make(TComponent* Owner, TWinControl* Parent, const char* Name) {
  T* Control = new T(Owner);
  Control->SetName(Name);
  if (Parent) Control->SetParent(Parent);
  return Control;
}

// A sheet joins its page control through SetPageControl instead of SetParent, so Make does not fit
// here.
TTabSheet* MakeSheet(TComponent* Owner, TPageControl* Pages, const char* Name, const char* Caption) {
  auto* Sheet = new TTabSheet(Owner);
  Sheet->SetName(Name);
  Sheet->SetPageControl(Pages);
  Sheet->SetCaption(Caption);
  return Sheet;
}

TCheckBox* MakeCheck(TComponent* Owner, TWinControl* Parent, const char* Name, const char* Caption, int X, int Y,
                     int W, bool Checked) {
  auto* Box = Make<TCheckBox>(Owner, Parent, Name);
  Box->SetBounds(X, Y, W, 17);
  Box->SetCaption(Caption);
  Box->SetChecked(Checked);
  return Box;
}

TLabel* MakeLabel(TComponent* Owner, TWinControl* Parent, const char* Name, const char* Caption, int X, int Y) {
  auto* Label = Make<TLabel>(Owner, Parent, Name);
  Label->SetBounds(X, Y, 60, 13);
  Label->SetCaption(Caption);
  return Label;
}

// Resets the screen cursor to the default on every exit path.
struct [[nodiscard]] THourglass {
  THourglass() { Screen->SetCursor(crHourGlass); }
  ~THourglass() { Screen->SetCursor(crDefault); }
};

// The values equal the row numbers of RGText, so the enum and the item list in BuildDataPage must
// keep the same order.
enum TDataFormat : int { dfText = 0, dfXML = 1, dfHTML = 2, dfExcel = 3 };
}  // namespace

TPlotExportFormBase::TPlotExportFormBase(TComponent* Owner) : TForm(Owner) {
  SetName("PlotExportForm");
  SetCaption("Export Dialog");
  SetBorderStyle(TFormBorderStyle::bsDialog);
  SetClientWidth(378);
  SetClientHeight(239);
  Position = TPosition::poScreenCenter;
  NativeExtension = PlotConst::MsgChartFileExtension;
  NativeFilter = PlotConst::MsgChartFileFilter;
  // The order of these eight entries is a contract: 1 to 5 are the text delimiters in CBDelim
  // order, then 6 is XML, 7 HTML and 8 Excel. DataFormatNumber produces these numbers and
  // SaveCurrentPage reads them back.
  DataFilter = PlotConst::MsgSpaceDelimitedTextFilesTxtTxt + "|" + PlotConst::MsgTabDelimitedTextFilesTxtTxt + "|" +
               PlotConst::MsgCommaDelimitedTextFilesCsvCsv + "|" + PlotConst::MsgColonDelimitedTextFilesTxtTxt + "|" +
               PlotConst::MsgCustomDelimitedTextFilesTxtTxt + "|" + PlotConst::MsgXMLFilesXmlXml + "|" +
               PlotConst::MsgHTMLFilesHtmHtm + "|" + PlotConst::MsgMicrosoftExcelFilesXlsXls;

  // The button panel docks to the bottom and the page control takes the space that is left.
  BuildButtons();
  PageControl1 = Make<TPageControl>(this, this, "PageControl1");
  PageControl1->SetAlign(TAlign::alClient);
  TabPicture = MakeSheet(this, PageControl1, "TabPicture", "Picture");
  TabNative = MakeSheet(this, PageControl1, "TabNative", "Native");
  TabData = MakeSheet(this, PageControl1, "TabData", "Data");
  BuildPicturePage();
  BuildNativePage();
  BuildDataPage();
  PageControl1->SetActivePage(TabPicture);
  // Hooked up only after the first page is active, so the handler cannot run while the form is
  // still being built.
  PageControl1->OnChange = [this](TObject*) { UpdateButtonStates(); };

  // Walks over the addresses of the three members so that each dialog gets the same options,
  // including the question before an existing file is replaced.
  for (TSaveDialog** D : {&SaveDialogPicture, &SaveDialogNative, &SaveDialogData}) {
    *D = new TSaveDialog(this);
    (*D)->Options = {TOpenOption::ofOverwritePrompt, TOpenOption::ofHideReadOnly, TOpenOption::ofEnableSizing};
  }
  SaveDialogPicture->SetName("SaveDialogPicture");
  SaveDialogNative->SetName("SaveDialogNative");
  SaveDialogData->SetName("SaveDialogData");
  OnShow = [this](TObject*) { FormShow(); };
}

TPlotExportFormBase::~TPlotExportFormBase() = default;

void TPlotExportFormBase::BeforeDestruction() {
  // The formats' option forms sit on the options page; they go with their
  // formats before the pages free their children.
  FormatObjects.clear();
  TForm::BeforeDestruction();
}

void TPlotExportFormBase::BuildButtons() {
  Panel1 = Make<TPanel>(this, this, "Panel1");
  Panel1->SetAlign(TAlign::alBottom);
  Panel1->SetHeight(37);
  Panel1->BevelOuter = TPanelBevel::bvNone;
  Panel1->SetCaption("");
  struct TButtonRow {
    TButton** Button;
    const char* Name;
    const char* Caption;
    std::function<void()> Click;
  };
  // Each row pairs the member to fill with its caption and action. Close has no action because its
  // modal result alone ends the dialog.
  const TButtonRow Rows[] = {{&BCopy, "BCopy", "&Copy", [this] { CopyClick(); }},
                             {&BSave, "BSave", "&Save...", [this] { SaveClick(); }},
                             {&BSend, "BSend", "S&end...", [this] { SendClick(); }},
                             {&BClose, "BClose", "Close", nullptr}};
  // Buttons are 75 wide with a gap of 6, so they start at 52, 133, 214 and 295 and end at 370,
  // inside the client width of 378.
  int X = 52;
  for (const TButtonRow& R : Rows) {
    TButton* B = Make<TButton>(this, Panel1, R.Name);
    B->SetBounds(X, 6, 75, 25);
    B->SetCaption(R.Caption);
    if (R.Click) B->OnClick = [Click = R.Click](TObject*) { Click(); };
    *R.Button = B;
    X += 81;
  }
  BClose->Default = true;
  BClose->Cancel = true;
  BClose->ModalResult = mrCancel;
}

void TPlotExportFormBase::BuildPicturePage() {
  GBFormat = Make<TGroupBox>(this, TabPicture, "GBFormat");
  GBFormat->SetBounds(6, 4, 120, 150);
  GBFormat->SetCaption("&Format");
  LBFormat = Make<TListBox>(this, GBFormat, "LBFormat");
  LBFormat->SetAlign(TAlign::alClient);
  // A new format brings its own option form and may change what the buttons allow, so both are
  // refreshed.
  LBFormat->OnClick = [this](TObject*) {
    ShowPictureOptions();
    UpdateButtonStates();
  };
  PageOptions = Make<TPageControl>(this, TabPicture, "PageOptions");
  PageOptions->SetBounds(132, 4, 232, 150);
  TabOptions = MakeSheet(this, PageOptions, "TabOptions", "Options");
  TabSize = MakeSheet(this, PageOptions, "TabSize", "Size");
  LabelWidth = MakeLabel(this, TabSize, "LabelWidth", "&Width:", 8, 12);
  EWidth = Make<TEdit>(this, TabSize, "EWidth");
  EWidth->SetBounds(72, 8, 60, 21);
  LabelHeight = MakeLabel(this, TabSize, "LabelHeight", "&Height:", 8, 42);
  EHeight = Make<TEdit>(this, TabSize, "EHeight");
  EHeight->SetBounds(72, 38, 60, 21);
  UDWidth = Make<TUpDown>(this, TabSize, "UDWidth");
  UDHeight = Make<TUpDown>(this, TabSize, "UDHeight");
  for (TUpDown* U : {UDWidth, UDHeight}) {
    U->SetMin(0);
    U->SetMax(3000);
  }
  UDWidth->SetAssociate(EWidth);
  UDHeight->SetAssociate(EHeight);
  // These handlers also run when code moves the up-down controls, not just on typing. SizeEdited
  // relies on UpdatingSize to tell the two apart.
  EWidth->OnChange = [this](TObject*) { SizeEdited(true); };
  EHeight->OnChange = [this](TObject*) { SizeEdited(false); };
  CBAspect = MakeCheck(this, TabSize, "CBAspect", "&Keep aspect ratio", 8, 72, 150, true);
}

void TPlotExportFormBase::BuildNativePage() {
  LabelNativeFormat = MakeLabel(this, TabNative, "LabelNativeFormat", "&Format:", 8, 12);
  CBNativeFormat = Make<TComboBox>(this, TabNative, "CBNativeFormat");
  CBNativeFormat->Style = TComboBoxStyle::csDropDownList;
  CBNativeFormat->SetBounds(72, 8, 100, 21);
  CBNativeFormat->Items()->Add("Binary");
  CBNativeFormat->Items()->Add("Text");
  CBNativeFormat->SetItemIndex(0);
  // Both the size and the buttons depend on the format: binary and text differ in length, and only
  // text can be copied.
  CBNativeFormat->OnChange = [this](TObject*) {
    UpdateNativeSize();
    UpdateButtonStates();
  };
  CBNativeData = MakeCheck(this, TabNative, "CBNativeData", "&Include Series data", 8, 40, 200, true);
  CBFileSize = MakeCheck(this, TabNative, "CBFileSize", "&File size:", 8, 64, 90, false);
  LabelSize = MakeLabel(this, TabNative, "LabelSize", "?", 104, 66);
  // The click handlers are attached after MakeCheck has set the initial ticks, so building the
  // page never writes the panel out just to measure it.
  CBNativeData->OnClick = [this](TObject*) { UpdateNativeSize(); };
  CBFileSize->OnClick = [this](TObject*) { UpdateNativeSize(); };
}

void TPlotExportFormBase::BuildDataPage() {
  Panel5 = Make<TPanel>(this, TabData, "Panel5");
  Panel5->SetAlign(TAlign::alTop);
  Panel5->SetHeight(30);
  Panel5->BevelOuter = TPanelBevel::bvNone;
  Panel5->SetCaption("");
  LabelSeries = MakeLabel(this, Panel5, "LabelSeries", "Se&ries:", 8, 8);
  CBSeries = Make<TComboBox>(this, Panel5, "CBSeries");
  CBSeries->Style = TComboBoxStyle::csDropDownList;
  CBSeries->SetBounds(60, 4, 200, 21);
  // Stretches the series list with the panel but keeps it at least 20 wide. With a panel 400 wide
  // and the list at 60, the width becomes 400 - 14 - 60 = 326.
  Panel5->OnResize = [this](TObject*) {
    CBSeries->SetWidth(std::max(20, Panel5->GetWidth() - 14 - CBSeries->GetLeft()));
  };
  RGText = Make<TRadioGroup>(this, TabData, "RGText");
  RGText->SetBounds(6, 34, 100, 100);
  RGText->SetCaption("&Format:");
  for (const char* Item : {"Text", "XML", "HTML Table", "Excel"}) RGText->Items()->Add(Item);
  RGText->OnClick = [this](TObject*) { DataFormatChanged(); };
  LabelDelim = MakeLabel(this, TabData, "LabelDelim", "&Delimiter:", 112, 40);
  CBDelim = Make<TComboBox>(this, TabData, "CBDelim");
  CBDelim->Style = TComboBoxStyle::csDropDownList;
  CBDelim->SetBounds(176, 36, 80, 21);
  // The row numbers are used elsewhere: 4 is tested as Custom in DataFormatChanged and
  // DelimiterChanged, and DelimiterChar switches over all of them.
  for (const char* Item : {"Space", "Tab", "Comma", "Colon", "Custom"}) CBDelim->Items()->Add(Item);
  CBDelim->OnChange = [this](TObject*) { DelimiterChanged(); };
  ECustom = Make<TEdit>(this, TabData, "ECustom");
  ECustom->SetBounds(262, 36, 24, 21);
  // A single character is enough because DelimiterChar reads only the first one.
  ECustom->MaxLength = 1;
  ECustom->SetEnabled(false);
  LabelQuotes = MakeLabel(this, TabData, "LabelQuotes", "Text &Quotes:", 112, 68);
  EQuotes = Make<TEdit>(this, TabData, "EQuotes");
  EQuotes->SetBounds(176, 64, 24, 21);
  EQuotes->MaxLength = 1;
  GBInclude = Make<TGroupBox>(this, TabData, "GBInclude");
  GBInclude->SetBounds(112, 90, 250, 60);
  GBInclude->SetCaption("&Include:");
  CBLabels = MakeCheck(this, GBInclude, "CBLabels", "Point &Labels", 8, 16, 110, true);
  CBIndex = MakeCheck(this, GBInclude, "CBIndex", "Point &Index", 124, 16, 110, false);
  CBHeader = MakeCheck(this, GBInclude, "CBHeader", "&Header", 8, 36, 110, true);
  CBColors = MakeCheck(this, GBInclude, "CBColors", "Point &Colors", 124, 36, 110, false);
}

// Tag carries the panel's address as an integer. The form does not own that panel, which must
// still exist when FormShow reads it.
TCustomPlotPanel* TPlotExportFormBase::TagPanel() const { return reinterpret_cast<TCustomPlotPanel*>(Tag); }

void TPlotExportFormBase::VisibleChanged() {
  TForm::VisibleChanged();
  // The hosting page lays itself out again when the embedded dialog comes or goes.
  if (TWinControl* Host = GetParent()) Host->Realign();
}

// ---- show ----------------------------------------------------------------------------------

void TPlotExportFormBase::FormShow() {
  RGText->SetItemIndex(dfText);
  // A panel handed over through Tag replaces the one set earlier; a Tag of 0 leaves the earlier
  // one in place.
  if (Tag != 0) SetExportedPanel(TagPanel());
  if (TCustomPlotPanel* Panel = ExportedPanel()) {
    // Setting the two sizes below fires the edit handlers. The flag stops SizeEdited from
    // recomputing one size from the other with an old ratio, and the local struct clears it even
    // if a later step throws.
    UpdatingSize = true;
    struct TSizeDone {
      bool& Flag;
      ~TSizeDone() { Flag = false; }
    } Done{UpdatingSize};
    UDWidth->SetPosition(Panel->GetWidth());
    UDHeight->SetPosition(Panel->GetHeight());
    // Width over height, so a 400 by 250 panel gives 1.6. A height of 0 gives 0, which SizeEdited
    // takes as having no ratio to keep.
    AspectRatio = Panel->GetHeight() != 0 ? static_cast<double>(Panel->GetWidth()) / Panel->GetHeight() : 0;
    PrepareForPanel();
    // FillFormats only appends, so formats from an earlier show have to go first or the list rows
    // would no longer match the vector.
    FormatObjects.clear();
    FillFormats();
    // Starts with Tab. DelimiterChanged and DataFormatChanged are then called directly so the
    // dependent controls are right whether or not setting the row fired a handler.
    CBDelim->SetItemIndex(1);
    DelimiterChanged();
    DataFormatChanged();
    ShowPictureOptions();
    UpdateButtonStates();
  }
  // Runs after the lists and options are filled, so their texts exist by the time the form is
  // translated.
  PlotProcs::TranslateControl(this);
}

void TPlotExportFormBase::FillFormats() {
  // The filter is built afresh on every show, so the numbers the formats
  // take always point at their own entries.
  SaveDialogPicture->Filter.clear();
  LBFormat->Items()->Clear();
  int32_t Counter = 0;
  for (TClass C : PlotExport::ExportFormats()) {
    std::unique_ptr<TPlotExportFormat> Format = PlotExport::NewFormat(C);
    // The panel is set before the format is asked for its filter, its description or, later, its
    // options.
    Format->SetPanel(ExportedPanel());
    Format->AssignFilterIndex(Counter);
    std::string& Filter = SaveDialogPicture->Filter;
    if (!Filter.empty()) Filter += "|";
    Filter += Format->FileFilter();
    LBFormat->Items()->Add(PlotProcs::ReplaceChar(Format->Description(), '&', '\0'));
    // Pushed in step with the list row added just above. SelectedFormat depends on row N belonging
    // to element N.
    FormatObjects.push_back(std::move(Format));
  }
  // Selects the first format, or nothing when there is none, in which case SelectedFormat returns
  // null and the picture buttons are disabled.
  LBFormat->SetItemIndex(FormatObjects.empty() ? -1 : 0);
}

// Returns a pointer that FormatObjects still owns. It becomes invalid once the vector is cleared
// on the next show or at destruction.
TPlotExportFormat* TPlotExportFormBase::SelectedFormat() const {
  const int32_t Index = LBFormat->GetItemIndex();
  if (Index < 0 || Index >= FormatCount()) return nullptr;
  return FormatObjects[static_cast<size_t>(Index)].get();
}

// The extension typed by the user outranks the row selected in the list. Letter case is ignored
// and the first match wins; a name with an unknown or missing extension falls back to the selected
// format, which may be null.
TPlotExportFormat* TPlotExportFormBase::FormatForFile(const std::string& FileName) const {
  const std::string Ext = SysUtils::ExtractFileExt(FileName);
  for (const auto& F : FormatObjects)
    if (SysUtils::SameText("." + F->FileExtension(), Ext)) return F.get();
  return SelectedFormat();
}

void TPlotExportFormBase::ShowPictureOptions() {
  // Option forms shown earlier remain children of this sheet, so they are hidden first. Otherwise
  // the previous format's form would stay visible beside the new one.
  for (int i = 0; i < TabOptions->ControlCount(); ++i) TabOptions->GetControl(i)->SetVisible(false);
  TPlotExportFormat* Format = SelectedFormat();
  TForm* Options = Format ? Format->Options(true) : nullptr;
  // A format without an option form, or with an empty one, hides the Options sheet and leaves Size
  // as the page to work with.
  if (Options && Options->ControlCount() > 0) {
    TabOptions->SetTabVisible(true);
    PageOptions->SetActivePage(TabOptions);
    Options->SetParent(TabOptions);
    Options->SetAlign(TAlign::alClient);
    Options->SetVisible(true);
    PlotProcs::TranslateControl(Options);
  } else {
    TabOptions->SetTabVisible(false);
    PageOptions->SetActivePage(TabSize);
  }
}

void TPlotExportFormBase::UpdateButtonStates() {
  const TTabSheet* Page = PageControl1->GetActivePage();
  bool CanCopy = false, CanSave = false;
  if (Page == TabPicture) {
    CanCopy = CanSave = SelectedFormat() != nullptr;
  } else if (Page == TabData) {
    // Spreadsheet files are binary: they can be saved but not copied as text.
    CanSave = CanCopyData();
    CanCopy = CanSave && RGText->GetItemIndex() != dfExcel;
  } else if (Page == TabNative) {
    // Row 1 is the text form, the only native form that CopyClick can place on the clipboard.
    CanCopy = CBNativeFormat->GetItemIndex() == 1;
    CanSave = true;
  }
  BCopy->SetEnabled(CanCopy);
  BSave->SetEnabled(CanSave);
  // Mailing goes through a saved file, so it needs what saving needs plus a mail system.
  BSend->SetEnabled(CanSave && PlotExport::MapiAvailable());
}

void TPlotExportFormBase::SizeEdited(bool WidthEdited) {
  // Does nothing before the form is showing, during an update made by code, with the ratio box
  // unticked, or when the ratio is 0. The last test also prevents a division by zero below.
  if (!IsShowing() || UpdatingSize || !CBAspect->GetChecked() || AspectRatio == 0) return;
  // Moving the other up-down control fires its edit's handler, which comes back here. Without the
  // flag the two sizes would keep adjusting each other through rounding.
  UpdatingSize = true;
  struct TSizeDone {
    bool& Flag;
    ~TSizeDone() { Flag = false; }
  } Done{UpdatingSize};
  // With a ratio of 1.6, typing a width of 800 sets the height to 500, and typing a height of 125
  // sets the width to 200.
  if (WidthEdited)
    UDHeight->SetPosition(static_cast<int32_t>(std::nearbyint(UDWidth->GetPosition() / AspectRatio)));
  else
    UDWidth->SetPosition(static_cast<int32_t>(std::nearbyint(UDHeight->GetPosition() * AspectRatio)));
}

// ---- data choices -----------------------------------------------------------------------------

void TPlotExportFormBase::DataFormatChanged() {
  const bool IsText = RGText->GetItemIndex() == dfText;
  CBDelim->SetEnabled(IsText);
  // The custom box needs both conditions, text format and the Custom row. DelimiterChanged applies
  // the same test, so either control can change first.
  ECustom->SetEnabled(IsText && CBDelim->GetItemIndex() == 4);
  UpdateButtonStates();
}

void TPlotExportFormBase::DelimiterChanged() {
  const bool Custom = CBDelim->GetItemIndex() == 4;
  ECustom->SetEnabled(Custom && RGText->GetItemIndex() == dfText);
  // CanFocus guards the call because this also runs from FormShow and SaveCurrentPage, when the
  // box may be disabled or on a hidden page.
  if (Custom && ECustom->CanFocus()) ECustom->SetFocus();
}

char TPlotExportFormBase::DelimiterChar() const {
  switch (CBDelim->GetItemIndex()) {
    case 0: return ' ';
    case 2: return ',';
    case 3: return ';';
    case 4: {
      // An empty custom box counts as a space, so the text exporter still receives a usable
      // character.
      const std::string Text = ECustom->GetText();
      return Text.empty() ? ' ' : Text[0];
    }
    default: return '\t';
  }
}

int32_t TPlotExportFormBase::DataFormatNumber() const {
  const int32_t Kind = RGText->GetItemIndex();
  // Maps the controls to a DataFilter entry: XML (1) gives 6 and Excel (3) gives 8, while text
  // with Comma (row 2) gives 3. The clamp keeps a missing delimiter row inside 1 to 5.
  if (Kind > dfText) return Kind + 5;
  return std::clamp(CBDelim->GetItemIndex(), 0, 4) + 1;
}

void TPlotExportFormBase::UpdateNativeSize() {
  // Measuring writes the whole panel into memory, which can be costly, so it happens only while
  // the box is ticked. Otherwise the label goes back to a question mark.
  if (!CBFileSize->GetChecked()) {
    LabelSize->SetCaption("?");
    return;
  }
  const std::unique_ptr<TMemoryStream> Stream = NativeStream();
  LabelSize->SetCaption(SysUtils::Format(PlotConst::MsgBytes, {static_cast<int64_t>(Stream->GetSize())}));
}

// ---- base operations -----------------------------------------------------------------------------

void TPlotExportFormBase::SaveNative(const std::string& FileName, bool) {
  // The general version streams the panel as a component and ignores the flag for series data.
  // Without a panel it throws before a file is created, whereas NativeStream returns an empty
  // stream.
  TCustomPlotPanel* Panel = ExportedPanel();
  if (!Panel) throw Exception(PlotConst::MsgPanelPropertyIsNotSetInExportFormat);
  TMemoryStream Stream;
  Streaming::WriteComponent(Stream, Panel);
  Stream.SaveToFile(FileName);
}

std::unique_ptr<TMemoryStream> TPlotExportFormBase::NativeStream() {
  auto Stream = std::make_unique<TMemoryStream>();
  if (TCustomPlotPanel* Panel = ExportedPanel()) Streaming::WriteComponent(*Stream, Panel);
  return Stream;
}

void TPlotExportFormBase::PrepareForPanel() {
  // A plain panel has no series, so the data page and the series data box are hidden. The chart
  // dialog replaces this method and keeps them.
  TabData->SetTabVisible(false);
  CBNativeData->SetVisible(false);
}

// ---- copy, save, send -------------------------------------------------------------------------------

void TPlotExportFormBase::CopyClick() {
  const TTabSheet* Page = PageControl1->GetActivePage();
  THourglass Hourglass;
  if (Page == TabPicture) {
    if (TPlotExportFormat* Format = SelectedFormat()) {
      // The size fields are copied over just before use, so the format works with what the user
      // last entered.
      Format->Width = UDWidth->GetPosition();
      Format->Height = UDHeight->GetPosition();
      Format->Copy();
    }
  } else if (Page == TabData) {
    if (std::unique_ptr<TPlotExportData> Exporter = CreateDataExporter()) Exporter->CopyTextToClipboard();
  } else if (Page == TabNative && CBNativeFormat->GetItemIndex() == 1) {
    const std::unique_ptr<TMemoryStream> Stream = NativeStream();
    // Writing leaves the position at the end of the stream, so it is rewound before reading.
    Stream->SetPosition(0);
    Clipbrd::Clipboard().SetAsText(Stream->ReadAll());
  }
}

// Writes the active page to FileName. DataFilterNumber matters only on the data page, where 0
// means that the controls stay as they are. The hourglass starts here, so it does not cover the
// modal file dialogs in SaveClick.
void TPlotExportFormBase::SaveCurrentPage(const std::string& FileName, int32_t DataFilterNumber) {
  THourglass Hourglass;
  const TTabSheet* Page = PageControl1->GetActivePage();
  if (Page == TabPicture) {
    TPlotExportFormat* Format = FormatForFile(FileName);
    if (!Format) return;
    Format->Width = UDWidth->GetPosition();
    Format->Height = UDHeight->GetPosition();
    Format->SaveToFile(FileName);
  } else if (Page == TabNative) {
    SaveNative(FileName, CBNativeData->GetChecked());
  } else if (Page == TabData) {
    // Reverses DataFormatNumber: 7 selects row 2 (HTML) and 3 selects text with row 2 (Comma). The
    // controls have to be set first because CreateDataExporter reads its settings from them.
    if (DataFilterNumber > 5) {
      RGText->SetItemIndex(DataFilterNumber - 5);
    } else if (DataFilterNumber >= 1) {
      RGText->SetItemIndex(dfText);
      // The file type chosen in the save dialog names the delimiter too.
      CBDelim->SetItemIndex(DataFilterNumber - 1);
      DelimiterChanged();
    }
    if (std::unique_ptr<TPlotExportData> Exporter = CreateDataExporter()) Exporter->WriteToFile(FileName);
  }
}

void TPlotExportFormBase::SaveClick() {
  const TTabSheet* Page = PageControl1->GetActivePage();
  if (Page == TabPicture) {
    TPlotExportFormat* Format = SelectedFormat();
    if (!Format) return;
    SaveDialogPicture->DefaultExt = Format->FileExtension();
    // Offers the filter entry of the selected format first. After Execute the same field holds the
    // user's choice, which the loop below passes to the formats until one accepts it.
    SaveDialogPicture->FilterIndex = Format->FilterIndex();
    SaveDialogPicture->FileName.clear();
    if (!SaveDialogPicture->Execute()) return;
    // The filter entry chosen may switch a format's variant (an old-style metafile).
    for (const auto& F : FormatObjects)
      if (F->WantsFilterIndex(SaveDialogPicture->FilterIndex)) break;
    // The format that writes the file is looked up again from the file name's extension, so it can
    // differ from the one selected in the list.
    SaveCurrentPage(SaveDialogPicture->FileName, 0);
  } else if (Page == TabNative) {
    SaveDialogNative->FileName.clear();
    SaveDialogNative->DefaultExt = NativeExtension;
    SaveDialogNative->Filter = NativeFilter;
    if (!SaveDialogNative->Execute()) return;
    // A name typed with the extension in other letters is kept: the file written is
    // the one the replace question named.
    SaveCurrentPage(SysUtils::EnsureFileExt(SaveDialogNative->FileName, "." + NativeExtension), 0);
  } else if (Page == TabData) {
    SaveDialogData->FileName.clear();
    SaveDialogData->DefaultExt = "txt";
    SaveDialogData->Filter = DataFilter;
    // Opens the file dialog on the type that the page's controls describe. The type chosen there
    // is passed on and written back to those controls.
    SaveDialogData->FilterIndex = DataFormatNumber();
    if (!SaveDialogData->Execute()) return;
    SaveCurrentPage(SaveDialogData->FileName, SaveDialogData->FilterIndex);
  }
}

void TPlotExportFormBase::SendClick() {
  const TTabSheet* Page = PageControl1->GetActivePage();
  std::string Extension;
  int32_t DataNumber = 0;
  if (Page == TabPicture) {
    TPlotExportFormat* Format = SelectedFormat();
    if (!Format) return;
    Extension = Format->FileExtension();
  } else if (Page == TabNative) {
    Extension = NativeExtension;
  } else {
    // No file dialog opens here, so the extension comes from the DataFilter entry for the current
    // choice. Entries count from 0 and the number from 1, hence the minus one; a pattern like
    // "*.csv" gives "csv".
    DataNumber = DataFormatNumber();
    const auto Entries = Dialogs::ParseFilter(DataFilter);
    const std::string Pattern = Entries.at(static_cast<size_t>(DataNumber - 1)).second;
    Extension = Pattern.substr(Pattern.find('.') + 1);
  }
  // The mail program reads the attachment after this returns: the file stays
  // until the program ends instead of being deleted at once.
  const std::string FileName = PlotExport::KeptTempFileName(MailFileName, Extension);
  // The file must be complete before it is attached. An exception while saving leaves this method,
  // so no mail is started.
  SaveCurrentPage(FileName, DataNumber);
  PlotExport::SendByMail(FileName, MailFileName);
}
