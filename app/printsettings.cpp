/*
 * Keeps the picture settings in one reusable form and saves charts as bitmap files according to
 * them. The texts in the form's controls are the settings themselves: no other copy exists, and
 * they are parsed anew for each use. Saving either draws the chart at its screen size or works out
 * a pixel size from axis ranges, scales and resolution, with the fonts enlarged meanwhile. The
 * resolution is then patched into the bitmap's header bytes before they are written; a bitmap file
 * already on disk can be patched the same way.
 */
#include "app/printsettings.h"

#include <cmath>
#include <memory>
#include <vector>

#include "app/DialogFields.h"
#include "chart/engine/Chart.h"
#include "chart/engine/PlotEngine_Marks.h"
#include "numerics/Supermath2d.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/FileStore.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "views/PseudoSection2d.h"
#include "views/Section2D.h"

// The one form, made on first use by ShowPictureSettings or SetBitmapResolution with the
// application as owner. Being weak, the reference is tested before use and the form made again if
// it has gone.
WeakRef<Tprntset> printsettings::prntset;

KV_CLASS_IMPL(Tprntset, TForm) {}

namespace {

constexpr double MinDpi = 10.0, MaxDpi = 2400.0;

// Fonts enlarged for the length of a scope: each gets its exact former height
// back when the scope ends, also when drawing or writing fails.
class [[nodiscard]] TFontEnlargement {
 public:
  explicit TFontEnlargement(int32_t Delta) : FDelta(Delta) {}
  ~TFontEnlargement() {
    for (const TSaved& s : FSaved) s.Font->SetHeight(s.Height);
  }
  // A copy would hold the same saved heights and put them back a second time when it ends.
  TFontEnlargement(const TFontEnlargement&) = delete;
  TFontEnlargement& operator=(const TFontEnlargement&) = delete;
  // A null font or a delta of 0 changes nothing. The height is saved before the size changes, so a
  // failure in between still restores it. The size never drops below 1: size 8 with a delta of -10
  // gives 1.
  void Enlarge(TFont* Font) {
    if (!Font || FDelta == 0) return;
    FSaved.push_back({Font, Font->GetHeight()});
    Font->SetSize(std::max(1, Font->GetSize() + FDelta));
  }

