/*
 * Draws picture buttons with a caption, a glyph that varies by state and a choice of frame styles.
 * TabcButtonGlyph cuts the image for a state out of a picture strip or an image list when it is
 * first needed and keeps it in a glyph list shared by all glyphs of that size. Any change to what
 * went into those images has to give them back first, after which they are rebuilt on demand.
 * TabcPicBtn turns mouse, focus and enabled state into a glyph state, places glyph and caption
 * with CalcLayout and paints frame, glyph, caption and focus rectangle in that order. Mouse and
 * key events are offered to the drag support before the button sees them.
 */
#include "controls/abcbtn.h"

#include "platform/ui/AppActivation.h"
#include "platform/ui/MouseCapture.h"

#include <algorithm>
#include <map>
#include <utility>

using enum TabcButtonStyle;

// ---------------------------------------------------------------- TabcGlyphList

namespace {
// The map is created on first use, so glyphs made during static initialisation find it ready. It
// holds the lists by pointer, so a list's address stays the same as others are added.
std::map<std::pair<int, int>, std::unique_ptr<TabcGlyphList>>& GlyphLists() {
  static std::map<std::pair<int, int>, std::unique_ptr<TabcGlyphList>> lists;
  return lists;
}
}  // namespace

TabcGlyphList::TabcGlyphList(int AWidth, int AHeight) : FWidth(AWidth), FHeight(AHeight) {}

// Returns a list owned by the map; callers do not delete it. Acquiring counts nothing: a list
// lives until Release frees its last image, so an image should be added straight after.
TabcGlyphList* TabcGlyphList::Acquire(int AWidth, int AHeight) {
  auto& slot = GlyphLists()[{AWidth, AHeight}];
  if (!slot) slot = std::make_unique<TabcGlyphList>(AWidth, AHeight);
  return slot.get();
}

TabcGlyphList* TabcGlyphList::Find(int AWidth, int AHeight) {
  auto it = GlyphLists().find({AWidth, AHeight});
  return it == GlyphLists().end() ? nullptr : it->second.get();
}

// Turns a bitmap into stored pixels in which clNone marks the transparent ones. The image must
// have exactly the list's size.
std::vector<TColor> TabcGlyphList::Pixels(const TBitmap& Image, TColor MaskColor) const {
  if (Image.GetWidth() != FWidth || Image.GetHeight() != FHeight) throw EInvalidOperation("Invalid image size");
  // The mask may be a system colour, which has to be resolved before it can be compared with real
  // pixels. clNone asks for no masking.
  const TColor mask = MaskColor == clNone ? clNone : ColorToRGB(MaskColor);
  std::vector<TColor> pixels(static_cast<size_t>(FWidth) * static_cast<size_t>(FHeight));
  for (int y = 0; y < FHeight; ++y)
    for (int x = 0; x < FWidth; ++x) {
      const TColor c = Image.GetPixelColor(x, y);
      pixels[static_cast<size_t>(y * FWidth + x)] = c == mask ? clNone : c;
    }
  return pixels;
}

// Takes the first freed slot before growing, so with slot 1 of three free the answer is 1. The
// pixels are converted first, so an image of the wrong size raises before a slot is touched.
int TabcGlyphList::AddMasked(const TBitmap& Image, TColor MaskColor) {
  std::vector<TColor> pixels = Pixels(Image, MaskColor);
  auto freeSlot = std::find(FUsed.begin(), FUsed.end(), false);
  if (freeSlot != FUsed.end()) {
    const size_t i = static_cast<size_t>(freeSlot - FUsed.begin());
    FImages[i] = std::move(pixels);
    FUsed[i] = true;
    return static_cast<int>(i);
  }
  FImages.push_back(std::move(pixels));
  FUsed.push_back(true);
  return SlotCount() - 1;
}

void TabcGlyphList::Replace(int Index, const TBitmap& Image) {
  if (Index < 0 || Index >= SlotCount() || !FUsed[static_cast<size_t>(Index)])
    throw EInvalidOperation("Unable to Replace Image");
  // Passing clNone makes the replacement opaque, even where the old image was transparent.
  FImages[static_cast<size_t>(Index)] = Pixels(Image, clNone);
}

// Frees a slot without moving the others, so indices held by other glyphs stay valid. A null list
// or an index out of range is ignored.
void TabcGlyphList::Release(TabcGlyphList* List, int Index) {
  if (!List || Index < 0 || Index >= List->SlotCount()) return;
  List->FUsed[static_cast<size_t>(Index)] = false;
  List->FImages[static_cast<size_t>(Index)].clear();
  // Freeing the last image destroys the list itself, so the caller must not use its pointer
  // afterwards.
  if (List->UsedCount() == 0) GlyphLists().erase({List->FWidth, List->FHeight});
}

int TabcGlyphList::UsedCount() const { return static_cast<int>(std::count(FUsed.begin(), FUsed.end(), true)); }

// The checked access raises for a freed slot, whose pixels have been cleared.
TColor TabcGlyphList::Pixel(int Index, int X, int Y) const {
  return FImages.at(static_cast<size_t>(Index)).at(static_cast<size_t>(Y * FWidth + X));
}

void TabcGlyphList::Draw(TCanvas& Canvas, int X, int Y, int Index) const {
  if (Index < 0 || Index >= SlotCount() || !FUsed[static_cast<size_t>(Index)]) return;
  const auto& img = FImages[static_cast<size_t>(Index)];
  for (int y = 0; y < FHeight; ++y)
    for (int x = 0; x < FWidth; ++x)
      if (const TColor c = img[static_cast<size_t>(y * FWidth + x)]; c != clNone) Canvas.SetPixel(X + x, Y + y, c);
}

