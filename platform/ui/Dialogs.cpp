/*
 * Builds request records for message, input, file, colour, font and print dialogs, hands them to
 * the current UserSeam and copies confirmed answers back. No window is created here, so whoever
 * stands behind the seam decides how a question is asked. Cancelled dialogs leave the caller's
 * values as they were. The file dialog does the most: it loops until a choice passes its checks or
 * the person gives up, using the filter and extension helpers to settle each name. Those helpers
 * work on text alone and never touch the disk.
 */
#include "platform/ui/Dialogs.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/ResStrings.h"
#include "platform/rtl/Restore.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace {

// Shared start of the message functions, which then adjust single fields. An empty button list
// becomes a lone OK, so DefaultButton, a zero-based position in the list, has a button to point
// at.
TMessageRequest MessageRequest(const std::string& Msg, TMsgDlgType DlgType, const std::vector<TMsgDlgBtn>& Buttons) {
  TMessageRequest request;
  request.Caption = Dialogs::DlgTypeCaption(DlgType);
  request.Text = Msg;
  request.DlgType = DlgType;
  request.Buttons = Buttons.empty() ? std::vector<TMsgDlgBtn>{TMsgDlgBtn::mbOK} : Buttons;
  // The default button is OK, else Yes, else the first.
  request.DefaultButton = 0;
  // The order of this list is the preference: {No, Yes} gives index 1, while {Retry, Cancel} has
  // neither and stays at 0.
  for (TMsgDlgBtn preferred : {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbYes}) {
    auto it = std::find(request.Buttons.begin(), request.Buttons.end(), preferred);
    if (it != request.Buttons.end()) {
      request.DefaultButton = static_cast<int>(it - request.Buttons.begin());
      break;
    }
  }
  return request;
}

}  // namespace

std::string Dialogs::DlgTypeCaption(TMsgDlgType DlgType) {
  switch (DlgType) {
    case TMsgDlgType::mtWarning: return ResStrings::Load(ResStrings::SMsgDlgWarning);
    case TMsgDlgType::mtError: return ResStrings::Load(ResStrings::SMsgDlgError);
    case TMsgDlgType::mtInformation: return ResStrings::Load(ResStrings::SMsgDlgInformation);
    case TMsgDlgType::mtConfirmation: return ResStrings::Load(ResStrings::SMsgDlgConfirm);
    // Kinds without a caption of their own, such as mtCustom, carry the application title.
    default: return Application->Title;
  }
}

TModalResult Dialogs::MessageDlg(const std::string& Msg, TMsgDlgType DlgType, const std::vector<TMsgDlgBtn>& Buttons,
                                 int) {
  return UserSeam::Current().MessageBox(MessageRequest(Msg, DlgType, Buttons));
}

TModalResult Dialogs::MessageDlg(const std::string& Msg, TMsgDlgType DlgType, const std::vector<TMsgDlgBtn>& Buttons,
                                 int, TMsgDlgBtn DefaultButton) {
  TMessageRequest request = MessageRequest(Msg, DlgType, Buttons);
  const auto it = std::find(request.Buttons.begin(), request.Buttons.end(), DefaultButton);
  // A DefaultButton that is not among the buttons leaves the choice made by MessageRequest.
  if (it != request.Buttons.end()) request.DefaultButton = static_cast<int>(it - request.Buttons.begin());
  return UserSeam::Current().MessageBox(request);
}

std::string Dialogs::ReplaceQuestion(const std::string& FileName) {
  return SysUtils::ExtractFileName(FileName) + " already exists. Replace it?";
}

TModalResult Dialogs::MessageDlgPos(const std::string& Msg, TMsgDlgType DlgType,
                                    const std::vector<TMsgDlgBtn>& Buttons, int, int X, int Y) {
  TMessageRequest request = MessageRequest(Msg, DlgType, Buttons);
  // A negative X or Y leaves Position unset, so both must be zero or more to place the box.
  if (X >= 0 && Y >= 0) request.Position = TPoint(X, Y);
  return UserSeam::Current().MessageBox(request);
}