 private:
  struct TSaved {
    TFont* Font;
    int32_t Height;
  };
  int32_t FDelta;
  std::vector<TSaved> FSaved;
};

// Writes the low byte first whatever the machine's own byte order, as bitmap headers require: 3937
// (hex 0F61) becomes 61 0F 00 00. The caller makes sure that four bytes exist at Offset.
void Put32(std::string& Bytes, size_t Offset, int32_t Value) {
  const auto v = static_cast<uint32_t>(Value);
  for (size_t i = 0; i < 4; ++i) Bytes[Offset + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

uint32_t Get32(const std::string& Bytes, size_t Offset) {
  uint32_t v = 0;
  // The cast to uint8_t comes first because a plain char may be signed; a byte of 80 hex or more
  // would otherwise set all the higher bits too.
  for (size_t i = 0; i < 4; ++i) v |= uint32_t(static_cast<uint8_t>(Bytes[Offset + i])) << (8 * i);
  return v;
}

// The pixel length of an axis range on the chart as last laid out.
double AxisSpan(const TChartAxis& Axis) {
  // The absolute value is needed because pixels grow downwards, so a vertical axis can have its
  // maximum at the smaller pixel.
  return std::fabs(double(Axis.ValueToPixel(Axis.GetMaximum())) - double(Axis.ValueToPixel(Axis.GetMinimum())));
}

// A null Dpi leaves the resolution as SaveToBytes produced it. The patch is made in memory, so the
// file is written just once.
bool WriteBitmap(const TBitmap& Bitmap, const std::string& FileName, const double* Dpi, std::string& Problem) {
  const std::vector<uint8_t> data = Bitmap.SaveToBytes();
  std::string bytes(data.begin(), data.end());
  if (Dpi) printsettings::PatchBitmapResolution(bytes, *Dpi);
  std::string error;
  if (!FileStore::WriteFileAtomic(FileName, bytes, error)) {
    Problem = PlotProcs::CannotWritePicture(FileName, error);
    return false;
  }
  return true;
}

// Lays the chart out again at its screen size (the axes' pixels serve the
// mouse), then repaints it.
void LayOutOnScreen(TCustomChart& Chart) {
  // SaveChartPicture also calls this from its catch block, before it sets Problem; an exception
  // let out here would escape to its caller without that message.
  try {
    Chart.MakeBitmap(clWhite, Chart.PanelRect());
  } catch (const std::exception&) {
    // The repaint below lays it out as well.
  }
  Chart.Invalidate();
}

}  // namespace

Tprntset::Tprntset(TComponent* AOwner) : TForm(AOwner) {
  SetName("prntset");
  SetCaption("Picture settings");
  SetBorderStyle(TFormBorderStyle::bsToolWindow);
  SetClientWidth(258);
  SetClientHeight(232);
  Position = TPosition::poDesktopCenter;

  struct TRow {
    const char* Caption;
    const char* Text;
    TEdit** Edit;
  };
  // The texts set here are the settings in effect until the user edits them, also when the form is
  // made just to read the resolution.
  const TRow rows[] = {{"Vertical scale           1:", "20", &Edit1},
                       {"Horizontal scale       1:", "50", &Edit2},
                       {"Print resolution", "100", &Edit3}};
  int top = 12;
  for (const TRow& row : rows) {
    DialogFields::AddLabel(this, row.Caption, 12, top, 130);
    *row.Edit = DialogFields::AddEdit(this, 150, top, 96);
    (*row.Edit)->SetText(row.Text);
    top += 32;
  }
  DialogFields::AddLabel(this, "Font size                  +", 12, top, 130);
  SpinEdit1 = Create<TSpinEdit>(this);
  SpinEdit1->SetParent(this);
  SpinEdit1->SetBounds(150, top, 96, 21);
  SpinEdit1->SetValue(0);
  top += 36;
  CheckBox1 = Create<TCheckBox>(this);
  CheckBox1->SetParent(this);
  CheckBox1->SetBounds(12, top, 150, 17);
  CheckBox1->SetCaption("Automatic");
  CheckBox1->SetChecked(true);

  BitBtn1 = Create<TButton>(this);
  BitBtn1->SetParent(this);
  BitBtn1->SetBounds(91, 192, 75, 27);
  BitBtn1->SetCaption("Ok");
  BitBtn1->Default = true;
  BitBtn1->OnClick = [this](TObject* S) { BitBtn1Click(S); };
  OnCloseQuery = [this](TObject* S, bool& CanClose) { FormCloseQuery(S, CanClose); };
  DialogFields::FitToContent(*this);
}

// Runs the full ReadSettings for its checks and drops the values; the message names the first
// field refused.
bool Tprntset::SettingsAllowed() {
  double vScale = 0, hScale = 0, dpi = 0;
  int32_t delta = 0;
  std::string problem;
  if (ReadSettings(vScale, hScale, dpi, delta, problem)) return true;
  Dialogs::MessageDlg(problem, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
  return false;
}

void Tprntset::BitBtn1Click(TObject*) {
  if (SettingsAllowed()) SetModalResult(mrOk);
}

void Tprntset::FormCloseQuery(TObject*, bool& CanClose) {
  // "Ok" has checked already; the close button checks the same, since the texts
  // stay in effect however the dialog closes.
  if (GetModalResult() != mrOk) CanClose = SettingsAllowed();
}

// Kept apart from ReadSettings so that SetBitmapResolution can use the resolution even while a
// scale field holds a bad text.
std::optional<double> Tprntset::ReadResolution(std::string& Problem) const {
  return DialogFields::ReadRealIn(*Edit3, "Print resolution", MinDpi, MaxDpi, Problem);
}

// Fields are checked in the order vertical scale, horizontal scale, resolution, font size, and
// reading stops at the first bad one. The results are assigned only after all four pass, so on
// false the caller's variables keep their values.
bool Tprntset::ReadSettings(double& VerticalScale, double& HorizontalScale, double& Dpi, int32_t& FontDelta,
                            std::string& Problem) const {
  struct TField {
    const TEdit* Edit;
    const char* Name;
    double* Value;
  };
  const TField scales[] = {{Edit1, "Vertical scale", &VerticalScale}, {Edit2, "Horizontal scale", &HorizontalScale}};
  double values[2] = {};
  for (size_t i = 0; i < 2; ++i) {
    const TField& f = scales[i];
    const auto v = DialogFields::ReadReal(f.Edit->GetText(), f.Name, Problem);
    if (!v) return false;
    // Written as a negated comparison so that a NaN is refused as well as zero and negative
    // numbers.
    if (!(*v > 0.0)) {
      Problem = std::string(f.Name) + ": \"" + f.Edit->GetText() + "\" is not allowed; enter a number greater than 0.";
      return false;
    }
    values[i] = *v;
  }
  const auto dpi = ReadResolution(Problem);
  if (!dpi) return false;
  const auto delta = DialogFields::ReadWhole(*SpinEdit1, "Font size", Problem);
  if (!delta) return false;
  for (size_t i = 0; i < 2; ++i) *scales[i].Value = values[i];
  Dpi = *dpi;
  FontDelta = *delta;
  return true;
}

// The extension is replaced by .bmp whatever the caller gave. With "Automatic" ticked the chart is
// drawn at its panel size, and the scales, resolution and font size are neither read nor checked.
bool Tprntset::SaveChartPicture(const std::string& FileName, TCustomChart& Chart, std::string& Problem) {
  const std::string name = SysUtils::ChangeFileExt(FileName, ".bmp");
  try {
    if (CheckBox1->GetChecked()) {
      const std::unique_ptr<TBitmap> picture = Chart.MakeBitmap(clWhite, Chart.PanelRect());
      return WriteBitmap(*picture, name, nullptr, Problem);
    }
    double vScale = 0, hScale = 0, dpi = 0;
    int32_t delta = 0;
    if (!ReadSettings(vScale, hScale, dpi, delta, Problem)) return false;

    bool saved = false;
    {
      // Declared in a block of its own so that the fonts are back at their former heights before
      // LayOutOnScreen runs below. When something throws, unwinding restores them before the catch
      // block lays the chart out.
      TFontEnlargement fonts(delta);
      TChartAxis* axes[4] = {Chart.LeftAxis(), Chart.TopAxis(), Chart.BottomAxis(), Chart.RightAxis()};
      for (TChartAxis* a : axes) fonts.Enlarge(a->LabelsFont());
      for (TChartAxis* a : axes) fonts.Enlarge(a->Title()->Font());
      fonts.Enlarge(Chart.Title()->Font());
      fonts.Enlarge(Chart.Legend()->Font());
      // The chart is laid out at its screen size with the larger fonts, so that
      // the axes know their pixel spans; no window message runs meanwhile.
      Chart.MakeBitmap(clWhite, Chart.PanelRect());
      // The fonts of the marks and of the colour bar grow only now, so the layout above was made
      // with their former sizes.
      for (int i = 0; i < Chart.SeriesCount(); ++i)
        if (auto* marks = dynamic_cast<TSeriesMarks*>(Chart.GetSeries(i)->Marks())) fonts.Enlarge(marks->Font());
      if (auto* section = dynamic_cast<TPseudoSection2d*>(&Chart)) fonts.Enlarge(section->ColorBarFont.get());
      if (auto* section = dynamic_cast<TTModelSection2d*>(&Chart)) fonts.Enlarge(section->ColorBarFont.get());

      // Dots per centimetre: a scale is thus the number of axis units drawn on one centimetre.
      const double dpcm = dpi / 2.54;
      const TChartAxis& bottom = *Chart.BottomAxis();
      const TChartAxis& left = *Chart.LeftAxis();
      const TRect panel = Chart.PanelRect();
      // The axis range is scaled, while the space around the axis keeps its screen pixels. A range
      // of 100 at scale 50 and 100 dpi takes 100 / 50 * 39.37 = 78.74 pixels; a 600-pixel panel
      // with a 500-pixel axis adds 100, and 178.74 rounds to 179.
      const double width = (bottom.GetMaximum() - bottom.GetMinimum()) / hScale * dpcm +
                           (double(panel.Right - panel.Left) - AxisSpan(bottom));
      const double height = (left.GetMaximum() - left.GetMinimum()) / vScale * dpcm +
                            (double(panel.Bottom - panel.Top) - AxisSpan(left));
      // Must come before the casts to int32_t, as converting a NaN or an out-of-range double is
      // undefined. The product is tested too: 20000 x 4000 passes the side limit but makes
      // 80000000 pixels.
      if (!std::isfinite(width) || !std::isfinite(height) || std::nearbyint(width) < 1 ||
          std::nearbyint(height) < 1 || std::nearbyint(width) > printsettings::MaxPictureSide ||
          std::nearbyint(height) > printsettings::MaxPictureSide ||
          std::nearbyint(width) * std::nearbyint(height) > double(printsettings::MaxPicturePixels)) {
        // The limits are spelled out as text here, so a change of MaxPictureSide or
        // MaxPicturePixels needs this message changed too.
        Problem = "The picture would be " + Supermath2d::FloatToStrDec(0, 1, width) + " x " +
                  Supermath2d::FloatToStrDec(0, 1, height) +
                  " pixels; a picture may have at most 32767 pixels a side and 67108864 pixels in all. "
                  "Choose larger scales or a lower resolution.";
        return false;
      }
      const int32_t w = static_cast<int32_t>(std::nearbyint(width));
      const int32_t h = static_cast<int32_t>(std::nearbyint(height));
      const std::unique_ptr<TBitmap> picture = Chart.MakeBitmap(clWhite, TRect(0, 0, w, h));
      saved = WriteBitmap(*picture, name, &dpi, Problem);
    }
    LayOutOnScreen(Chart);
    return saved;
  } catch (const std::exception& e) {
    LayOutOnScreen(Chart);
    Problem = "Cannot save the picture \"" + name + "\": " + e.what();
    return false;
  }
}

// Converts with 39.37007874 inches to the metre: 100 dpi gives 3937. The clamp keeps the result at
// or below 39370079, which fits an int32_t.
int32_t printsettings::PixelsPerMetre(double Dpi) {
  return static_cast<int32_t>(std::nearbyint(std::clamp(Dpi, 0.0, 1e6) * 39.37007874));
}

// Bytes stay untouched when the result is false.
bool printsettings::PatchBitmapResolution(std::string& Bytes, double Dpi) {
  // File header (14 bytes), then the info header whose first field is its size.
  if (Bytes.size() < 14 + 40 || Bytes[0] != 'B' || Bytes[1] != 'M') return false;
  // The offsets below hold for the 40-byte info header; the older 12-byte one has no resolution
  // fields, and writing there would damage other data.
  if (Get32(Bytes, 14) != 40) return false;
  const int32_t ppm = PixelsPerMetre(Dpi);
  // Horizontal resolution at 38 (14 + 24), vertical at 42; both get the same value, for square
  // pixels.
  Put32(Bytes, 38, ppm);
  Put32(Bytes, 42, ppm);
  return true;
}

// Reads the whole file, patches it in memory and writes it back. A file that can't be read or has
// another header is left as it is.
bool printsettings::SetBitmapResolution(const std::string& FileName, double Dpi, std::string& Problem) {
  std::string bytes, error;
  if (!FileStore::ReadFile(FileName, bytes, error)) {
    Problem = "Cannot read the picture \"" + FileName + "\": " + error + ".";
    return false;
  }
  if (!PatchBitmapResolution(bytes, Dpi)) {
    Problem = "\"" + FileName + "\" is no bitmap file with a 40-byte info header; its resolution stays.";
    return false;
  }
  if (!FileStore::WriteFileAtomic(FileName, bytes, error)) {
    Problem = PlotProcs::CannotWritePicture(FileName, error);
    return false;
  }
  return true;
}

bool printsettings::SetBitmapResolution(const std::string& FileName, std::string& Problem) {
  if (!prntset) prntset = Create<Tprntset>(Application);
  const auto dpi = prntset->ReadResolution(Problem);
  // A refused resolution ends here with Problem already set, before the file is opened.
  return dpi && SetBitmapResolution(FileName, *dpi, Problem);
}

// The same form is shown each time, so it opens with the texts last entered. It is hidden first in
// case it is still on screen.
void printsettings::ShowPictureSettings() {
  if (!prntset) prntset = Create<Tprntset>(Application);
  prntset->Hide();
  prntset->ShowModal();
}