// Draws the image with a quarter of the highlight colour mixed in. The stored pixels stay
// unchanged, and the highlight colour is resolved at each call, so a changed colour scheme shows
// at the next paint.
void TabcGlyphList::DrawBlend25(TCanvas& Canvas, int X, int Y, int Index) const {
  if (Index < 0 || Index >= SlotCount() || !FUsed[static_cast<size_t>(Index)]) return;
  const TColor hl = ColorToRGB(clHighlight);
  const auto& img = FImages[static_cast<size_t>(Index)];
  // Three parts image to one part highlight, rounded down: 200 with 100 gives 175.
  auto mix = [](int a, int b) { return static_cast<uint8_t>((a * 3 + b) / 4); };
  for (int y = 0; y < FHeight; ++y)
    for (int x = 0; x < FWidth; ++x)
      if (const TColor c = img[static_cast<size_t>(y * FWidth + x)]; c != clNone)
        Canvas.SetPixel(X + x, Y + y,
                        RGB(mix(GetRValue(c), GetRValue(hl)), mix(GetGValue(c), GetGValue(hl)),
                            mix(GetBValue(c), GetBValue(hl))));
}

// ---------------------------------------------------------------- TabcButtonGlyph

TabcButtonGlyph::TabcButtonGlyph() : FPicture(std::make_unique<TPicture>()) {
  // The state images are copies of what the image list held, so a change in the list makes them
  // stale. They are dropped before the owner hears of it and repaints.
  FImageLink.OnChange = [this] {
    DropImages();
    Changed();
  };
}

TabcButtonGlyph::~TabcButtonGlyph() { DropImages(); }

void TabcButtonGlyph::Changed() {
  if (OnChange) OnChange();
}

// Gives all cached state images back to the shared list. The list cannot vanish before the last of
// them is released, because each one still held counts as used; after that FList may point to a
// destroyed list and is cleared.
void TabcButtonGlyph::DropImages() {
  for (int& i : FIndex) {
    if (i >= 0) TabcGlyphList::Release(FList, i);
    i = -1;
  }
  FList = nullptr;
}

void TabcButtonGlyph::SetPicture(const TPicture* Value) {
  // Has to come before the new picture is assigned: the cached images belong to a list of the old
  // glyph size.
  DropImages();
  FPicture->Assign(Value);
  // A strip of square glyphs is recognised by its proportions: 64 by 16 gives 4 glyphs, while 40
  // by 16 leaves a remainder and 96 by 16 would give 6, so both count as one glyph.
  const int w = FPicture->GetWidth(), h = FPicture->GetHeight();
  // A picture without height holds one glyph (no division by zero).
  FNumGlyphs = h > 0 && w % h == 0 && w / h > 0 && w / h < 6 ? w / h : 1;
  // Until a transparent colour is set explicitly, each new bitmap supplies its own from the bottom
  // left pixel.
  if (!FTransparentSet && !FPicture->Empty() && h > 0)
    if (auto* bmp = dynamic_cast<TBitmap*>(FPicture->GetGraphic())) FTransparentColor = bmp->GetPixelColor(0, h - 1);
  Changed();
}

// Counts above 5 become 5. Zero and below become 1 unless an image list is in use, where they are
// kept; GlyphSize guards its division against them.
void TabcButtonGlyph::SetNumGlyphs(TabcNumGlyphs Value) {
  if (Value > 5) Value = 5;
  if (!UsesImageList() && (Value <= 0 || Value > 5)) Value = 1;
  if (Value == FNumGlyphs) return;
  DropImages();
  FNumGlyphs = Value;
  Changed();
}

void TabcButtonGlyph::SetHighlight(TabcGlyphHighlight Value) {
  if (Value == FHighlight) return;
  DropImages();
  FHighlight = Value;
  Changed();
}

TColor TabcButtonGlyph::GetTransparentColor() const { return FTransparentColor; }

void TabcButtonGlyph::SetTransparentColor(TColor Value) {
  // Setting the colour already in use still goes through the first time, because it marks the
  // colour as chosen and stops SetPicture from replacing it.
  if (Value == FTransparentColor && FTransparentSet) return;
  FTransparentSet = true;
  FTransparentColor = Value;
  DropImages();
  Changed();
}

// The button colour is painted into most state images, so a new one discards them. Unlike the
// other setters it does not call Changed: Paint calls it on every pass, and a notification would
// invalidate the button from within its own painting. The early return keeps the cache alive
// between paints.
void TabcButtonGlyph::SetColor(TColor Value) {
  if (Value == FColor) return;
  DropImages();
  FColor = Value;
}

void TabcButtonGlyph::SetImages(TImageList* Value) {
  DropImages();
  FImages = Value;
  if (Value)
    Value->RegisterChanges(&FImageLink);
  else if (TImageList* old = FImageLink.Sender())
    old->UnRegisterChanges(&FImageLink);
  Changed();
}

void TabcButtonGlyph::SetImageIndex(int Value) {
  DropImages();
  FImageIndex = Value;
  Changed();
}

// Decides between image list and picture strip. An index of -1 or one past the list's end falls
// back to the picture.
bool TabcButtonGlyph::UsesImageList() const {
  const TImageList* list = FImages.Get();
  // A list being freed has already let go of the link.
  return list && FImageLink.Sender() == list && FImageIndex >= 0 && FImageIndex < list->Count();
}

bool TabcButtonGlyph::HasGlyph() const {
  const TSize s = GlyphSize();
  return s.cx > 0 && s.cy > 0;
}

// The size of one glyph, not of the strip: a 64 by 16 picture with 4 glyphs gives 16 by 16. It
// also picks the shared list, so it must not change while images are cached.
TSize TabcButtonGlyph::GlyphSize() const {
  if (UsesImageList()) return TSize(FImages.Get()->GetWidth(), FImages.Get()->GetHeight());
  if (FPicture->Empty()) return TSize(0, 0);
  return TSize(FPicture->GetWidth() / std::max(FNumGlyphs, 1), FPicture->GetHeight());
}