void Dialogs::ShowMessage(const std::string& Msg) {
  TMessageRequest request = MessageRequest(Msg, TMsgDlgType::mtCustom, {TMsgDlgBtn::mbOK});
  request.Caption = Application->Title;
  UserSeam::Current().MessageBox(request);
}

void Dialogs::ShowNotice(const std::string& Msg, TForm* Owner) {
  TMessageRequest request = MessageRequest(UserSeam::FitMessageText(Msg), TMsgDlgType::mtCustom, {TMsgDlgBtn::mbOK});
  request.Caption = Application->Title;
  request.Owner = Owner;
  UserSeam::Current().ShowNotice(request);
}

// The text identifies the notice, so it must pass through the same FitMessageText as in
// ShowNotice, or a shortened text would no longer match.
void Dialogs::EndNotice(const std::string& Msg) { UserSeam::Current().EndNotice(UserSeam::FitMessageText(Msg)); }

// The result of InputQuery is dropped, so a cancel looks the same as confirming the default.
// Callers that must tell them apart need InputQuery.
std::string Dialogs::InputBox(const std::string& Caption, const std::string& Prompt, const std::string& Default) {
  std::string value = Default;
  InputQuery(Caption, Prompt, value);
  return value;
}

bool Dialogs::InputQuery(const std::string& Caption, const std::string& Prompt, std::string& Value) {
  auto answer = UserSeam::Current().InputBox(TInputRequest{Caption, Prompt, Value});
  if (!answer) return false;
  Value = *answer;
  return true;
}

// Splits at every bar, then pairs the parts: "Text|*.txt|All" gives three parts and one pair. A
// pair with empty patterns is dropped too, so a filter index counts the pairs that are kept. An
// empty filter gives no pairs.
std::vector<std::pair<std::string, std::string>> Dialogs::ParseFilter(const std::string& Filter) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t bar = Filter.find('|', start);
    parts.push_back(Filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  std::vector<std::pair<std::string, std::string>> filters;
  for (size_t i = 0; i + 1 < parts.size(); i += 2)
    if (!parts[i + 1].empty()) filters.emplace_back(parts[i], parts[i + 1]);
  return filters;
}

std::string Dialogs::ApplyDefaultExt(const std::string& Name, const std::string& DefaultExt) {
  if (DefaultExt.empty() || Name.empty() || !SysUtils::ExtractFileExt(Name).empty()) return Name;
  // DefaultExt may be written with or without its dot: "txt" and ".txt" both turn "report" into
  // "report.txt". A lone "." adds nothing.
  std::string ext = DefaultExt[0] == '.' ? DefaultExt.substr(1) : DefaultExt;
  return ext.empty() ? Name : Name + "." + ext;
}

namespace {
// The extensions (".dat", lower case) of a filter's patterns "*.dat;*.txt"; Any
// is set by a pattern that takes every name ("*", "*.*").
std::vector<std::string> PatternExtensions(const std::string& Patterns, bool& Any) {
  // For "*.dat; *.TXT" the result is ".dat" and ".txt", in the order written. Patterns with
  // further wildcards, such as "*.d?t", name no single extension and are passed over.
  std::vector<std::string> exts;
  Any = false;
  size_t start = 0;
  while (start <= Patterns.size()) {
    size_t end = Patterns.find(';', start);
    if (end == std::string::npos) end = Patterns.size();
    const std::string pattern = SysUtils::Trim(Patterns.substr(start, end - start));
    if (pattern == "*" || pattern == "*.*")
      Any = true;
    else if (pattern.size() > 2 && pattern.compare(0, 2, "*.") == 0 && pattern.find_first_of("*?", 2) == std::string::npos)
      exts.push_back(SysUtils::LowerCase(pattern.substr(1)));
    start = end + 1;
  }
  return exts;
}
}  // namespace

