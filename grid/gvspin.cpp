/*
 * Implements a numeric, date or time edit with a pair of spin buttons inside it. A press on a
 * button clicks it at once and then repeats by timer; the click travels through TGvSpinButton's
 * handlers to StepUp or StepDown, and the arrow keys call those two directly. The edit's text is
 * the value itself: getters parse it, a step changes the result, and setters format it and write
 * it back, with limits for numbers and dates. The caret decides which part of a date or time is
 * stepped, so the setters for those keep it in place.
 */
#include "grid/gvspin.h"

#include "grid/GridView.h"
#include "grid/GridXPVS.h"
#include "platform/gdi/DeviceContext.h"

#include <algorithm>
#include <cmath>

KV_CLASS_IMPL(TGridTimerSpeedButton, TSpeedButton) {}
KV_CLASS_IMPL(TGvSpinButton, TCustomControl) {}
KV_CLASS_IMPL(TGvSpinEdit, TCustomEdit) {}

namespace {

// Timer intervals in milliseconds, for the first repeat and the later ones. A button held for 650
// ms clicks on the press and at about 400, 500 and 600 ms, four times in all.
constexpr unsigned kFirstRepeat = 400, kNextRepeat = 100;

// Draws the arrow from four lines, starting at the tip. LineTo leaves out its end pixel, so line i
// covers 2 * i + 1 pixels: 1, 3, 5 and 7.
void DrawArrow(TCanvas& C, const TRect& R, TTimerBtnDirection D, TColor Color) {
  const int cx = (R.Left + R.Right) / 2, cy = (R.Top + R.Bottom) / 2;
  C.Pen->SetColor(Color);
  for (int i = 0; i < 4; ++i) {
    switch (D) {
      case TTimerBtnDirection::tbdLeft: C.MoveTo(cx - 2 + i, cy - i); C.LineTo(cx - 2 + i, cy + i + 1); break;
      case TTimerBtnDirection::tbdRight: C.MoveTo(cx + 1 - i, cy - i); C.LineTo(cx + 1 - i, cy + i + 1); break;
      case TTimerBtnDirection::tbdUp: C.MoveTo(cx - i, cy - 2 + i); C.LineTo(cx + i + 1, cy - 2 + i); break;
      case TTimerBtnDirection::tbdDown: C.MoveTo(cx - i, cy + 1 - i); C.LineTo(cx + i + 1, cy + 1 - i); break;
    }
  }
}

// Measures with a fresh canvas whose font nobody has set, so the result does not depend on the
// edit's own font.
int SystemTextHeight() {
  TBitmap b(1, 1);
  return b.GetCanvas()->TextHeight("0");
}

}  // namespace

// Makes a 9 x 6 bitmap that the caller owns. The arrow's rows are 1, 3, 5 and 7 pixels wide and
// stay within columns 1 to 7 and rows 1 to 4. The bottom-left pixel thus keeps the background
// colour, which the transparency depends on.
std::unique_ptr<TBitmap> gvspin::ArrowGlyph(bool Up) {
  auto b = std::make_unique<TBitmap>(9, 6);
  TCanvas& c = *b->GetCanvas();
  c.Brush->SetColor(clOlive);  // the bottom-left pixel's colour is transparent
  c.FillRect(TRect(0, 0, 9, 6));
  c.Pen->SetColor(clBlack);
  for (int row = 0; row < 4; ++row) {
    const int y = Up ? 1 + row : 4 - row;
    c.MoveTo(4 - row, y);
    c.LineTo(5 + row, y);
  }
  return b;
}

// ================================================================ TGridTimerSpeedButton

TGridTimerSpeedButton::TGridTimerSpeedButton(TComponent* AOwner) : TSpeedButton(AOwner) {}

void TGridTimerSpeedButton::SetXPLook(bool Value) {
  FXPLook = Value;
  Invalidate();
}