// Copies one glyph into Out. With KeepTransparent the transparent pixels keep the transparent
// colour, so the caller can still recognise them; otherwise they take Background.
void TabcButtonGlyph::StripImage(int Index, TBitmap& Out, TColor Background, bool KeepTransparent) const {
  const TSize s = GlyphSize();
  Out.SetSize(s.cx, s.cy);
  TCanvas& c = *Out.GetCanvas();
  const TColor transparent = ColorToRGB(FTransparentColor);
  c.Brush->SetColor(KeepTransparent ? FTransparentColor : Background);
  c.FillRect(TRect(0, 0, s.cx, s.cy));
  TBitmap source;
  if (UsesImageList()) {
    // Makes the list's transparent parts come out in the transparent colour, which the copy loop
    // below leaves out.
    FImages.Get()->BkColor = FTransparentColor;
    FImages.Get()->GetBitmap(FImageIndex, &source);
    // An image list supplies a single glyph, so whatever the state the copy starts at column 0.
    Index = 0;
  } else {
    // Any picture (bitmap or other graphic) drawn over the transparent colour first.
    source.SetSize(FPicture->GetWidth(), FPicture->GetHeight());
    source.GetCanvas()->Brush->SetColor(FTransparentColor);
    source.GetCanvas()->FillRect(TRect(0, 0, source.GetWidth(), source.GetHeight()));
    if (const TGraphic* g = FPicture->GetGraphic()) source.GetCanvas()->Draw(0, 0, g);
  }
  for (int y = 0; y < s.cy; ++y)
    for (int x = 0; x < s.cx; ++x) {
      // Glyphs lie side by side: with a width of 16, x 3 of glyph 2 is column 35 of the strip.
      const TColor p = source.GetPixelColor(Index * s.cx + x, y);
      if (p != transparent) c.SetPixel(x, y, p);
    }
}

// Builds the image for one state. Except for gsExclusive, the button colour is painted in where
// the glyph is transparent and Mask stays clNone, so the image is opaque and holds only for the
// current FColor.
void TabcButtonGlyph::MakeImage(TabcGlyphState State, TBitmap& Out, TColor& Mask) const {
  const int strip = UsesImageList() ? 1 : FNumGlyphs;
  int index = static_cast<int>(State);
  // A strip with fewer than three glyphs has none for the pressed state, so the hot one is tried;
  // the next line falls back to the first glyph if that is missing too.
  if (State == TabcGlyphState::gsDown && strip < 3) index = static_cast<int>(TabcGlyphState::gsHot);
  if (index >= strip) index = 0;
  Mask = clNone;
  const TSize s = GlyphSize();
  switch (State) {
    case TabcGlyphState::gsUp: {
      StripImage(index, Out, FColor, false);
      if (FHighlight == TabcGlyphHighlight::aghGray) {
        for (int y = 0; y < s.cy; ++y)
          for (int x = 0; x < s.cx; ++x) {
            // Grey is taken from the red channel alone: RGB(200, 120, 60) becomes RGB(200, 200,
            // 200).
            const uint8_t r = GetRValue(Out.GetPixelColor(x, y));
            Out.GetCanvas()->SetPixel(x, y, RGB(r, r, r));
          }
      }
      // aghDarken combines the image with itself by AND, which leaves it as it is;
      // aghFade blends when the image is drawn.
      break;
    }
    case TabcGlyphState::gsDisabled:
      // Without a disabled glyph of its own the first glyph is embossed, reduced to its
      // foreground. White and silver count as background, so light areas of the picture do not
      // turn into solid shadow.
      if (strip < 2) {
        TBitmap plain;
        StripImage(index, plain, FTransparentColor, true);
        const TColor transparent = ColorToRGB(FTransparentColor);
        Out.SetSize(s.cx, s.cy);
        TCanvas& c = *Out.GetCanvas();
        c.Brush->SetColor(FColor);
        c.FillRect(TRect(0, 0, s.cx, s.cy));
        auto foreground = [&](int x, int y) {
          const TColor p = plain.GetPixelColor(x, y);
          return p != transparent && p != clWhite && p != clSilver;
        };
        // The highlight copy, one pixel right and down, goes first so that the shadow copy covers
        // it and leaves only a light rim. Pixels shifted past the edge are dropped.
        for (TColor colour : {clBtnHighlight, clBtnShadow}) {
          const int d = colour == clBtnHighlight ? 1 : 0;
          for (int y = 0; y < s.cy; ++y)
            for (int x = 0; x < s.cx; ++x)
              if (foreground(x, y) && x + d < s.cx && y + d < s.cy) c.SetPixel(x + d, y + d, colour);
        }
      } else {
        TBitmap own;
        StripImage(1, own, FTransparentColor, true);
        const TColor transparent = ColorToRGB(FTransparentColor);
        Out.SetSize(s.cx, s.cy);
        for (int y = 0; y < s.cy; ++y)
          for (int x = 0; x < s.cx; ++x) {
            const TColor p = own.GetPixelColor(x, y);
            // White and grey in a supplied disabled glyph are swapped for the system's highlight
            // and shadow colours, so that it fits the colour scheme.
            const TColor mapped = p == clWhite ? clBtnHighlight : p == clGray ? clBtnShadow : p == transparent ? FColor : p;
            Out.GetCanvas()->SetPixel(x, y, mapped);
          }
      }
      break;
    case TabcGlyphState::gsExclusive:
      // The one state with real transparency: Mask makes AddMasked store the transparent pixels as
      // clNone, so drawing leaves what lies beneath. Paint uses it for tiles.
      StripImage(index, Out, FTransparentColor, true);
      Mask = FTransparentColor;
      break;
    default: StripImage(index, Out, FColor, false); break;
  }
}

// Returns the list index of a state's image, building it on the first request and remembering it
// until DropImages. Without a glyph the answer is -1, which Draw takes as nothing to do.
int TabcButtonGlyph::StateImage(TabcGlyphState State) {
  if (!HasGlyph()) return -1;
  // A reference into the cache, so the assignment below is what later calls find.
  int& slot = FIndex[static_cast<size_t>(State)];
  if (slot >= 0) return slot;
  const TSize s = GlyphSize();
  if (!FList) FList = TabcGlyphList::Acquire(s.cx, s.cy);
  TBitmap image;
  TColor mask = clNone;
  MakeImage(State, image, mask);
  slot = FList->AddMasked(image, mask);
  return slot;
}