// Tries the chosen type first, then the other types, and changes the name last. FilterIndex is
// both read and written, and it moves when another type owns the typed extension.
std::string Dialogs::ResolveSaveName(const std::string& Name,
                                     const std::vector<std::pair<std::string, std::string>>& Filters,
                                     int& FilterIndex, bool ReplaceTyped) {
  // The index is 1-based. Outside the filters there is no type to agree with, so the name goes
  // back unchanged.
  if (Name.empty() || FilterIndex < 1 || FilterIndex > static_cast<int>(Filters.size())) return Name;
  const std::string typed = SysUtils::LowerCase(SysUtils::ExtractFileExt(Name));
  bool any = false;
  const std::vector<std::string> chosen = PatternExtensions(Filters[static_cast<size_t>(FilterIndex) - 1].second, any);
  // The extension includes its dot, so a name ending in a bare "." counts as having none.
  const bool hasExt = typed.size() > 1;
  if (any && hasExt) return Name;
  if (hasExt && std::find(chosen.begin(), chosen.end(), typed) != chosen.end()) return Name;
  // With "*.dat" chosen and "*.txt" as the second filter, "a.txt" keeps its name and FilterIndex
  // becomes 2.
  if (hasExt)
    for (size_t i = 0; i < Filters.size(); ++i) {
      bool otherAny = false;
      const std::vector<std::string> exts = PatternExtensions(Filters[i].second, otherAny);
      if (std::find(exts.begin(), exts.end(), typed) != exts.end()) {
        FilterIndex = static_cast<int>(i) + 1;
        return Name;
      }
    }
  // A type made of wildcards alone offers nothing to append.
  if (chosen.empty()) return Name;
  // The first pattern of the chosen type supplies the extension, here and in the append below, so
  // the order inside a filter matters.
  if (ReplaceTyped && hasExt) return SysUtils::ChangeFileExt(Name, chosen.front());
  // A name ending in "." gets the extension without a second dot.
  return (Name.back() == '.' ? Name.substr(0, Name.size() - 1) : Name) + chosen.front();
}

// Starts from sixteen white entries and overwrites those with a readable line, so order and gaps
// don't matter and a later line for the same letter wins. "ColorB=FF8000" puts 0xFF8000 in entry
// 1.
std::vector<TColor> Dialogs::CustomColorsFromLines(const TStringList& Lines) {
  std::vector<TColor> colors(16, clWhite);
  for (int i = 0; i < Lines.Count(); ++i) {
    const std::string name = SysUtils::UpperCase(Lines.Names(i));
    if (name.size() != 6 || name.compare(0, 5, "COLOR") != 0) continue;
    // The letters A to P become 0 to 15. Names were raised to upper case, so "colorb" works as
    // well.
    const int k = name[5] - 'A';
    if (k < 0 || k >= 16) continue;
    const std::string value = Lines.ValueFromIndex(i).substr(0, 9);
    unsigned long parsed = 0;
    char* end = nullptr;
    if (!value.empty()) parsed = std::strtoul(value.c_str(), &end, 16);
    // The end pointer must have reached the end of the text, so a value such as "12G4" is skipped
    // whole instead of being read as 0x12.
    if (value.empty() || !end || *end != '\0' || parsed > 0xFFFFFFFFul) continue;
    // The mask keeps the low 24 bits and drops a leading byte of an eight-digit value.
    colors[static_cast<size_t>(k)] = static_cast<TColor>(parsed & 0xFFFFFF);
  }
  return colors;
}

// Replaces the former contents of Lines. Entries past the sixteenth are ignored, because the
// reader knows no letter after P. The six padded digits make 0xFF "0000FF".
void Dialogs::CustomColorsToLines(const std::vector<TColor>& Colors, TStringList& Lines) {
  Lines.Clear();
  for (size_t i = 0; i < Colors.size() && i < 16; ++i) {
    char line[32];
    std::snprintf(line, sizeof line, "Color%c=%06X", static_cast<char>('A' + i),
                  static_cast<unsigned>(Colors[i]) & 0xFFFFFFu);
    Lines.Add(line);
  }
}

// ---------------------------------------------------------------- TOpenDialog

TOpenDialog::TOpenDialog(TComponent* AOwner) : TCommonDialog(AOwner), FFiles(std::make_unique<TStringList>()) {}