// Only an enabled button pressed with the left mouse button counts as held. Without AllowRepeat
// the method stops after marking that, and the click is left to the base class.
void TGridTimerSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TSpeedButton::MouseDown(Button, Shift, X, Y);
  if (Button != TMouseButton::mbLeft || !GetEnabled()) return;
  FHeld = true;
  if (GetParent()) GetParent()->Invalidate();
  if (!AllowRepeat) return;
  // The timer is created on the first repeating press, belongs to the button and is reused
  // afterwards.
  if (!FRepeatTimer) {
    FRepeatTimer = Create<TTimer>(this);
    FRepeatTimer->SetOnTimer([this](TObject*) { TimerExpired(); });
  }
  // Set again on each press, because TimerExpired leaves the short interval behind.
  FRepeatTimer->SetInterval(kFirstRepeat);
  FRepeatTimer->SetEnabled(true);
  // A repeating button steps on the press; its release adds no click.
  Click();
}

void TGridTimerSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The old state is kept so that a release without a press before it does not repaint the parent.
  // The timer stops before the base class sees the release.
  const bool held = FHeld;
  FHeld = false;
  if (FRepeatTimer) FRepeatTimer->SetEnabled(false);
  if (held && GetParent()) GetParent()->Invalidate();
  TSpeedButton::MouseUp(Button, Shift, X, Y);
}

void TGridTimerSpeedButton::TimerExpired() {
  if (!FRepeatTimer) return;
  // The first tick shortens the long opening delay; later ticks set the same value again.
  FRepeatTimer->SetInterval(kNextRepeat);
  if (!FHeld) return;
  try {
    Click();
  } catch (...) {
    // A click that throws ends the repeat; otherwise the same error would come back every 100 ms
    // while the button is held. The exception still goes on to the caller.
    FRepeatTimer->SetEnabled(false);
    throw;
  }
}

void TGridTimerSpeedButton::MouseEnter() {
  FMouseOver = true;
  Invalidate();
  TSpeedButton::MouseEnter();
}

void TGridTimerSpeedButton::MouseLeave() {
  FMouseOver = false;
  Invalidate();
  TSpeedButton::MouseLeave();
}