void TabcButtonGlyph::Draw(TCanvas& Canvas, int X, int Y, TabcGlyphState State) {
  const int i = StateImage(State);
  if (i < 0) return;
  // Fading applies to the resting state only, so the glyph shows its full colours once the button
  // is hot or pressed.
  if (State == TabcGlyphState::gsUp && FHighlight == TabcGlyphHighlight::aghFade)
    FList->DrawBlend25(Canvas, X, Y, i);
  else
    FList->Draw(Canvas, X, Y, i);
}

// ---------------------------------------------------------------- layout

void abcbtn::CalcLayout(int W, int H, TSize GlyphSize, TSize TextSize, TabcButtonLayout Layout, int Margin,
                        int Spacing, bool RightToLeft, TPoint& GlyphPos, TPoint& TextPos) {
  using enum TabcButtonLayout;
  // Reading from right to left swaps left and right; the other layouts have no side to swap.
  if (RightToLeft) {
    if (Layout == ablGlyphLeft)
      Layout = ablGlyphRight;
    else if (Layout == ablGlyphRight)
      Layout = ablGlyphLeft;
  }
  const bool horizontal = Layout == ablGlyphLeft || Layout == ablGlyphRight;
  // An odd remainder rounds up: a 16 pixel glyph in 25 pixels starts at (25 - 16 + 1) / 2 = 5.
  auto centre = [](int extent, int size) { return (extent - size + 1) / 2; };
  // Glyph and text overlap in these two layouts, so Margin and Spacing have no effect.
  if (Layout == ablGlyphCenter || Layout == ablGlyphTiled) {
    GlyphPos = Layout == ablGlyphTiled ? TPoint(0, 0) : TPoint(centre(W, GlyphSize.cx), centre(H, GlyphSize.cy));
    TextPos = TPoint(centre(W, TextSize.cx), centre(H, TextSize.cy));
    return;
  }
  if (horizontal) {
    GlyphPos.Y = centre(H, GlyphSize.cy);
    TextPos.Y = centre(H, TextSize.cy);
  } else {
    GlyphPos.X = centre(W, GlyphSize.cx);
    TextPos.X = centre(W, TextSize.cx);
  }
  const int extent = horizontal ? W : H;
  const int glyph = horizontal ? GlyphSize.cx : GlyphSize.cy;
  const int text = horizontal ? TextSize.cx : TextSize.cy;
  // With only a glyph or only a text there is nothing to keep apart. This also replaces a Spacing
  // of -1, so a lone item with a Margin of -1 is centred instead of being placed at a third.
  if (text == 0 || glyph == 0) Spacing = 0;
  // A value of -1 asks for automatic placement. Take an extent of 100, a glyph of 16 and a text of
  // 30. Both automatic gives (100 - 46) / 3 = 18 for each; a Spacing of 4 gives a Margin of (100 -
  // 50 + 1) / 2 = 25; a Margin of 5 with automatic Spacing gives 49 / 2 = 24.
  if (Margin == -1) {
    if (Spacing == -1) {
      const int third = (extent - glyph - text) / 3;
      Margin = third;
      Spacing = third;
    } else {
      Margin = (extent - (glyph + Spacing + text) + 1) / 2;
    }
  } else if (Spacing == -1) {
    Spacing = (extent - Margin - glyph - text) / 2;
  }
  int g = 0, t = 0;
  if (Layout == ablGlyphLeft || Layout == ablGlyphTop) {
    g = Margin;
    t = g + glyph + Spacing;
  } else {
    // Right and bottom layouts measure the margin from the far edge: with extent 100, Margin 25,
    // Spacing 4, glyph 16 and text 30 the glyph starts at 59 and the text at 25.
    g = extent - Margin - glyph;
    t = g - Spacing - text;
  }
  if (horizontal) {
    GlyphPos.X = g;
    TextPos.X = t;
  } else {
    GlyphPos.Y = g;
    TextPos.Y = t;
  }
}

// ---------------------------------------------------------------- TabcPicBtn

KV_CLASS_IMPL(TabcPicBtn, TOwnerDrawButton) {
  c.Property("Style", &TabcPicBtn::GetStyle, &TabcPicBtn::SetStyle)
      .Names({"absAutoDetect", "absNew", "absWin31", "absThin", "absThinBlack", "absThinGray", "absThinHighlight",
              "absMidHighlight", "absThickHighlight", "absFramed", "absFramedBlack", "absFramedRaised",
              "absFramedHighlight", "absFramedBlackHighlight", "absRecessed", "absRecessedBlack",
              "absRecessedRaised", "absRecessedHighlight", "absRecessedBlackHighlight"})
      .Default(absAutoDetect);
  c.Property("Layout", &TabcPicBtn::GetLayout, &TabcPicBtn::SetLayout)
      .Names({"ablGlyphLeft", "ablGlyphRight", "ablGlyphTop", "ablGlyphBottom", "ablGlyphCenter", "ablGlyphTiled"})
      .Default(TabcButtonLayout::ablGlyphLeft);
  c.Property("Spacing", &TabcPicBtn::GetSpacing, &TabcPicBtn::SetSpacing).Default(4);
  c.Property("Margin", &TabcPicBtn::GetMargin, &TabcPicBtn::SetMargin).Default(-1);
  c.Property("TextStyle", &TabcPicBtn::GetTextStyle, &TabcPicBtn::SetTextStyle)
      .Names({"tsNormal", "tsRaised", "tsLowered"})
      .Default(TabcTextStyle::tsNormal);
  c.Property("Popup", &TabcPicBtn::GetPopup, &TabcPicBtn::SetPopup).Default(false);
  c.Property("DisabledShadow", &TabcPicBtn::GetDisabledShadow, &TabcPicBtn::SetDisabledShadow);
  c.Property("PictureHighlight", &TabcPicBtn::GetPictureHighlight, &TabcPicBtn::SetPictureHighlight)
      .Names({"aghNormal", "aghGray", "aghFade", "aghDarken"})
      .Default(TabcGlyphHighlight::aghNormal);
  c.Property("TransparentColor", &TabcPicBtn::GetTransparentColor, &TabcPicBtn::SetTransparentColor)
      .Kind(TPropKind::pkColor)
      .Stored(&TabcPicBtn::IsTransparentColorStored);
  c.Property("Color", &TabcPicBtn::GetButtonColor, &TabcPicBtn::SetButtonColor)
      .Kind(TPropKind::pkColor)
      .Default(clBtnFace);
  c.Property("NumGlyphs", &TabcPicBtn::GetNumGlyphs, &TabcPicBtn::SetNumGlyphs).Default(1);
  c.Property("ImageIndex", &TabcPicBtn::GetImageIndex, &TabcPicBtn::SetImageIndex).Default(-1);
  c.Property("SoundDown", &TabcPicBtn::SoundDown).Default(-1);
  c.Property("SoundOver", &TabcPicBtn::SoundOver).Default(-1);
}