TOpenDialog::~TOpenDialog() = default;

namespace {
// A folder as a path comparable with another (none: the current folder).
std::string FolderOf(const std::string& Folder) {
  // Turns relative and dotted paths into one spelling, so "/a/b/" and "/a/x/../b" both become
  // "/a/b". If the absolute path can't be found, the given path is normalised instead. A root
  // keeps its separator.
  const std::filesystem::path path(Folder.empty() ? std::string(".") : Folder);
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(path, ec);
  const std::filesystem::path normal = (ec ? path : full).lexically_normal();
  return (normal.has_filename() ? normal : normal.parent_path()).string();  // no trailing separator
}
}  // namespace

// Each round asks the seam, publishes the choice in FileName, Files and FilterIndex, raises the
// change events and then collects vetoes. The members change before the handlers run, so handlers
// can read the choice from the dialog. A veto starts another round from the refused choice.
bool TOpenDialog::Execute() {
  TFileDialogRequest request;
  request.Kind = Kind();
  request.Title = Title;
  request.Filters = Dialogs::ParseFilter(Filter);
  request.FilterIndex = FilterIndex;
  request.InitialDir = InitialDir;
  request.FileName = FileName;
  request.DefaultExt = DefaultExt;
  request.MultiSelect = Options.Contains(TOpenOption::ofAllowMultiSelect);
  request.OverwritePrompt = Options.Contains(TOpenOption::ofOverwritePrompt);
  request.FileMustExist = Options.Contains(TOpenOption::ofFileMustExist);
  request.NoPlacesBar = OptionsEx.Contains(TOpenOptionEx::ofExNoPlacesBar);
  // A destructor raises OnClose, so each way out after this point reaches it, including an
  // exception from a handler.
  struct TCloseGuard {
    TOpenDialog* Dialog;
    ~TCloseGuard() {
      if (Dialog->OnClose) Dialog->OnClose(Dialog);
    }
  };
  if (OnShow) OnShow(this);
  // Locals are destroyed in reverse order. Being declared ahead of the two restores makes this one
  // run last, so OnClose sees the final FileName and FilterIndex.
  const TCloseGuard closing{this};  // after the values below are settled
  TRestore<std::string> keepName(FileName, FileName);
  TRestore<int> keepIndex(FilterIndex, FilterIndex);
  // Files has no restore object, so its old text is kept here and put back by hand on cancel.
  const std::string oldFiles = FFiles->GetText();
  std::string folder = FolderOf(InitialDir);
  for (;;) {
    auto result = UserSeam::Current().FileDialog(request);
    // An answer without files counts as a cancel.
    if (!result || result->Files.empty()) {
      FFiles->SetText(oldFiles);
      return false;
    }
    // An index outside the filters (a seam answering oddly) keeps the old one.
    int chosenIndex = FilterIndex;
    if (result->FilterIndex >= 1 && result->FilterIndex <= static_cast<int>(request.Filters.size()))
      chosenIndex = result->FilterIndex;
    FFiles->Clear();
    for (const std::string& f : result->Files) {
      // A save names one file: the typed extension and the chosen type are made to agree.
      if (request.Kind == TFileDialogKind::Save && !request.Filters.empty())
        FFiles->Add(Dialogs::ResolveSaveName(f, request.Filters, chosenIndex, ReplaceTypedExt));
      else
        FFiles->Add(Dialogs::ApplyDefaultExt(f, DefaultExt));
    }
    // Compared only now because ResolveSaveName may have moved the index to the type of the typed
    // extension.
    if (chosenIndex != FilterIndex) {
      FilterIndex = chosenIndex;
      if (OnTypeChange) OnTypeChange(this);
    }
    // With several files chosen, FileName is the first.
    FileName = FFiles->Get(0);
    // The first round compares with InitialDir, later ones with the folder last seen, so choosing
    // twice in one folder raises the event once at most.
    if (const std::string now = FolderOf(std::filesystem::path(FileName).parent_path().string()); now != folder) {
      folder = now;
      if (OnFolderChange) OnFolderChange(this);
    }
    if (OnSelectionChange) OnSelectionChange(this);
    // The checks run in order and each needs the one before to pass: included items, the replace
    // question, then OnCanClose. The item loop stops at the first refusal.
    bool accepted = true;
    if (Options.Contains(TOpenOption::ofEnableIncludeNotify) && OnIncludeItem)
      for (int i = 0; i < FFiles->Count() && accepted; ++i) OnIncludeItem(this, FFiles->Get(i), accepted);
    if (accepted && request.Kind == TFileDialogKind::Save && Options.Contains(TOpenOption::ofOverwritePrompt)) {
      std::error_code ec;
      // The error code overload doesn't throw; a path that can't be examined reads as absent and
      // no question is asked.
      if (std::filesystem::exists(FileName, ec))
        accepted = Dialogs::MessageDlg(Dialogs::ReplaceQuestion(FileName), TMsgDlgType::mtWarning,
                                       {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, 0, TMsgDlgBtn::mbNo) == mrYes;
    }
    if (accepted && OnCanClose) OnCanClose(this, accepted);
    if (accepted) {
      // Keeps the current values, including any change an event handler made to them.
      keepName.Keep(FileName);
      keepIndex.Keep(FilterIndex);
      return true;
    }
    // The next round opens on the refused name, type and folder, so the person corrects the choice
    // instead of starting over.
    request.FileName = FileName;
    request.FilterIndex = FilterIndex;
    request.InitialDir = folder;
  }
}

// ---------------------------------------------------------------- TColorDialog

TColorDialog::TColorDialog(TComponent* AOwner)
    : TCommonDialog(AOwner), FCustomColors(std::make_unique<TStringList>()) {}

TColorDialog::~TColorDialog() = default;

bool TColorDialog::Execute() {
  TColorRequest request;
  request.Color = Color;
  // Custom colours are passed on when there are lines. Likewise, an answer without custom colours
  // leaves the stored lines alone.
  if (FCustomColors->Count() > 0) request.CustomColors = Dialogs::CustomColorsFromLines(*FCustomColors);
  auto result = UserSeam::Current().ColorDialog(request);
  if (!result) return false;
  Color = result->Color;
  if (!result->CustomColors.empty()) Dialogs::CustomColorsToLines(result->CustomColors, *FCustomColors);
  return true;
}

// ---------------------------------------------------------------- TFontDialog

TFontDialog::TFontDialog(TComponent* AOwner) : TCommonDialog(AOwner), FFont(std::make_unique<TFont>()) {}

TFontDialog::~TFontDialog() = default;

// Copies into the font already owned, so pointers from GetFont stay valid. Null is ignored.
void TFontDialog::SetFont(const TFont* Value) {
  if (Value) FFont->Assign(*Value);
}

bool TFontDialog::Execute() {
  // The dialog edits a copy: a cancelled dialog leaves the font as it was.
  TFont edited;
  edited.Assign(*FFont);
  if (!UserSeam::Current().FontDialog(edited)) return false;
  FFont->Assign(edited);
  return true;
}

// ---------------------------------------------------------------- TPrintDialog

bool TPrintDialog::Execute() {
  TPrintRequest request;
  request.MinPage = MinPage;
  // The request never has a maximum below its minimum: 5 and 1 are sent as 5 and 5. The member
  // keeps its own value.
  request.MaxPage = std::max(MaxPage, MinPage);
  request.FromPage = FromPage;
  request.ToPage = ToPage;
  request.PageNumbers = PageNumbers;
  request.Copies = Copies;
  auto result = UserSeam::Current().PrintDialog(request);
  if (!result) return false;
  // Reached on confirmation alone, so a cancel changes no member. The page limits are input and
  // are not written back.
  AllPages = result->AllPages;
  FromPage = result->FromPage;
  ToPage = result->ToPage;
  Copies = result->Copies;
  PrinterName = result->PrinterName;
  return true;
}

bool Shell::Open(const std::string& Target) { return UserSeam::Current().ShellOpen(Target); }