// Chooses one of three drawings: the themed one, a hand-drawn left or right arrow, or the base
// class's button with its glyph. ArrowGlyph only makes up and down arrows, which is why the
// sideways ones are drawn here.
void TGridTimerSpeedButton::Paint() {
  TCanvas& c = *GetCanvas();
  const TRect r = GetClientRect();
  if (FXPLook && GridXPVS::UseThemes()) {
    const int part = Direction == TTimerBtnDirection::tbdUp     ? 1
                     : Direction == TTimerBtnDirection::tbdDown ? 2
                     : Direction == TTimerBtnDirection::tbdRight ? 3
                                                                 : 4;
    // Held wins over hovered when both are true.
    const int state = FHeld ? 3 : FMouseOver ? 2 : 1;
    GridXPVS::HTHEME t = GridXPVS::OpenThemeData(GetParent(), "spin");
    GridXPVS::DrawThemeBackground(t, c, part, state, r, nullptr);
    GridXPVS::CloseThemeData(t);
    return;
  }
  if (Direction == TTimerBtnDirection::tbdLeft || Direction == TTimerBtnDirection::tbdRight) {
    c.Brush->SetStyle(bsSolid);
    c.Brush->SetColor(clBtnFace);
    c.FillRect(r);
    TRect e = r;
    // A flat button shows an edge only while it is held or under the mouse.
    if (!Flat || FHeld || FMouseOver) c.GetHandle()->DrawEdge(e, FHeld ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    c.Refresh();
    // The arrow moves one pixel right and down while held, so that it seems to sink with the
    // button.
    DrawArrow(c, FHeld ? TRect(r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1) : r, Direction,
              GetEnabled() ? clBlack : clGrayText);
    return;
  }
  TSpeedButton::Paint();
}

// ================================================================ TGvSpinButton

TGvSpinButton::TGvSpinButton(TComponent* AOwner) : TCustomControl(AOwner) {
  // Both buttons are built by one helper, so a handler or setting added there applies to up and
  // down alike.
  SetColor(clBtnFace);
  auto make = [this](TTimerBtnDirection D, bool Up) {
    auto* b = Create<TGridTimerSpeedButton>(this);
    b->SetParent(this);
    b->AllowRepeat = true;
    b->Direction = D;
    b->SetGlyph(gvspin::ArrowGlyph(Up).get());
    b->OnClick = [this](TObject* S) { BtnClick(S); };
    b->OnMouseDown = [this](TObject* S, TMouseButton B, TShiftState, int, int) { BtnMouseDown(S, B); };
    return b;
  };
  FUpButton = make(TTimerBtnDirection::tbdUp, true);
  FDownButton = make(TTimerBtnDirection::tbdDown, false);
  // Gives the space key a button to click before either one has been chosen.
  FFocusedButton = FUpButton;
  // Comes last because laying out the control needs both buttons to exist.
  SetBounds(0, 0, 15, 25);
}

// Null brings back the built-in arrow, which holds a single image, so NumGlyphs returns to 1 with
// it.
void TGvSpinButton::SetUpGlyph(const TBitmap* Value) {
  if (Value) {
    FUpButton->SetGlyph(Value);
    return;
  }
  FUpButton->SetGlyph(gvspin::ArrowGlyph(true).get());
  FUpButton->NumGlyphs = 1;
}

// Works like SetUpGlyph, with the arrow pointing down.
void TGvSpinButton::SetDownGlyph(const TBitmap* Value) {
  if (Value) {
    FDownButton->SetGlyph(Value);
    return;
  }
  FDownButton->SetGlyph(gvspin::ArrowGlyph(false).get());
  FDownButton->NumGlyphs = 1;
}

void TGvSpinButton::SetXPLook(bool Value) {
  FUpButton->SetXPLook(Value);
  FDownButton->SetXPLook(Value);
}

void TGvSpinButton::SetFlat(bool Value) {
  FUpButton->Flat = Value;
  FDownButton->Flat = Value;
  Invalidate();
}

// The parent's colour is read once, at this call; without a parent the button face colour is used.
void TGvSpinButton::SetTransparent(bool Value) {
  // The buttons draw over the parent's colour when transparent.
  SetColor(Value && GetParent() ? GetParent()->GetColor() : clBtnFace);
}

// The up button becomes the right one and the down button the left one, but their click handlers
// stay the same, so right still means up.
void TGvSpinButton::SetDirection(TSpinDirection Value) {
  FDirection = Value;
  if (Value == spHorizontal) {
    FUpButton->Direction = TTimerBtnDirection::tbdRight;
    FDownButton->Direction = TTimerBtnDirection::tbdLeft;
    SetWidth(20);
  } else {
    FUpButton->Direction = TTimerBtnDirection::tbdUp;
    FDownButton->Direction = TTimerBtnDirection::tbdDown;
    SetWidth(15);
  }
  // Called directly because SetWidth may leave the size as it was, while the buttons still have to
  // move.
  AdjustSize();
  Invalidate();
}

// Splits the area between the buttons. Upright at 15 x 25, half is 12: the up button covers rows 0
// to 11 and the down button rows 11 to 24. They share one row, and the lower one takes the odd
// pixel.
void TGvSpinButton::AdjustSize() {
  int w = GetWidth();
  const int h = GetHeight();
  if (FDirection == spVertical) {
    // Too narrow a control is widened first, and the layout is left to the resize which that
    // causes. The sideways case below does the same with 20.
    if (w < 15) {
      SetWidth(15);
      return;
    }
    const int half = h / 2;
    FUpButton->SetBounds(0, 0, w, half);
    FDownButton->SetBounds(0, half - 1, w, h - half + 1);
  } else {
    if (w < 20) {
      SetWidth(20);
      return;
    }
    const int half = w / 2;
    FDownButton->SetBounds(0, 0, half, h);
    FUpButton->SetBounds(half + 1, 0, half, h);
  }
}

void TGvSpinButton::Resize() {
  AdjustSize();
  TCustomControl::Resize();
}

void TGvSpinButton::Paint() { TCustomControl::Paint(); }

// The remembered button changes only if this control can take the focus by itself, as only then do
// its own keys matter.
void TGvSpinButton::SetFocusBtn(TGridTimerSpeedButton* Btn) {
  if (GetTabStop() && CanFocus() && Btn != FFocusedButton) {
    FFocusedButton = Btn;
    Invalidate();
  }
}

// Up and down also move the remembered button, so a following space repeats the same direction.
// The key is still passed to the base class afterwards.
void TGvSpinButton::KeyDown(uint16_t& Key, TShiftState Shift) {
  switch (Key) {
    case VK_UP: SetFocusBtn(FUpButton); FUpButton->Click(); break;
    case VK_DOWN: SetFocusBtn(FDownButton); FDownButton->Click(); break;
    case VK_SPACE: FFocusedButton->Click(); break;
    default: break;
  }
  TCustomControl::KeyDown(Key, Shift);
}

void TGvSpinButton::BtnMouseDown(TObject* Sender, TMouseButton Button) {
  if (Button != TMouseButton::mbLeft) return;
  // The cast relies on this handler being attached only to the two buttons made in the
  // constructor.
  SetFocusBtn(static_cast<TGridTimerSpeedButton*>(Sender));
  if (FocusControl && FocusControl->GetTabStop() && FocusControl->CanFocus() && !FocusControl->Focused())
    FocusControl->SetFocus();
  else if (GetTabStop() && CanFocus())
    SetFocus();
}

// Handlers receive this control as the sender, not the inner button that was clicked.
void TGvSpinButton::BtnClick(TObject* Sender) {
  if (Sender == FUpButton && OnUpClick) OnUpClick(this);
  if (Sender == FDownButton && OnDownClick) OnDownClick(this);
}

// ================================================================ TGvSpinEdit

TGvSpinEdit::TGvSpinEdit(TComponent* AOwner) : TCustomEdit(AOwner) {
  FButton = Create<TGvSpinButton>(this);
  FButton->SetBounds(0, 0, 15, 17);
  FButton->SetParent(this);
  // A press on a spin button then sends the focus to the text instead of to the buttons.
  FButton->FocusControl = this;
  FButton->OnUpClick = [this](TObject*) { StepUp(); };
  FButton->OnDownClick = [this](TObject*) { StepDown(); };
  TCustomEdit::SetText("0");
  // Places the button and the text rectangle, once the button exists.
  Resize();
}

// Equal bounds mean no limit apart from the range of int. The sum comes in as 64 bits, so
// 2147483647 + 1 is clamped and does not wrap. std::max keeps the bounds in order, as std::clamp
// requires: with a minimum of 10 and a maximum of 5 the result is 10.
int TGvSpinEdit::LimitInt(int64_t V) const {
  if (MinValue == MaxValue) return static_cast<int>(std::clamp<int64_t>(V, INT32_MIN, INT32_MAX));
  return static_cast<int>(std::clamp<int64_t>(V, MinValue, std::max(MinValue, MaxValue)));
}

// Equal bounds switch the limit off, as they do in LimitInt and LimitDate.
double TGvSpinEdit::LimitFloat(double V) const {
  if (MinFloatValue == MaxFloatValue) return V;
  if (V < MinFloatValue) return MinFloatValue;
  if (V > MaxFloatValue) return MaxFloatValue;
  return V;
}

TDateTime TGvSpinEdit::LimitDate(TDateTime V) const {
  if (MinDateValue == MaxDateValue) return V;
  if (V < MinDateValue) return MinDateValue;
  if (V > MaxDateValue) return MaxDateValue;
  return V;
}

// Text that is not a whole number reads as MinValue. The result is not limited: with a maximum of
// 100, a typed 250 is returned as 250 until a setter or DoExit corrects it.
int TGvSpinEdit::GetValue() const {
  int32_t v = 0;
  return SysUtils::TryStrToInt(SysUtils::Trim(GetText()), v) ? v : MinValue;
}

void TGvSpinEdit::SetValue(int Value) {
  SetText(std::to_string(LimitInt(Value)));
  // With typing switched off the whole text is shown as selected, since there is no use for a
  // caret.
  if (!FEditorEnabled) SelectAll();
}

double TGvSpinEdit::GetFloatValue() const {
  double v = 0;
  return SysUtils::TryTextToFloat(SysUtils::Trim(GetText()), v, SysUtils::TNumberText::ntChart) ? v : MinFloatValue;
}

void TGvSpinEdit::SetFloatValue(double Value) {
  const double v = LimitFloat(Value);
  // A precision of 0 means as many digits as needed, not none: 2.5 stays 2.5, while a precision of
  // 2 writes two decimals.
  SetText(FPrecision != 0 ? SysUtils::FloatToStrF(v, SysUtils::TFloatFormat::ffFixed, 15, FPrecision)
                          : SysUtils::FloatToStr(v));
}

TDateTime TGvSpinEdit::GetDateValue() const {
  const std::string t = SysUtils::Trim(GetText());
  // The constructor's initial "0" and an empty text count as the present moment, so an edit
  // switched to dates starts at today. Other text that is no date gives MinDateValue.
  if (t.empty() || t == "0") return SysUtils::Now();
  TDateTime d = 0;
  return SysUtils::TryStrToDate(t, d, ::FormatSettings) ? d : MinDateValue;
}

void TGvSpinEdit::SetDateValue(TDateTime Value) {
  // The value is remembered before the loading test, so that Loaded can write it later. It is
  // stored as given, and the limit applies only to the text.
  FLastDate = Value;
  if (FLoading) return;
  WriteKeepingCaret(SysUtils::DateToStr(LimitDate(Value)));
}

// Text that is no time reads as 0, which is midnight.
TDateTime TGvSpinEdit::GetTimeValue() const {
  TDateTime t = 0;
  return SysUtils::TryStrToTime(SysUtils::Trim(GetText()), t, ::FormatSettings) ? t : 0;
}

void TGvSpinEdit::SetTimeValue(TDateTime Value) {
  FLastTime = Value;
  if (FLoading) return;
  WriteKeepingCaret(SysUtils::TimeToStr(Value));
}

// Replacing the text could move the caret, and StepDate and StepTime choose the part from it.
// Putting it back lets repeated steps change the same part.
void TGvSpinEdit::WriteKeepingCaret(const std::string& Text) {
  const int caret = GetSelStart();
  SetText(Text);
  SetSelStart(caret);
}

// Reads the present text by the new type's rules and writes it back in that type's format. With a
// precision of 2, for example, 12 becomes a number with two decimals.
void TGvSpinEdit::SetSpinType(TGvSpinType Value) {
  FSpinType = Value;
  switch (Value) {
    case sptNormal: SetValue(GetValue()); break;
    case sptFloat: SetFloatValue(GetFloatValue()); break;
    case sptDate: SetDateValue(GetDateValue()); break;
    case sptTime: SetTimeValue(GetTimeValue()); break;
  }
}

void TGvSpinEdit::SetPrecision(int Value) {
  FPrecision = Value;
  if (FSpinType == sptFloat) SetFloatValue(GetFloatValue());
}

void TGvSpinEdit::Loaded() {
  // Must be cleared first, because the date and time setters only remember their value while it is
  // set.
  FLoading = false;
  if (FSpinType == sptDate) SetDateValue(FLastDate);
  if (FSpinType == sptTime) SetTimeValue(FLastTime);
  SetSpinType(FSpinType);
}

void TGvSpinEdit::SetDirection(TSpinDirection Value) {
  FButton->SetDirection(Value);
  // Growing by one pixel and shrinking back leaves the width as it was but forces a resize, which
  // makes room for the button's new width of 15 or 20.
  SetWidth(GetWidth() + 1);
  SetWidth(GetWidth() - 1);
}

void TGvSpinEdit::SetSpinFlat(bool Value) {
  FSpinFlat = Value;
  FButton->SetFlat(Value);
}

void TGvSpinEdit::SetSpinTransparent(bool Value) {
  FSpinTransparent = Value;
  FButton->SetTransparent(Value);
  SetWidth(GetWidth() + 1);
  SetWidth(GetWidth() - 1);
}

void TGvSpinEdit::StepUp() {
  if (GetReadOnly()) {
    GridView::Beep();
    return;
  }
  switch (FSpinType) {
    // The value is widened before the increment is added, so a step at the edge of int cannot
    // overflow before LimitInt clamps it.
    case sptNormal: SetValue(LimitInt(static_cast<int64_t>(GetValue()) + Increment)); break;
    case sptFloat: SetFloatValue(GetFloatValue() + IncrementFloat); break;
    case sptDate: StepDate(1); break;
    case sptTime: StepTime(1); break;
  }
}

void TGvSpinEdit::StepDown() {
  if (GetReadOnly()) {
    GridView::Beep();
    return;
  }
  switch (FSpinType) {
    case sptNormal: SetValue(LimitInt(static_cast<int64_t>(GetValue()) - Increment)); break;
    case sptFloat: SetFloatValue(GetFloatValue() - IncrementFloat); break;
    case sptDate: StepDate(-1); break;
    case sptTime: StepTime(-1); break;
  }
}

namespace {

// Positions of the first and second separator in the text (npos-like -1 when absent).
void SeparatorPositions(const std::u16string& Text, char Sep, int& First, int& Second) {
  // Gives indexes into the wide text: "12.05.2024" yields 2 and 5. Further separators are ignored.
  First = Second = -1;
  for (int i = 0; i < static_cast<int>(Text.size()); ++i)
    if (Text[static_cast<size_t>(i)] == static_cast<char16_t>(static_cast<unsigned char>(Sep))) {
      if (First < 0) First = i;
      else if (Second < 0) Second = i;
    }
}

// Before a separator: the caret stands at or left of it; a missing one lies at the end.
bool CaretBefore(int Caret, int SepPos) { return SepPos >= 0 && Caret <= SepPos; }

}  // namespace

// The caret's place picks what is stepped: up to the first separator the day, up to the second the
// month, and after it, or without separators, the year. In "31.01.2024" a caret at 4 steps the
// month, and one step up gives 29 February 2024.
void TGvSpinEdit::StepDate(int Sign) {
  int first, second;
  SeparatorPositions(GetTextWide(), ::FormatSettings.DateSeparator, first, second);
  const int caret = GetSelStart();
  const TDateTime d = GetDateValue();
  int y, m, day;
  SysUtils::DecodeDate(d, y, m, day);
  const double timePart = d - std::floor(d);
  TDateTime result;
  if (CaretBefore(caret, first)) {
    // Dates count in days, so adding 1 also crosses the end of a month or year.
    result = d + Sign;
  } else {
    if (CaretBefore(caret, second)) {
      // Leaving the range 1 to 12 carries into the year: December plus one is January of the next.
      // A year outside 1 to 9999 ends the method with the text unchanged.
      m += Sign;
      if (m < 1) { m = 12; --y; }
      if (m > 12) { m = 1; ++y; }
    } else {
      y += Sign;
    }
    // A day the new month lacks becomes its last day (29 February in a common year gives the 28th).
    if (y < 1 || y > 9999) return;
    day = std::min(day, SysUtils::DaysInAMonth(y, m));
    result = SysUtils::EncodeDate(y, m, day) + timePart;
  }
  SetDateValue(result);
}

void TGvSpinEdit::StepTime(int Sign) {
  int first, second;
  SeparatorPositions(GetTextWide(), ::FormatSettings.TimeSeparator, first, second);
  const int caret = GetSelStart();
  // One hour, minute or second as a fraction of a day, by the same caret rule as in StepDate;
  // without separators it is seconds.
  const double step = CaretBefore(caret, first) ? 1.0 / 24 : CaretBefore(caret, second) ? 1.0 / 1440 : 1.0 / 86400;
  double t = GetTimeValue();
  t -= std::floor(t);
  if (Sign > 0) {
    t += step;
  } else {
    // A whole day is added first so that the result cannot be negative: 00:00 less one hour gives
    // 23/24, or 23:00.
    t = t + 1 - step;
  }
  // Only the time of day is written: past midnight either way wraps around.
  t = std::nearbyint(t * SysUtils::MSecsPerDay) / SysUtils::MSecsPerDay;
  // The rounding to whole milliseconds comes before this test, so a sum just short of midnight
  // becomes 1 and then 0. 23:30 plus an hour ends as 00:30.
  if (t >= 1) t -= 1;
  SetTimeValue(t);
}

// Starts from a wide set of characters and then narrows it by type, text and caret. Control
// characters below 32 pass the first test, except Enter.
bool TGvSpinEdit::AcceptChar(TKeyChar Key) {
  const SysUtils::TFormatSettings& fs = ::FormatSettings;
  auto is = [Key](char c) { return Key == static_cast<TKeyChar>(static_cast<unsigned char>(c)); };
  bool ok = (Key >= u'0' && Key <= u'9') || Key == u'+' || Key == u'-' || is(fs.DecimalSeparator) ||
            is(fs.ThousandSeparator) || is(fs.TimeSeparator) || is(fs.DateSeparator) ||
            (Key < 32 && Key != u'\r');
  // A time separator belongs to time edits only, but a number may use the same character as its
  // decimal or thousands separator. The date separator is handled the same way below.
  if (ok && is(fs.TimeSeparator) && FSpinType != sptTime)
    ok = FSpinType == sptFloat && (fs.TimeSeparator == fs.DecimalSeparator || fs.TimeSeparator == fs.ThousandSeparator);
  if (ok && is(fs.DateSeparator) && FSpinType != sptDate)
    ok = FSpinType == sptFloat && (fs.DateSeparator == fs.DecimalSeparator || fs.DateSeparator == fs.ThousandSeparator);
  const std::u16string& text = GetTextWide();
  const char16_t dec = static_cast<char16_t>(static_cast<unsigned char>(fs.DecimalSeparator));
  if (ok && FSpinType == sptFloat && Key != 8 && Key != u'\r' && Key != 27) {
    const size_t at = text.find(dec);
    if (is(fs.DecimalSeparator) && at != std::u16string::npos) ok = false;
    // Refuses another digit once the decimals are full. With a precision of 2 and "1.25", typing
    // after the point is refused; typing before it, or over a selection, is still allowed.
    if (ok && FPrecision > 0 && at != std::u16string::npos && GetSelStart() > static_cast<int>(at) &&
        GetSelLength() == 0 && static_cast<int>(text.size() - at - 1) >= FPrecision)
      ok = false;
  }
  if (ok && FSpinType == sptTime && is(fs.TimeSeparator) &&
      std::count(text.begin(), text.end(), static_cast<char16_t>(static_cast<unsigned char>(fs.TimeSeparator))) >= 2)
    ok = false;
  // With typing switched off, printable characters and Backspace are refused, while other control
  // characters keep the answer found above.
  if (ok && !FEditorEnabled && (Key >= 32 || Key == 8)) ok = false;
  return ok;
}

void TGvSpinEdit::KeyDown(uint16_t& Key, TShiftState Shift) {
  if (Key == VK_UP) {
    StepUp();
    // Clearing the key keeps the base edit from also moving the caret.
    Key = 0;
    return;
  }
  if (Key == VK_DOWN) {
    StepDown();
    Key = 0;
    return;
  }
  if (Key == VK_RETURN && ReturnIsTab) Key = VK_TAB;
  // Delete is stopped here because it arrives as a key press without a character, so AcceptChar
  // does not see it.
  if (Key == VK_DELETE && !FEditorEnabled) Key = 0;
  TCustomEdit::KeyDown(Key, Shift);
}

void TGvSpinEdit::KeyPress(TKeyChar& Key) {
  const SysUtils::TFormatSettings& fs = ::FormatSettings;
  // Done before the check, so that the thousands key types a decimal separator and is tested as
  // one, including the rule against a second.
  if (FSpinType == sptFloat && Key == static_cast<TKeyChar>(static_cast<unsigned char>(fs.ThousandSeparator)))
    Key = static_cast<TKeyChar>(static_cast<unsigned char>(fs.DecimalSeparator));
  if (!AcceptChar(Key)) {
    Key = 0;
    GridView::Beep();
    return;
  }
  TCustomEdit::KeyPress(Key);
}

// Cutting and pasting change the text without passing through AcceptChar, so both test for typing
// and read-only themselves.
void TGvSpinEdit::CutToClipboard() {
  if (FEditorEnabled && !GetReadOnly()) TCustomEdit::CutToClipboard();
}

void TGvSpinEdit::PasteFromClipboard() {
  if (FEditorEnabled && !GetReadOnly()) TCustomEdit::PasteFromClipboard();
}

void TGvSpinEdit::DoEnter() {
  // AutoSelect is changed only for the base class's call and put back after it, so the owner's
  // setting survives.
  const bool keep = AutoSelect;
  // A click into text that can be typed places the caret instead of selecting.
  if (EnteredByMouse() && FEditorEnabled) AutoSelect = false;
  TCustomEdit::DoEnter();
  AutoSelect = keep;
}

// Corrects typed values when the focus leaves: the setter limits what the getter reads, so 250
// with bounds 0 and 100 becomes 100. Text within the bounds is not rewritten, and times have no
// bounds.
void TGvSpinEdit::DoExit() {
  switch (FSpinType) {
    case sptNormal:
      if (MinValue != MaxValue && (GetValue() < MinValue || GetValue() > MaxValue)) SetValue(GetValue());
      break;
    case sptFloat:
      if (MinFloatValue != MaxFloatValue && (GetFloatValue() < MinFloatValue || GetFloatValue() > MaxFloatValue))
        SetFloatValue(GetFloatValue());
      break;
    case sptDate:
      if (MinDateValue != MaxDateValue && (GetDateValue() < MinDateValue || GetDateValue() > MaxDateValue))
        SetDateValue(GetDateValue());
      break;
    case sptTime: break;
  }
  TCustomEdit::DoExit();
}

// Adds a quarter of the smaller of the two font heights as spacing. With heights 16 and 13 and a
// border that is 16 + 3 + 2 + 4 = 25.
int TGvSpinEdit::MinHeight() {
  TBitmap b(1, 1);
  b.GetCanvas()->Font->Assign(*GetFont());
  const int f = b.GetCanvas()->TextHeight("0");
  const int s = std::min(f, SystemTextHeight());
  return f + s / 4 + 2 + (GetBorder() ? 4 : 0);
}

void TGvSpinEdit::SetEditRect() {
  const int i = GetBorder() ? 0 : 1;
  const int bw = FButton->GetWidth();
  // The text ends two pixels before the button's width. A bordered edit with a client width of 100
  // and a button of 15 ends at 83, so typed text does not run under the button.
  SetTextRect(TRect(i + (GetBorder() ? 2 : 0), i, GetClientWidth() - bw - 2 - i, GetClientHeight() + 1));
}

void TGvSpinEdit::Resize() {
  const int mh = MinHeight();
  // An edit that is too low is made higher first, and the resize from that does the layout.
  if (GetHeight() < mh) {
    SetHeight(mh);
    return;
  }
  const int e = GetBorder() ? 5 : 1;
  const int bw = FButton->GetWidth();
  // With a border, a width of 100 and a button of 15 put the button at 80. The text rectangle is
  // set after it, because it depends on the button's width.
  FButton->SetBounds(GetWidth() - bw - e, 0, bw, GetHeight() - e);
  SetEditRect();
  TCustomEdit::Resize();
}