TabcPicBtn::TabcPicBtn(TComponent* AOwner)
    : TOwnerDrawButton(AOwner), TControlDrag(this), FGlyph(std::make_unique<TabcButtonGlyph>()) {
  // The one route from glyph to repaint, used also when the image list changes by itself.
  FGlyph->OnChange = [this] { Invalidate(); };
}

TabcPicBtn::~TabcPicBtn() = default;

void TabcPicBtn::SetStyle(TabcButtonStyle Value) {
  FStyle = Value;
  Invalidate();
}
void TabcPicBtn::SetLayout(TabcButtonLayout Value) {
  FLayout = Value;
  Invalidate();
}
void TabcPicBtn::SetSpacing(int Value) {
  FSpacing = Value;
  Invalidate();
}
void TabcPicBtn::SetMargin(int Value) {
  // -1 is the automatic margin; anything lower is ignored and the old value stays.
  if (Value < -1) return;
  FMargin = Value;
  Invalidate();
}
void TabcPicBtn::SetTextStyle(TabcTextStyle Value) {
  FTextStyle = Value;
  Invalidate();
}
void TabcPicBtn::SetPopup(bool Value) {
  FPopup = Value;
  Invalidate();
}
void TabcPicBtn::SetDisabledShadow(bool Value) {
  FDisabledShadow = Value;
  if (!GetEnabled()) Invalidate();
}
void TabcPicBtn::SetPictureHighlight(TabcGlyphHighlight Value) {
  FGlyph->SetHighlight(Value);
  Invalidate();
}
// This setter and the four after it need no Invalidate of their own, as the glyph reports its
// changes through OnChange.
void TabcPicBtn::SetPicture(const TPicture* Value) { FGlyph->SetPicture(Value); }
void TabcPicBtn::SetNumGlyphs(TabcNumGlyphs Value) { FGlyph->SetNumGlyphs(Value); }
void TabcPicBtn::SetTransparentColor(TColor Value) { FGlyph->SetTransparentColor(Value); }
void TabcPicBtn::SetImages(TImageList* Value) { FGlyph->SetImages(Value); }
void TabcPicBtn::SetImageIndex(int Value) { FGlyph->SetImageIndex(Value); }

TabcPicBtnActionLink::TabcPicBtnActionLink(TabcPicBtn* AClient) : TControlActionLink(AClient), FButton(AClient) {}

// Follows the action only as long as the button still shows the action's image; a button given an
// index of its own keeps it. The comparison needs the action's old index, so this has to run
// before the action takes the new value.
void TabcPicBtnActionLink::SetImageIndex(int Value) {
  if (GetAction() && FButton->GetImageIndex() == GetAction()->GetImageIndex()) FButton->SetImageIndex(Value);
}

// On linking, the action's image index is taken over unconditionally, which is what later lets
// SetImageIndex see the two as equal.
void TabcPicBtnActionLink::AssignAll() {
  TControlActionLink::AssignAll();
  FButton->SetImageIndex(GetAction()->GetImageIndex());
}

// Null drops the link but leaves the image index the button took from the action. An existing link
// is reused for a new action.
void TabcPicBtn::SetAction(TCustomAction* Value) {
  if (!Value) {
    FActionLink.reset();
    return;
  }
  if (!FActionLink) FActionLink = std::make_unique<TabcPicBtnActionLink>(this);
  FActionLink->SetAction(Value);
}

void TabcPicBtn::Click() {
  TOwnerDrawButton::Click();
  // A handler on the button takes precedence: the action is executed here only when OnClick is
  // unset.
  if (!OnClick && FActionLink) FActionLink->Execute();
}

// The glyph has to learn the colour as well, since it is painted into the state images. The image
// for the current state is built at once, so the next paint finds it ready.
void TabcPicBtn::SetButtonColor(TColor Value) {
  TControl::SetColor(Value);
  FGlyph->SetColor(Value);
  FGlyph->StateImage(GetEnabled() ? TabcGlyphState::gsUp : TabcGlyphState::gsDisabled);
  Invalidate();
}

void TabcPicBtn::SetEnabled(bool Value) {
  TOwnerDrawButton::SetEnabled(Value);
  Invalidate();
}

void TabcPicBtn::TextChanged() {
  TOwnerDrawButton::TextChanged();
  Invalidate();
}

// Tells whether moving the cursor in or out changes the look and so needs a repaint. The styles
// listed are those for which DrawFrame looks at Hot; a new highlight style must be added in both
// places.
bool TabcPicBtn::ReactsToHover() const {
  if (FPopup || FGlyph->GetHighlight() != TabcGlyphHighlight::aghNormal) return true;
  switch (FStyle) {
    case absThinHighlight:
    case absMidHighlight:
    case absThickHighlight:
    case absFramedHighlight:
    case absFramedBlackHighlight:
    case absRecessedHighlight:
    case absRecessedBlackHighlight: return true;
    default: return false;
  }
}

// A negative index means no sound, and without a sound list the call does nothing.
void TabcPicBtn::PlaySound(int Index) {
  if (Index >= 0)
    if (TabcCustomWaveList* list = FSoundList.Get()) list->PlayIndex(Index);
}

// Hover effects, sounds and events are held back while the application is inactive, the button is
// disabled or drags automatically, or the mouse is captured.
bool TabcPicBtn::HotTrackingApplies() const {
  return AppActivation::Active() && GetEnabled() && DragMode != TDragMode::dmAutomatic && !MouseCapture::Captured();
}

namespace {
// Runs the base's notification for its own record of the cursor, without the event.
void WithoutEvent(TNotifyEvent& Event, const std::function<void()>& Base) {
  // The event is taken away during the base call so that the base cannot fire it; the caller fires
  // it later, and only if hot tracking applies.
  TNotifyEvent saved = std::exchange(Event, nullptr);
  // Restoring from a destructor brings the handler back even when the base call throws.
  struct TRestore {
    TNotifyEvent& Event;
    TNotifyEvent& Saved;
    ~TRestore() { Event = std::move(Saved); }
  } restore{Event, saved};
  Base();
}
}  // namespace

void TabcPicBtn::MouseEnter() {
  // The base has to hear of the cursor even when hot tracking does not apply, or its own record
  // would go wrong.
  WithoutEvent(OnMouseEnter, [this] { TOwnerDrawButton::MouseEnter(); });
  if (!HotTrackingApplies()) return;
  FMouseOver = true;
  if (ReactsToHover()) Invalidate();
  PlaySound(SoundOver);
  if (OnMouseEnter) OnMouseEnter(this);
}

void TabcPicBtn::MouseLeave() {
  WithoutEvent(OnMouseLeave, [this] { TOwnerDrawButton::MouseLeave(); });
  // Cleared ahead of the test, so a button disabled or deactivated under the cursor does not stay
  // hot after the cursor has left.
  FMouseOver = false;
  if (!HotTrackingApplies()) return;
  if (ReactsToHover()) Invalidate();
  if (OnMouseLeave) OnMouseLeave(this);
}

void TabcPicBtn::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // A press taken by the drag support goes no further: no sound, no pressed look, no click.
  if (DragMouseDown(Button, X, Y)) return;
  // Dropping the double-click mark lets the second press of a quick pair go to the base as an
  // ordinary press.
  Shift.Exclude(TShiftStateItem::ssDouble);
  if (Button == TMouseButton::mbLeft && GetEnabled()) PlaySound(SoundDown);
  TOwnerDrawButton::MouseDown(Button, Shift, X, Y);
}

void TabcPicBtn::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (DragMouseUp(Button, X, Y)) return;
  TOwnerDrawButton::MouseUp(Button, Shift, X, Y);
}

void TabcPicBtn::KeyDown(uint16_t& Key, TShiftState Shift) {
  if (DragKeyDown(Key)) return;
  TOwnerDrawButton::KeyDown(Key, Shift);
}

// Left empty so that the base's double-click handling does not run.
void TabcPicBtn::DblClick() {}

// For a popup button, repeats the enter or leave handling by the cursor's present position. That
// also plays the sound and fires the event, provided hot tracking applies.
void TabcPicBtn::DoEndDrag(TObject* Target, int X, int Y) {
  TControlDrag::DoEndDrag(Target, X, Y);
  if (!FPopup) return;
  // The drag held the mouse, so the button missed the cursor coming or going.
  if (GetClientRect().Contains(ScreenToClient(Controls::MouseCursorPos())))
    MouseEnter();
  else
    MouseLeave();
}

QWidget* TabcPicBtn::CreateWidget(QWidget* ParentWidget) {
  QWidget* widget = TOwnerDrawButton::CreateWidget(ParentWidget);
  // Builds the first image along with the widget, so the first paint does not have to.
  FGlyph->StateImage(GetEnabled() ? TabcGlyphState::gsUp : TabcGlyphState::gsDisabled);
  return widget;
}

// The order of the tests is the precedence: disabled before pressed before hot. Focus and default
// look count as hot, so such a button shows its hot glyph without the cursor, and greying or
// fading is not applied to it.
TabcGlyphState TabcPicBtn::CurrentGlyphState() const {
  if (!GetEnabled()) return TabcGlyphState::gsDisabled;
  if (IsPressed()) return TabcGlyphState::gsDown;
  if (FMouseOver || ReportsFocus() || IsDefaultLook()) return TabcGlyphState::gsHot;
  return TabcGlyphState::gsUp;
}

namespace {

// BF_ADJUST shrinks R by the edge just drawn, so consecutive calls nest from the outside in.
void Edge(TCanvas& C, TRect& R, uint32_t Edge, uint32_t Flags) { C.GetHandle()->DrawEdge(R, Edge, Flags | BF_ADJUST); }

// A 1-pixel frame: TopLeft on top and left, BottomRight on bottom and right.
void Frame3D(TCanvas& C, TRect& R, TColor TopLeft, TColor BottomRight) {
  C.Pen->SetStyle(psSolid);
  C.Pen->SetColor(TopLeft);
  C.MoveTo(R.Left, R.Bottom - 1);
  C.LineTo(R.Left, R.Top);
  C.LineTo(R.Right - 1, R.Top);
  C.Pen->SetColor(BottomRight);
  C.LineTo(R.Right - 1, R.Bottom - 1);
  C.LineTo(R.Left, R.Bottom - 1);
  // Shrinks R as Edge does, so the two can be mixed in any order.
  R = TRect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
}

// Skips one pixel without drawing. The recessed styles use it to leave a ring of background
// between outer and inner edge.
void Shrink(TRect& R) { R = TRect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1); }

constexpr TColor kLightGrey = 0xDEDEDE;
constexpr uint32_t kAll = BF_RECT, kSoft = BF_RECT | BF_SOFT, kMono = BF_RECT | BF_MONO, kFlat = BF_RECT | BF_FLAT,
                   kMonoFlat = BF_RECT | BF_MONO | BF_FLAT;

}  // namespace

// Draws the frame inwards from R, which ends up as the space left inside. Each style is a sequence
// of nested edges, so reordering the calls changes the look and not just the drawing order.
void TabcPicBtn::DrawFrame(TCanvas& C, TRect& R, bool Down, bool Hot, bool Focused) const {
  // R shrinks with each edge, but the corner pixels have to be found at the button's original
  // bounds.
  const TRect client = R;
  TabcButtonStyle style = FStyle == absAutoDetect ? absNew : FStyle;  // new-style controls are on
  // Draws a shadow line along the bottom row and takes that row out of R, so later edges stay
  // above it.
  auto bottomLine = [&] {
    C.Pen->SetStyle(psSolid);
    C.Pen->SetColor(clBtnShadow);
    C.MoveTo(R.Left - 1, R.Bottom - 1);
    C.LineTo(R.Right, R.Bottom - 1);
    R.Bottom -= 1;
  };
  // Painting the four corner pixels in the face colour makes the black outline look rounded.
  auto cornersReset = [&] {
    const TColor face = TControl::GetColor();
    C.SetPixel(client.Left, client.Top, face);
    C.SetPixel(client.Right - 1, client.Top, face);
    C.SetPixel(client.Left, client.Bottom - 1, face);
    C.SetPixel(client.Right - 1, client.Bottom - 1, face);
  };
  // Relies on the recessed styles being declared together at the end of the enumeration, from
  // absRecessed on.
  const bool recessed = style >= absRecessed;
  switch (style) {
    case absNew:
      if (Down) {
        if (Focused) {
          Edge(C, R, BDR_RAISEDOUTER, kMono);
          Edge(C, R, BDR_RAISEDOUTER, kFlat);
        } else {
          Edge(C, R, EDGE_SUNKEN, kSoft);
        }
      } else {
        if (Focused) Edge(C, R, BDR_RAISEDOUTER, kMono);
        Edge(C, R, BDR_RAISEDOUTER, kSoft);
        Edge(C, R, BDR_RAISEDINNER, BF_BOTTOM | BF_RIGHT | BF_SOFT);
      }
      break;
    case absWin31:
      Edge(C, R, BDR_RAISEDOUTER, kMonoFlat);
      cornersReset();
      if (Focused) Edge(C, R, BDR_RAISEDOUTER, kMonoFlat);
      if (Down) {
        Edge(C, R, BDR_SUNKENINNER, BF_TOP | BF_LEFT | BF_SOFT);
      } else {
        Edge(C, R, BDR_RAISEDINNER, kAll);
        Edge(C, R, BDR_RAISEDINNER, kAll);
      }
      break;
    case absThin: Edge(C, R, Down ? BDR_SUNKENOUTER : BDR_RAISEDINNER, kAll); break;
    case absThinBlack: Edge(C, R, Down ? BDR_SUNKENOUTER : BDR_RAISEDOUTER, kSoft); break;
    case absThinGray:
      if (Down)
        Frame3D(C, R, clBtnShadow, kLightGrey);
      else
        Frame3D(C, R, kLightGrey, clBtnShadow);
      break;
    case absThinHighlight:
      if (Down)
        Edge(C, R, BDR_SUNKENOUTER, kSoft);
      else if (Hot)
        Edge(C, R, BDR_RAISEDOUTER, kSoft);
      else
        Edge(C, R, BDR_RAISEDINNER, kAll);
      break;
    case absMidHighlight:
    case absThickHighlight:
      if (Down) {
        Edge(C, R, BDR_SUNKENOUTER, kSoft);
        Frame3D(C, R, clBtnShadow, kLightGrey);
      } else if (Hot) {
        // When hot, the line is drawn first and lies outside the frame; at rest it follows the
        // edge and lies inside it.
        if (style == absThickHighlight) bottomLine();
        Edge(C, R, BDR_RAISEDOUTER, kSoft);
        Frame3D(C, R, kLightGrey, clBtnShadow);
      } else {
        Edge(C, R, BDR_RAISEDINNER, kAll);
        if (style == absThickHighlight) bottomLine();
      }
      break;
    case absFramed:
    case absRecessed:
    case absFramedHighlight:
    case absRecessedHighlight:
    case absFramedRaised:
    case absRecessedRaised:
      // Pressed, the framed and recessed styles of this group look alike, without the recessed
      // gap.
      if (Down) {
        Edge(C, R, BDR_SUNKENOUTER, kAll);
        Edge(C, R, BDR_SUNKENOUTER, kAll);
      } else if (style == absFramedRaised || style == absRecessedRaised) {
        Edge(C, R, BDR_SUNKENOUTER, kSoft);
        if (recessed) Shrink(R);
        Edge(C, R, BDR_RAISEDOUTER, kSoft);
        Frame3D(C, R, kLightGrey, clBtnShadow);
      } else {
        Edge(C, R, BDR_SUNKENOUTER, kAll);
        if (recessed) Shrink(R);
        Edge(C, R, BDR_RAISEDINNER, kAll);
        if (Hot && (style == absFramedHighlight || style == absRecessedHighlight)) Frame3D(C, R, kLightGrey, clBtnShadow);
      }
      break;
    default:  // the black framed and recessed styles
      if (Down) {
        Edge(C, R, BDR_SUNKENOUTER, kSoft);
        Edge(C, R, BDR_SUNKENOUTER, kSoft);
      } else {
        Edge(C, R, BDR_SUNKENOUTER, kSoft);
        if (recessed) Shrink(R);
        Edge(C, R, BDR_RAISEDOUTER, kSoft);
        if (Hot && (style == absFramedBlackHighlight || style == absRecessedBlackHighlight))
          Frame3D(C, R, kLightGrey, clBtnShadow);
      }
      break;
  }
}

// Measures the caption and places it and the glyph within Rect. CalcLayout works from the origin,
// so its results are shifted to Rect afterwards; that is how Paint moves both by a pixel when the
// button is pressed.
void TabcPicBtn::LayoutIn(const TRect& Rect, TPoint& GlyphPos, TRect& CaptionRect) {
  TCanvas& c = *GetCanvas();
  // Set before measuring, because the text size depends on the font selected in the canvas.
  c.Font->Assign(*GetFont());
  TSize text(0, 0);
  const std::string caption = GetCaption();
  if (!caption.empty()) {
    TRect calc(0, 0, Rect.Width(), 0);
    // DT_CALCRECT only fills in the size and draws nothing.
    c.GetHandle()->DrawText(caption, calc, DT_CALCRECT);
    text = TSize(calc.Width(), calc.Height());
  }
  TPoint textPos;
  abcbtn::CalcLayout(Rect.Width(), Rect.Height(), FGlyph->GlyphSize(), text, FLayout, FMargin, FSpacing, false,
                     GlyphPos, textPos);
  GlyphPos = TPoint(GlyphPos.X + Rect.Left, GlyphPos.Y + Rect.Top);
  CaptionRect = TRect(textPos.X + Rect.Left, textPos.Y + Rect.Top, textPos.X + Rect.Left + text.cx,
                      textPos.Y + Rect.Top + text.cy);
}

void TabcPicBtn::DrawCaption(TCanvas& C, const TRect& R) {
  const std::string caption = GetCaption();
  if (caption.empty()) return;
  TDeviceContext& dc = *C.GetHandle();
  C.Brush->SetStyle(bsClear);
  // Draws the caption shifted by dx and dy. The transparent background mode lets several copies be
  // laid over each other without one erasing another.
  auto draw = [&](int dx, int dy, TColor colour) {
    C.Font->SetColor(colour);
    TDeviceContext& d = *C.GetHandle();
    d.SetBkMode(TRANSPARENT);
    TRect r(R.Left + dx, R.Top + dy, R.Right + dx, R.Bottom + dy);
    d.DrawText(caption, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  };
  (void)dc;
  const TColor fontColor = GetFont()->GetColor();
  if (!GetEnabled()) {
    if (FDisabledShadow) {
      // The shifted white copy comes first, so the grey text stays readable on top of it.
      draw(1, 1, clWhite);
      draw(0, 0, clGray);
    } else {
      draw(0, 0, clBtnShadow);
    }
    // Raised and lowered text styles are not applied to a disabled button.
    return;
  }
  // Raised text has the light at the upper left and the shadow at the lower right, lowered text
  // the reverse. The text in its own colour goes last, over both.
  if (FTextStyle == TabcTextStyle::tsRaised) {
    draw(1, 1, clBtnShadow);
    draw(-1, -1, clBtnHighlight);
  } else if (FTextStyle == TabcTextStyle::tsLowered) {
    draw(1, 1, clBtnHighlight);
    draw(-1, -1, clBtnShadow);
  }
  draw(0, 0, fontColor);
}

// Paints background, frame, glyph, caption, frame again and focus rectangle, each over the one
// before.
void TabcPicBtn::Paint() {
  TCanvas& c = *GetCanvas();
  const bool down = IsPressed();
  const bool focused = ReportsFocus();
  const bool focusedOrDefault = focused || IsDefaultLook();
  const bool hot = GetEnabled() && FMouseOver;
  const TabcGlyphState state = CurrentGlyphState();
  const TRect client = GetClientRect();
  // Has to precede any drawing of the glyph, whose images contain the button colour. With the
  // colour unchanged it costs nothing.
  FGlyph->SetColor(TControl::GetColor());
  const bool tiledCover = FLayout == TabcButtonLayout::ablGlyphTiled && FGlyph->GetTransparentColor() == TControl::GetColor() &&
                          FGlyph->HasGlyph();
  if (!tiledCover) {
    c.Brush->SetStyle(bsSolid);
    c.Brush->SetColor(TControl::GetColor());
    c.FillRect(client);
  }
  // A popup button shows its frame only while it is pressed, hot, focused or drawn as the default
  // button.
  const bool frameShown = !FPopup || down || hot || focusedOrDefault;
  if (frameShown) {
    TRect r = client;
    DrawFrame(c, r, down, hot, focusedOrDefault);
  }
  // Glyph and caption are laid out one pixel inside the button, whatever the frame's thickness.
  TRect area(client.Left + 1, client.Top + 1, client.Right - 1, client.Bottom - 1);
  if (down) area = TRect(area.Left + 1, area.Top + 1, area.Right + 1, area.Bottom + 1);
  TPoint glyphPos;
  TRect captionRect;
  LayoutIn(area, glyphPos, captionRect);
  if (FGlyph->HasGlyph()) {
    if (FLayout == TabcButtonLayout::ablGlyphTiled) {
      const TSize s = FGlyph->GlyphSize();
      // HasGlyph has made sure that both steps are above zero; otherwise these loops would not
      // end. Tiles start at the button's corner and do not shift when it is pressed.
      for (int y = 0; y < client.Bottom; y += s.cy)
        for (int x = 0; x < client.Right; x += s.cx) FGlyph->Draw(c, x, y, TabcGlyphState::gsExclusive);
    } else {
      FGlyph->Draw(c, glyphPos.X, glyphPos.Y, state);
    }
  }
  DrawCaption(c, captionRect);
  // Tiles and large glyphs can cover the border, so the frame is drawn once more on top, this time
  // without the hot look if the button is focused or the default one.
  if (frameShown) {
    TRect r = client;
    DrawFrame(c, r, down, hot && !focusedOrDefault, focusedOrDefault);
  }
  if (focused) {
    const TabcButtonStyle style = FStyle == absAutoDetect ? absNew : FStyle;
    // The Windows 3.1 style frames the caption closely, the others the whole inside: on a button
    // of 75 by 25 the rectangle runs from (4, 4) to (71, 21).
    const TRect fr = style == absWin31
                         ? TRect(captionRect.Left - 2, captionRect.Top - 1, captionRect.Right + 2, captionRect.Bottom + 1)
                         : TRect(client.Left + 4, client.Top + 4, client.Right - 4, client.Bottom - 4);
    // DrawCaption leaves the brush clear, so its style is set again before the focus rectangle.
    c.Brush->SetStyle(bsSolid);
    c.Brush->SetColor(TControl::GetColor());
    c.Font->SetColor(clBlack);
    c.DrawFocusRect(fr);
  }
}
