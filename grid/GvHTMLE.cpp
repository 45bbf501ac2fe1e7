/*
 * Lays out, draws and hit-tests text with a small set of HTML tags on a canvas, and offers string
 * helpers for its colours, tags and embedded controls. RenderHtml makes a TRenderer for one call;
 * Render cleans the text and then works line by line. For each line a measuring pass of
 * RenderHtmlLine finds how much text fits and how tall it is, and a second pass draws or hit-tests
 * exactly that text at its aligned place. Both passes run the same tag handlers over shared fonts,
 * counters and link state, so Render resets these between them.
 */
#include "grid/GvHTMLE.h"

#include "grid/GridXPVS.h"
#include "grid/PictureContainer.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Icon.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/ShellIcons.h"
#include "platform/ui/Themes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <optional>

// Themed controls need this switch as well as GridXPVS::UseThemes.
bool GvHTMLE::ThemedOS = true;

namespace {

using GvHTMLE::THtmlRenderOptions;
using GvHTMLE::THtmlRenderResult;

// "&amp;" stands for this byte between the entity pass and drawing, so that
// the ampersand it gives is never read as the start of another entity.
constexpr char kAmpersand = '\x01';

std::string Upper(std::string_view S) { return SysUtils::UpperCase(S); }

bool StartsWithCI(std::string_view S, std::string_view Prefix) {
  if (S.size() < Prefix.size()) return false;
  return Upper(S.substr(0, Prefix.size())) == Upper(Prefix);
}

// ---------------------------------------------------------------- numbers

// Attribute numbers are sizes and positions in pixels or points: larger ones
// are cut to this, so that no sum of them can overflow.
constexpr int64_t kMaxAttributeNumber = 100000;

// A decimal, "$" or "0x" hexadecimal prefix after blanks; the digits read
// so far (0 when none). Nothing when not even one digit reads.
std::optional<int> ReadNumberPrefix(std::string_view S) {
  // "12px" reads as 12, "-5" as -5 and "$1F" as 31. "px" gives nothing, and so does "0x" without a
  // digit behind it.
  size_t i = 0;
  while (i < S.size() && S[i] == ' ') ++i;
  bool negative = false;
  if (i < S.size() && (S[i] == '-' || S[i] == '+')) negative = S[i++] == '-';
  int base = 10;
  if (i < S.size() && S[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < S.size() && S[i] == '0' && (S[i + 1] == 'x' || S[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  int64_t value = 0;
  bool any = false;
  for (; i < S.size(); ++i) {
    const char c = S[i];
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    if (d < 0) break;
    any = true;
    // Cutting at every digit, not at the end, keeps the product small: "9999999" reaches 100000
    // and stays there.
    value = std::min<int64_t>(value * base + d, kMaxAttributeNumber);
  }
  if (!any) return std::nullopt;
  return static_cast<int>(negative ? -value : value);
}

// A missing number becomes 0 here. Control and the indent tag call ReadNumberPrefix instead,
// because they must tell the two apart.
int ReadNumber(std::string_view S) { return ReadNumberPrefix(S).value_or(0); }

// The number after an attribute name at Pos: past blanks, "=" and quotes.
int ReadNumberAt(std::string_view S, size_t Pos) {
  while (Pos < S.size() && (S[Pos] == ' ' || S[Pos] == '=' || S[Pos] == '"')) ++Pos;
  return Pos < S.size() ? ReadNumber(S.substr(Pos)) : 0;
}

// ---------------------------------------------------------------- attributes

// The first double-quoted value after Name (searched case-insensitively);
// empty when the name or a quote is missing. Values keep their case.
std::string AttrValue(const std::string& Tag, const std::string& Name) {
  const std::string upper = Upper(Tag);
  // Finds the name as plain text, also inside a longer name. Callers choose Name accordingly, such
  // as " COLOR" with a blank so that BGCOLOR does not match.
  const size_t at = upper.find(Upper(Name));
  if (at == std::string::npos) return {};
  const size_t q1 = Tag.find('"', at + Name.size());
  if (q1 == std::string::npos) return {};
  // Without a closing quote the value runs to the end of the tag text.
  const size_t q2 = Tag.find('"', q1 + 1);
  std::string v = Tag.substr(q1 + 1, q2 == std::string::npos ? std::string::npos : q2 - q1 - 1);
  // The marker left by the entity pass becomes "&" again, since values are used as paths, names
  // and captions.
  std::replace(v.begin(), v.end(), kAmpersand, '&');
  return v;
}

// Takes the first quoted value whatever its attribute is called; LinkStart uses it as the link
// target.
std::string FirstQuoted(const std::string& Tag) {
  const size_t q1 = Tag.find('"');
  if (q1 == std::string::npos) return {};
  const size_t q2 = Tag.find('"', q1 + 1);
  std::string v = Tag.substr(q1 + 1, q2 == std::string::npos ? std::string::npos : q2 - q1 - 1);
  std::replace(v.begin(), v.end(), kAmpersand, '&');
  return v;
}

// One pass from left to right; inserted text is not searched again. From must not be empty,
// because the scan moves on by its length and would stand still.
std::string ReplaceAllCI(std::string S, std::string_view From, std::string_view To) {
  std::string out;
  size_t i = 0;
  while (i < S.size()) {
    if (StartsWithCI(std::string_view(S).substr(i), From)) {
      out += To;
      i += From.size();
    } else {
      out += S[i++];
    }
  }
  return out;
}

// ---------------------------------------------------------------- entities

struct TEntity {
  const char* Name;
  const char* Text;
};

// Replaced before layout, in one pass from left to right.
constexpr std::array<TEntity, 9> kEntities = {{{"&amp;", "\x01"},
                                               {"&quot;", "\""},
                                               {"&sect;", "\u00A7"},
                                               {"&permil;", "\u2030"},
                                               {"&reg;", "\u00AE"},
                                               {"&copy;", "\u00A9"},
                                               {"&para;", "\u00B6"},
                                               {"&trade;", "\u2122"},
                                               {"&euro;", "\u20AC"}}};
// Replaced inside text runs.
constexpr std::array<TEntity, 3> kRunEntities = {{{"&nbsp;", " "}, {"&lt;", "<"}, {"&gt;", ">"}}};

// Text put in is not read again, and "&" without a known name is copied as it is. For "&amp;lt;"
// the first table gives the marker followed by "lt;", which the run table no longer matches, so
// "&lt;" is shown literally.
template <size_t N>
std::string ReplaceEntities(std::string_view S, const std::array<TEntity, N>& Table) {
  std::string out;
  out.reserve(S.size());
  size_t i = 0;
  while (i < S.size()) {
    bool done = false;
    if (S[i] == '&')
      for (const TEntity& e : Table) {
        const std::string_view name(e.Name);
        if (StartsWithCI(S.substr(i), name)) {
          out += e.Text;
          i += name.size();
          done = true;
          break;
        }
      }
    if (!done) out += S[i++];
  }
  return out;
}

// The run as drawn: entities replaced, the literal ampersand doubled for the
// mnemonic processing of the text drawing.
std::string DecodeRun(std::string_view Run) {
  // "&lt;" and "&gt;" are replaced only here, after the tags have been separated; done earlier,
  // they would be taken for the bounds of a tag.
  std::string s = ReplaceEntities(Run, kRunEntities);
  std::string out;
  for (char c : s) {
    if (c == kAmpersand) out += "&&";
    else out += c;
  }
  return out;
}

// The run as plain text.
std::string PlainRun(std::string_view Run) {
  std::string s = ReplaceEntities(Run, kRunEntities);
  std::replace(s.begin(), s.end(), kAmpersand, '&');
  return s;
}

// ---------------------------------------------------------------- colours

TColor ColorValue(const std::string& Value) {
  // ColorFromHex reads only upper-case hexadecimal letters, hence the conversion.
  if (!Value.empty() && Value[0] == '#') return GvHTMLE::ColorFromHex(Upper(Value));
  return GvHTMLE::ColorFromName(Value);
}

// ---------------------------------------------------------------- the renderer

enum class TAlign { Left, Right, Center };

// Serves one call. Canvas, options and result are held by reference and must outlive the object.
// Fields set by tags carry over from line to line; the group marked as per line is reset for each.
class TRenderer {
 public:
  TRenderer(TCanvas& C, const TRect& Bounds, const THtmlRenderOptions& O, THtmlRenderResult& R)
      : C(C), Bounds(Bounds), O(O), Res(R) {}

  bool Render(std::string Text);

 private:
  // The line pass: consumes the text of one line and returns it.
  std::string RenderHtmlLine(std::string& Text, int L, int T, int R, int B, bool Drawing, bool Layout, int& LineWidth);
  void HandleTag(const std::string& Tag, bool Drawing, bool Layout, int L, int T, int R, int B);
  void OpeningTag(const std::string& Tag, const std::string& U, bool Drawing, bool Layout, int L, int T, int R, int B);
  void ClosingTag(const std::string& Tag, const std::string& U, bool Drawing, int L, int T, int B);
  void LinkStart(const std::string& Tag, bool Drawing, int T);
  void LinkEnd(bool Drawing, int L, int T, int B);
  void Image(const std::string& Tag, bool Drawing, int L, int T, int R);
  void Control(const std::string& Tag, bool Drawing, int L, int T, int R, int B);
  void Body(const std::string& Tag, bool Drawing);
  THTMLPicture* FindPicture(const std::string& Src);
  void DrawRun(const std::string& Run, int T, int R, int B);
  void ErrorUnderline(int X0, int X1, int B);
  void Place(int Width, int Height, int L, int T, int R);
  void SetFontStyle(TFontStyle S, bool On);
  void SetBackground(TColor Color);
  int GhHeight() { return C.TextHeight("gh"); }
  TSize Scaled(int W, int H);
  bool ThemesActive() const;
  void DrawThemed(const char* Class, int Part, int State, const TRect& R);

  TCanvas& C;
  TRect Bounds;
  const THtmlRenderOptions& O;
  THtmlRenderResult& Res;
  // Set once in Render and used for both measuring and drawing runs, so that the two agree on the
  // width.
  uint32_t Flags = 0;

  TFont DefaultFont;
  // The canvas brush colour on entry. It also paints blinking text in its hidden phase and the
  // ground behind animated pictures.
  TColor EntryBrush = clWhite;
  // Colour filled behind each run; clNone means no fill.
  TColor Background = clNone;
  bool InLink = false, HitPending = false, ErrorLine = false, Shadow = false, Hidden = false, Sub = false,
       Super = false, ParaBackground = false;
  std::string LinkRef;
  // Each pair of saved colours holds one level, written by the opening tag and read by the closing
  // one.
  TColor SavedHoverBack = clNone, SavedHoverText = clNone, SavedHiBack = clNone, SavedHiText = clNone,
         SavedFontBack = clNone, SavedParaBack = clNone;
  int ListLevel = 0, ImageCounter = 0, HoveredImage = -1;
  TAlign Align = TAlign::Left;
  int Indent = 0;
  // Frame of the focused link. LinkStart sets its left edge, and LinkEnd or the end of the line
  // completes and draws it.
  TRect FocusRect{0, 0, 0, 0};
  // Where the open link began. LinkEnd compares the top with its own to see whether the link
  // started on this line.
  int LinkStartW = 0, LinkStartTop = 0;
  bool Rotated = false;
  TFont BeforeRotation;

  // Per line.
  int Raise = 0, SubDepth = 0, SuperHeight = 0, LineHeight = 0, BaseHeight = 0;
  // W is the width used so far and decides wrapping and hits; X is the place where the next item
  // is drawn.
  int W = 0, X = 0, TrailingBlank = 0;
  // LineEnd stops the line after the current item. LineFull stops it before the current tag, which
  // stays in the text for the next line.
  bool LineEnd = false, LineFull = false, ListItemSeen = false, LinkTextHit = false, ItemHit = false;
  // Text placed on this line so far. Its last character tells whether a word is still open.
  std::string Visible;
};

bool TRenderer::ThemesActive() const { return GvHTMLE::ThemedOS && GridXPVS::UseThemes(); }

// Sizes are given for 96 dots per inch: at 144, a width of 16 becomes 24.
TSize TRenderer::Scaled(int Width, int Height) {
  TDeviceContext* dc = C.GetHandle();
  return TSize{Width * dc->GetDeviceCaps(LOGPIXELSX) / 96, Height * dc->GetDeviceCaps(LOGPIXELSY) / 96};
}

void TRenderer::SetFontStyle(TFontStyle S, bool On) {
  TFontStyles st = C.Font->GetStyle();
  if (On) st.Include(S);
  else st.Exclude(S);
  C.Font->SetStyle(st);
}

// Only the clear style is set here. For a real colour, the code that fills sets brush style and
// colour itself.
void TRenderer::SetBackground(TColor Color) {
  Background = Color;
  if (Color == clNone) C.Brush->SetStyle(bsClear);
}

// Returns whether the mouse is over a link or control; details go to Res. The canvas gets its
// brush and font back at the end.
bool TRenderer::Render(std::string Text) {
  // Closing tags go back to this font's name, size and colour, not to those of an enclosing tag.
  DefaultFont.Assign(*C.Font);
  // Each pass meets every tag of a line and changes the canvas font, so each keeps its own font
  // from line to line. With one shared font the second pass would start from the state at the end
  // of the line.
  TFont measureFont, drawFont;
  measureFont.Assign(*C.Font);
  drawFont.Assign(*C.Font);
  EntryBrush = C.Brush->GetColor();
  const TBrushStyle entryBrushStyle = C.Brush->GetStyle();
  Res.HitControlRect = TRect(0, 0, 0, 0);
  Res.HitControlId.clear();
  Res.HitControlValue.clear();
  Res.HitControlType.clear();
  Res.PlainText.clear();
  Res.FocusedLinkRef.clear();
  Res.ContentWidth = Res.ContentHeight = Res.LinkCount = 0;
  Res.HitLinkIndex = -1;
  C.GetHandle()->SetBkMode(TRANSPARENT);
  // Runs stand on the bottom of the line, so different font sizes share it. Text is shortened with
  // an ellipsis only when it does not wrap.
  Flags = DT_BOTTOM | DT_SINGLELINE | DT_EXPANDTABS | (O.WordWrap ? 0u : DT_END_ELLIPSIS);

  // The marker byte is taken out of the input first, so that later on it can only come from
  // "&amp;".
  Text.erase(std::remove(Text.begin(), Text.end(), kAmpersand), Text.end());
  if (Text.find('&') != std::string::npos) Text = ReplaceEntities(Text, kEntities);
  // "<#name>" shows as "#name".
  const size_t hash = Text.find("<#");
  // Handles the first such tag in the text: "see <#x> now" becomes "see #x now".
  if (hash != std::string::npos) {
    Text.erase(hash, 1);
    const size_t gt = Text.find('>', hash);
    if (gt != std::string::npos) Text.erase(gt, 1);
  }
  // With line feeds gone and carriage returns turned into tags, a pair of both gives one break.
  Text.erase(std::remove(Text.begin(), Text.end(), '\n'), Text.end());
  for (size_t p = Text.find('\r'); p != std::string::npos; p = Text.find('\r', p)) Text.replace(p, 1, "<BR>");

  bool result = false;
  TRect line = Bounds;
  line.Left += 1;
  int drawLinks = 0, drawLevel = 0, drawImages = 0;
  while (!Text.empty()) {
    C.Font->Assign(measureFont);
    // The measuring pass may open or close a link. The second pass has to begin the line in the
    // same link state, so it is put back afterwards.
    const bool savedInLink = InLink;
    const std::string savedRef = LinkRef;
    Raise = SubDepth = SuperHeight = 0;
    Sub = Super = false;
    LineHeight = BaseHeight = GhHeight();
    int lineWidth = 0;
    const size_t before = Text.size();
    // Measuring pass: it takes from Text what fits on this line and returns it, tags included, for
    // the second pass.
    std::string consumed = RenderHtmlLine(Text, line.Left, line.Top, line.Right, line.Bottom, false, true, lineWidth);
    // A line that takes nothing would repeat for ever.
    if (Text.size() == before && consumed.empty()) Text.clear();
    InLink = savedInLink;
    LinkRef = savedRef;
    measureFont.Assign(*C.Font);
    TRect draw = line;
    if (Align == TAlign::Right && draw.Right - lineWidth > draw.Left) draw.Left = draw.Right - lineWidth;
    if (Align == TAlign::Center && draw.Right - draw.Left - lineWidth > 0)
      draw.Left += (draw.Right - draw.Left - lineWidth) / 2;
    draw.Left += Indent;
    // Needs the height found by measuring, because runs and controls are placed from the bottom
    // up.
    draw.Bottom = draw.Top + LineHeight + SubDepth + SuperHeight;
    if (!O.MeasureOnly) {
      C.Font->Assign(drawFont);
      // The measuring pass has counted this line's links, list levels and images already. Going
      // back to the values at the line's start gives them the same numbers in the second pass.
      Res.LinkCount = drawLinks;
      ListLevel = drawLevel;
      ImageCounter = drawImages;
      Raise = 0;
      Sub = Super = false;
      int ignored = 0;
      // With HitTestOnly this pass paints no text; it repeats the line at its aligned position to
      // find what lies under the mouse.
      RenderHtmlLine(consumed, draw.Left, draw.Top, draw.Right, draw.Bottom, !O.HitTestOnly, false, ignored);
      drawLinks = Res.LinkCount;
      drawLevel = ListLevel;
      drawImages = ImageCounter;
      const int gh = GhHeight();
      // A text hit so far rests on the horizontal position. Here the mouse must also be within one
      // text height above the bottom: with bottom 20, Raise 0 and height 13, Y from 8 to 19
      // counts.
      if ((LinkTextHit && draw.Bottom - Raise - gh < O.MouseY && O.MouseY < draw.Bottom - Raise) || ItemHit)
        result = true;
      drawFont.Assign(*C.Font);
    }
    const int advance = LineHeight + SubDepth + SuperHeight;
    // The caps keep the sums within the integer range however long the text is.
    line.Top = std::min(line.Top + advance, 1 << 29);
    Res.ContentHeight = std::min(Res.ContentHeight + advance, 1 << 29);
    // Stops when the next line of plain height would pass the bottom. When only measuring, all
    // lines are gone through, so ContentHeight covers the whole text.
    if (!O.MeasureOnly && line.Top + BaseHeight > line.Bottom) Text.clear();
  }
  // Empty text still counts as one line high.
  if (Res.ContentHeight == 0) Res.ContentHeight = GhHeight();
  C.Brush->SetColor(EntryBrush);
  C.Brush->SetStyle(entryBrushStyle);
  C.Font->Assign(DefaultFont);
  return result;
}

std::string TRenderer::RenderHtmlLine(std::string& Text, int L, int T, int R, int B, bool Drawing, bool Layout,
                            int& LineWidth) {
  // Leaves the room for subscripts below the common bottom of the line. DrawRun adds it again for
  // a subscript.
  B -= SubDepth;
  std::string consumed;
  W = 0;
  X = L;
  TrailingBlank = 0;
  LineEnd = LineFull = ListItemSeen = LinkTextHit = ItemHit = false;
  Visible.clear();
  // Continues a paragraph's background on its further lines; the P tag itself fills the line it
  // stands on.
  if (Drawing && ParaBackground && Background != clNone) {
    C.Brush->SetStyle(bsSolid);
    C.Brush->SetColor(Background);
    C.Pen->SetColor(Background);
    C.Rectangle(Bounds.Left, T, Bounds.Right, T + LineHeight);
  }
  while (!Text.empty() && !LineEnd && !LineFull) {
    size_t runEnd = Text.find('<');
    if (O.WordWrap) {
      const size_t blank = Text.find(' ');
      // The blank belongs to the run before it, so a wrapping run is at most one word with its
      // blank: "ab cd" gives "ab " and "cd".
      if (blank != std::string::npos && (runEnd == std::string::npos || blank < runEnd)) runEnd = blank + 1;
    }
    if (runEnd == std::string::npos) runEnd = Text.size();
    if (runEnd > 0) {
      const std::string source = Text.substr(0, runEnd);
      const std::string run = DecodeRun(source);
      TRect calc(L, T, R, B);
      C.GetHandle()->DrawText(run, calc, Flags | DT_CALCRECT);
      const int h = calc.Height();
      // Lowered or raised text reserves a quarter of its height: 16 pixels add 4.
      if (Sub) SubDepth = std::max(SubDepth, h / 4);
      if (Super) SuperHeight = std::max(SuperHeight, h / 4);
      LineHeight = std::max(LineHeight, h);
      // Hidden text takes no width and is not added to consumed, so the second pass does not meet
      // it. It does go into the plain text.
      if (Hidden) {
        if (Layout) Res.PlainText += PlainRun(source);
        Text.erase(0, runEnd);
      } else {
        const int w = calc.Width();
        W += w;
        if (!Drawing) {
          if (InLink && L + W - w <= O.MouseX && O.MouseX <= L + W) {
            LinkTextHit = true;
            if (O.MouseY > T) {
              Res.HitLink = LinkRef;
              // The link's end is not known yet. LinkEnd sees this flag and records rectangle and
              // index.
              HitPending = true;
            }
          }
        } else {
          DrawRun(run, T, R, B);
        }
        // A word as wide as the whole line or wider is accepted anyway. Refused, it would not fit
        // on the next line either, and the text would not get shorter.
        bool fits = W < R - L || w >= R - L;
        // If the line does not end in a blank, this run continues a word that a tag has split, as
        // in "ab<B>cd</B>", and must not be torn off.
        if (!fits && !Visible.empty() && Visible.back() != ' ') fits = true;
        const bool firstVisible = Visible.empty();
        Visible += run;
        if (fits || !O.WordWrap) {
          consumed += source;
          Text.erase(0, runEnd);
          // Only the measuring pass has Layout set, so that the second pass does not add the text
          // again.
          if (Layout) Res.PlainText += PlainRun(source);
          // Reached only without wrapping: a run that crosses the right edge is the last one, and
          // the rest of the text is dropped.
          if (!Drawing && !fits && !firstVisible) Text.clear();
          // Remembered so that a blank at the line's end can be taken off the width; otherwise
          // right-aligned and centred lines would sit too far left.
          TrailingBlank = !run.empty() && run.back() == ' ' ? C.TextWidth(" ") : 0;
        } else {
          LineEnd = true;
          // The run stays in Text for the next line, so its width is taken back.
          W -= w;
        }
      }
    }
    if (LineEnd || Text.empty() || Text[0] != '<') continue;
    // A "<" with fewer than three characters left, or without a ">" behind it, cannot be a tag; it
    // is dropped with all that follows.
    if (Text.size() < 3) {
      Text.clear();
      continue;
    }
    const size_t gt = Text.find('>');
    if (gt == std::string::npos) {
      Text.clear();
      continue;
    }
    const std::string tag = Text.substr(0, gt + 1);
    HandleTag(tag, Drawing, Layout, L, T, R, B);
    // When the tag did not fit, it stays in Text and is handled again at the start of the next
    // line.
    if (!LineFull) {
      consumed += tag;
      Text.erase(0, gt + 1);
    }
  }
  W -= TrailingBlank;
  Res.ContentWidth = std::max(Res.ContentWidth, W);
  LineWidth = W;
  // The focused link goes on past this line. Its frame is closed and drawn here, and a new one
  // begins at the left edge.
  if (Drawing && InLink && Res.LinkCount == O.FocusedLink + 1) {
    FocusRect.Right = X + 1;
    FocusRect.Bottom = B;
    FocusRect.Top = B - GhHeight();
    FocusRect.Left -= 1;
    C.DrawFocusRect(FocusRect);
    FocusRect = TRect(L + 1, B, L + 1, B);
  }
  return consumed;
}

// Draws one run at X and moves X to its end. Superscripts stand higher by SuperHeight, and
// subscripts use the room that RenderHtmlLine took off the bottom.
void TRenderer::DrawRun(const std::string& Run, int T, int R, int B) {
  int bottom = B;
  if (Super) bottom -= SuperHeight;
  if (Sub) bottom += SubDepth;
  bottom -= Raise;
  TDeviceContext* dc = C.GetHandle();
  // The shadow goes first so that the text lies over it.
  if (Shadow) {
    const TColor textColor = C.Font->GetColor();
    C.Font->SetColor(O.ShadowColor);
    TRect s(X + O.ShadowOffset, T + O.ShadowOffset, R + O.ShadowOffset, bottom + O.ShadowOffset);
    C.GetHandle()->DrawText(Run, s, Flags);
    C.Font->SetColor(textColor);
  }
  TRect box(X, T, R, bottom);
  TRect calc = box;
  dc = C.GetHandle();
  // Measures the run for the extent of its background. The right edge is cut to R, so neither the
  // fill nor X passes the line.
  dc->DrawText(Run, calc, Flags | DT_CALCRECT);
  const int right = std::min(R, X + calc.Width());
  if (Background != clNone) {
    C.Brush->SetStyle(bsSolid);
    C.Brush->SetColor(Background);
    C.FillRect(TRect(X, bottom - calc.Height(), right, bottom));
  }
  dc = C.GetHandle();
  dc->SetBkMode(TRANSPARENT);
  dc->DrawText(Run, box, Flags);
  C.Refresh();
  if (InLink && Res.LinkCount == O.FocusedLink + 1) Res.FocusedLinkRef = LinkRef;
  if (ErrorLine) ErrorUnderline(X, right, bottom);
  X = right;
}

void TRenderer::ErrorUnderline(int X0, int X1, int B) {
  C.Pen->SetColor(clRed);
  C.Pen->SetWidth(1);
  // The zigzag's phase depends on x itself, not on the start of the run, so neighbouring runs join
  // into one wave. From 10 it starts at B - 1 because 10 % 4 is 2, and reaches B + 1 at 12, where
  // another run would begin as well.
  int x = X0 & ~1;
  int y = x % 4 == 0 ? B + 1 : B - 1;
  C.MoveTo(x, y);
  while (x < X1) {
    x += 2;
    y = y == B + 1 ? B - 1 : B + 1;
    C.LineTo(x, y);
  }
}

void TRenderer::HandleTag(const std::string& Tag, bool Drawing, bool Layout, int L, int T, int R, int B) {
  // Names are matched in the upper-case copy, while attribute values are read from Tag and keep
  // their case.
  const std::string U = Upper(Tag);
  if (U.size() > 3 && U[1] == '/') ClosingTag(Tag, U, Drawing, L, T, B);
  else OpeningTag(Tag, U, Drawing, Layout, L, T, R, B);
}

void TRenderer::OpeningTag(const std::string& Tag, const std::string& U, bool Drawing, bool Layout, int L, int T,
                           int R, int B) {
  // Most tags are told apart by their first letter or two alone. Before adding a tag, check which
  // branch its letters already reach.
  const char c1 = U.size() > 1 ? U[1] : 0, c2 = U.size() > 2 ? U[2] : 0;
  switch (c1) {
    case 'A': LinkStart(Tag, Drawing, T); break;
    case 'B':
      if (c2 == '>') SetFontStyle(fsBold, true);
      else if (c2 == 'R') {
        LineEnd = true;
        if (Layout) Res.PlainText += '\r';
      } else if (c2 == 'L') {
        // In the hidden phase the text takes the entry brush colour. It keeps its width, so the
        // layout does not jump.
        if (!O.BlinkVisible) C.Font->SetColor(EntryBrush);
      } else if (c2 == 'O') Body(Tag, Drawing);
      break;
    case 'C': Control(Tag, Drawing, L, T, R, B); break;
    case 'E':
      if (Drawing) ErrorLine = true;
      break;
    case 'F': {
      const std::string face = AttrValue(Tag, "FACE");
      if (!face.empty()) C.Font->SetName(face);
      // The leading blank keeps BGCOLOR from being read as the text colour.
      const std::string color = AttrValue(Tag, " COLOR");
      if (!color.empty() && !O.Selected) C.Font->SetColor(ColorValue(color));
      const std::string back = AttrValue(Tag, "BGCOLOR");
      if (!back.empty() && Drawing && !O.Selected) {
        // Remembers what </FONT> goes back to. A clear brush is stored as clNone, no background.
        SavedFontBack = C.Brush->GetStyle() == bsClear ? clNone : Background;
        SetBackground(ColorValue(back));
      }
      const size_t size = U.find("SIZE");
      if (size != std::string::npos) {
        const int n = ReadNumberAt(U, size + 4);
        static constexpr int kSizes[6] = {0, 8, 10, 12, 14, 16};
        // 1 to 5 are steps, so 3 means 12 points. Larger numbers are points themselves, cut to
        // 1000; 0 and negative ones change nothing.
        const int points = n >= 1 && n <= 5 ? kSizes[n] : std::min(n, 1000);
        if (points > 0) C.Font->SetSize(points);
      }
      break;
    }
    case 'H':
      if (c2 == 'I' && Drawing) {
        SavedHiBack = Background;
        SavedHiText = C.Font->GetColor();
        SetBackground(clHighlight);
        C.Font->SetColor(clHighlightText);
      } else if (c2 == 'R') {
        LineEnd = true;
        if (Drawing) {
          C.Pen->SetColor(clBlack);
          C.Pen->SetWidth(1);
          C.MoveTo(L, B);
          C.LineTo(R, B);
        }
      }
      break;
    case 'I':
      if (c2 == '>') SetFontStyle(fsItalic, true);
      else if (c2 == 'N') {
        const size_t x = U.find('X', 4);
        if (x != std::string::npos) {
          size_t p = x + 1;
          while (p < U.size() && (U[p] == ' ' || U[p] == '=' || U[p] == '"')) ++p;
          const std::optional<int> n = ReadNumberPrefix(std::string_view(U).substr(std::min(p, U.size())));
          // Moves forward only: when the line is already wider than the given position, the tag
          // does nothing.
          if (n && W < *n) {
            W = *n;
            X = Bounds.Left + *n;
          }
        }
      } else if (c2 == 'M') {
        Image(Tag, Drawing, L, T, R);
      }
      break;
    case 'L': {
      // A second item on the same line is left for the next one, so that items start lines of
      // their own without a break tag.
      if (ListItemSeen) {
        LineFull = true;
        break;
      }
      ListItemSeen = true;
      // The bullet stands at the level's indent and the text 12 pixels further on. At level 2 the
      // bullet is 12 pixels in and the text 24, which is also what W grows by.
      W += 12 * ListLevel;
      X += 12 * (ListLevel - 1);
      if (Drawing) {
        const std::string name = C.Font->GetName();
        C.Font->SetName("Symbol");
        C.GetHandle()->SetBkMode(TRANSPARENT);
        C.TextOut(X, T, ListLevel % 2 == 1 ? "\u00B7" : "o");
        C.Font->SetName(name);
      }
      X += 12;
      break;
    }
    case 'P': {
      // Alignment and indent stay in force until another P tag changes them. As the measuring pass
      // meets the tag too, Render already has the new values when it places this line.
      const std::string align = Upper(AttrValue(Tag, "ALIGN"));
      if (align.find("RIGHT") != std::string::npos) Align = TAlign::Right;
      if (align.find("LEFT") != std::string::npos) Align = TAlign::Left;
      if (align.find("CENTER") != std::string::npos) Align = TAlign::Center;
      if (U.find("INDENT") != std::string::npos) Indent = ReadNumber(AttrValue(Tag, "INDENT"));
      if (Drawing && U.find("BGCOLOR") != std::string::npos) {
        const std::string v = AttrValue(Tag, "BGCOLOR");
        ParaBackground = true;
        SavedParaBack = Background;
        SetBackground(v.empty() ? clNone : ColorValue(v));
        if (Background != clNone) {
          C.Brush->SetStyle(bsSolid);
          C.Brush->SetColor(Background);
          C.Pen->SetColor(Background);
          // Fills the full width of the bounds, not just the aligned text.
          C.Rectangle(Bounds.Left, T, Bounds.Right, B);
        }
      }
      break;
    }
    case 'R': {
      const size_t a = U.find('A', 2);
      const int n = a == std::string::npos ? 0 : ReadNumberAt(U, a + 1);
      // Only the first of several nested rotations saves the font, so the closing tag goes back to
      // unrotated text.
      if (!Rotated) BeforeRotation.Assign(*C.Font);
      Rotated = true;
      // Font orientation counts tenths of a degree: 45 becomes 450.
      C.Font->SetOrientation(n * 10);
      break;
    }
    case 'S':
      if (c2 == '>') SetFontStyle(fsStrikeOut, true);
      else if (c2 == 'H') Shadow = true;
      else if (U == "<SUB>") Sub = true;
      else if (U == "<SUP>") Super = true;
      break;
    case 'U':
      if (c2 == '>') SetFontStyle(fsUnderline, true);
      else {
        // A list start raises the level and ends the line, so its items begin below.
        ++ListLevel;
        LineEnd = true;
      }
      break;
    case 'Z': Hidden = true; break;
    default: break;
  }
}

void TRenderer::ClosingTag(const std::string& /*Tag*/, const std::string& U, bool Drawing, int L, int T, int B) {
  const char c2 = U[2], c3 = U.size() > 3 ? U[3] : 0;
  switch (c2) {
    case 'A': LinkEnd(Drawing, L, T, B); break;
    case 'B':
      if (c3 == '>') SetFontStyle(fsBold, false);
      else C.Font->SetColor(DefaultFont.GetColor());
      break;
    case 'E':
      if (Drawing) ErrorLine = false;
      break;
    case 'F':
      C.Font->SetName(DefaultFont.GetName());
      C.Font->SetSize(DefaultFont.GetSize());
      if (Drawing && !O.Selected) {
        C.Font->SetColor(DefaultFont.GetColor());
        // Body stores its own colour in SavedFontBack, so that ending a font tag goes back to the
        // body's background.
        SetBackground(SavedFontBack);
      }
      break;
    case 'H':
      if (Drawing) {
        C.Font->SetColor(SavedHiText);
        SetBackground(SavedHiBack);
      }
      break;
    case 'I': SetFontStyle(fsItalic, false); break;
    case 'L': LineEnd = true; break;
    case 'P':
      LineEnd = true;
      if (Drawing) {
        SetBackground(SavedParaBack);
        ParaBackground = false;
      }
      break;
    case 'R':
      if (Rotated) C.Font->Assign(BeforeRotation);
      Rotated = false;
      break;
    case 'S':
      // </SUB> and </SUP> share their first letters, so either one ends both.
      if (c3 == 'U') Sub = Super = false;
      else if (c3 == 'H') Shadow = false;
      else SetFontStyle(fsStrikeOut, false);
      break;
    case 'U':
      if (c3 == '>') SetFontStyle(fsUnderline, false);
      else if (ListLevel > 0) --ListLevel;
      else SetFontStyle(fsUnderline, false);
      break;
    case 'Z': Hidden = false; break;
    default: break;
  }
}

void TRenderer::LinkStart(const std::string& Tag, bool Drawing, int T) {
  // FocusedLink counts from 0, whereas LinkCount counts from 1 once it is raised. That is why this
  // test stands before the increment and the later ones compare with FocusedLink + 1.
  if (Res.LinkCount == O.FocusedLink && Drawing) FocusRect = TRect(X, T, X, T);
  ++Res.LinkCount;
  // With HoverOnly off, every link is underlined as if the mouse were on it. HoveredLink counts
  // from 1.
  const bool hover = !O.HoverOnly || O.HoveredLink == Res.LinkCount;
  if (hover && Drawing) {
    SetFontStyle(fsUnderline, true);
    if (O.HoverBackColor != clNone) {
      SavedHoverBack = C.Brush->GetStyle() == bsClear ? clNone : Background;
      SetBackground(O.HoverBackColor);
    }
    if (O.HoverTextColor != clNone) {
      SavedHoverText = C.Font->GetColor();
      C.Font->SetColor(O.HoverTextColor);
    }
  }
  // The link colour is left out for selected text, and for the hovered link when HoverOnly is on
  // and a hover text colour is given.
  if (!O.Selected && (O.HoverTextColor == clNone || O.HoveredLink != Res.LinkCount || !O.HoverOnly))
    C.Font->SetColor(O.LinkColor);
  LinkRef = FirstQuoted(Tag);
  InLink = true;
  LinkStartW = W;
  LinkStartTop = T;
}

void TRenderer::LinkEnd(bool Drawing, int L, int T, int B) {
  const bool hover = !O.HoverOnly || O.HoveredLink == Res.LinkCount;
  // Must use the same condition as LinkStart, because only then were the saved hover colours
  // written.
  if (hover && Drawing) {
    SetFontStyle(fsUnderline, false);
    if (O.HoverBackColor != clNone) SetBackground(SavedHoverBack);
    if (O.HoverTextColor != clNone) C.Font->SetColor(SavedHoverText);
  }
  if (!O.Selected) C.Font->SetColor(DefaultFont.GetColor());
  InLink = false;
  if (HitPending) {
    const bool sameLine = LinkStartTop == T;
    // A link that began on an earlier line covers this one from its left edge. The index set below
    // counts from 1; Render presets -1 for no hit.
    Res.HitLinkRect = TRect(L + (sameLine ? LinkStartW : 0), T, L + W, B);
    Res.HitLinkIndex = Res.LinkCount;
    HitPending = false;
  }
  if (Res.LinkCount == O.FocusedLink + 1 && Drawing) {
    FocusRect.Right = X + 1;
    FocusRect.Bottom = B - Raise;
    FocusRect.Top = FocusRect.Bottom - GhHeight();
    FocusRect.Left -= 1;
    C.DrawFocusRect(FocusRect);
  }
}

THTMLPicture* TRenderer::FindPicture(const std::string& Src) {
  const std::string upper = Upper(Src);
  // A name without a colon is looked up in the picture container. With "://" it goes through the
  // cache and is loaded the first time; other names with a colon give null.
  if (Src.find(':') == std::string::npos) return O.Pictures ? O.Pictures->FindPicture(upper) : nullptr;
  if (Src.find("://") == std::string::npos || !O.PictureCache) return nullptr;
  THTMLPicture* p = O.PictureCache->FindPicture(upper);
  if (p) return p;
  THTMLPicture* added = O.PictureCache->AddPicture();
  added->Asynch = false;
  try {
    added->LoadFromURL(Src);
  } catch (const Exception&) {
    // An undecodable resource leaves the entry empty: it takes no room.
  }
  return O.PictureCache->FindPicture(upper);
}

// Takes room for a picture or control. One that no longer fits is left for the next line unless it
// is wider than the whole line, where moving it would not help. On a line of 100 with 80 used, a
// width of 30 moves on and 120 is placed.
void TRenderer::Place(int Width, int Height, int L, int /*T*/, int R) {
  if (W + Width > R - L && Width < R - L) {
    LineFull = true;
    return;
  }
  // Sums stay far from the integer range whatever the markup holds.
  W = std::min(W + Width, 1 << 28);
  X = std::min(X + Width, 1 << 28);
  LineHeight = std::min(std::max(LineHeight, Height), 1 << 28);
}

void TRenderer::Image(const std::string& Tag, bool Drawing, int L, int T, int R) {
  ++ImageCounter;
  std::string src = AttrValue(Tag, "SRC");
  // HoveredImage is set when the mouse is found over a picture inside a link. The next pass that
  // reaches that number shows the ALT picture instead, so the numbering has to be the same in both
  // passes.
  if (Upper(Tag).find("ALT") != std::string::npos && ImageCounter == HoveredImage) src = AttrValue(Tag, "ALT");
  const int wantW = ReadNumber(AttrValue(Tag, "WIDTH")), wantH = ReadNumber(AttrValue(Tag, "HEIGHT"));
  const std::string usrc = Upper(src);
  int iw = 0, ih = 0;
  // "IDX:3" takes image 3 of O.Images. A number outside the list leaves the size at 0, and nothing
  // is drawn.
  if (usrc.rfind("IDX:", 0) == 0) {
    const int n = ReadNumber(src.substr(4));
    if (O.Images && n >= 0 && n < O.Images->Count()) {
      const TSize s = Scaled(O.Images->GetWidth(), O.Images->GetHeight());
      iw = s.cx;
      ih = s.cy;
      if (Drawing && !O.Printing) {
        O.Images->Draw(&C, X, T, n, true);
      } else if (Drawing) {
        TBitmap bmp;
        O.Images->GetBitmap(n, &bmp);
        C.StretchDraw(TRect(X, T, X + static_cast<int>(std::lround(O.Images->GetWidth() * O.PrintScale)),
                            T + static_cast<int>(std::lround(O.Images->GetHeight() * O.PrintScale))),
                      &bmp);
      }
    }
  } else if (usrc.rfind("SSYS:", 0) == 0 || usrc.rfind("LSYS:", 0) == 0) {
    const bool large = usrc[0] == 'L';
    const std::string name = src.substr(5);
    TIcon icon;
    // Digits alone are an icon index; other text is a file name whose icon is looked up.
    const bool numeric = !name.empty() && name.find_first_not_of("0123456789") == std::string::npos;
    const bool found = numeric ? ShellIcons::IconByIndex(ReadNumber(name), large, icon)
                               : ShellIcons::IconForFile(name, large, icon);
    if (found) {
      const TSize base = ShellIcons::IconSize(large);
      const TSize s = Scaled(base.cx, base.cy);
      iw = s.cx;
      ih = s.cy;
      if (Drawing) {
        const double k = O.Printing ? O.PrintScale : 1.0;
        icon.Draw(C, TRect(X, T, X + static_cast<int>(std::lround(base.cx * k)),
                           T + static_cast<int>(std::lround(base.cy * k))));
      }
    }
  } else if (THTMLPicture* pic = FindPicture(src); pic && !pic->GetEmpty()) {
    if (Drawing) {
      // The given size counts only if both width and height are at least 1; otherwise the
      // picture's own size is used.
      if (wantW >= 1 && wantH >= 1) {
        pic->DrawStretched(C, TRect(X, T, X + wantW, T + wantH));
      } else {
        // A frame may cover only part of the picture's area, so the whole area is repainted before
        // the current frame is drawn at its offset.
        if (pic->FrameCount() > 1) {
          C.Brush->SetStyle(bsSolid);
          C.Brush->SetColor(EntryBrush);
          C.FillRect(TRect(X, T, X + pic->MaxWidth(), T + pic->MaxHeight()));
        }
        pic->Draw(C, TRect(X + pic->FrameXPos(), T + pic->FrameYPos(), X + pic->FrameXPos() + pic->GetWidth(),
                           T + pic->FrameYPos() + pic->GetHeight()));
      }
    }
    const TSize s = wantW >= 1 && wantH >= 1 ? Scaled(wantW, wantH) : Scaled(pic->MaxWidth(), pic->MaxHeight());
    iw = s.cx;
    ih = s.cy;
  }
  // Has to run before Place, which moves W past the picture.
  if (InLink && L + W < O.MouseX && O.MouseX < L + W + iw && T < O.MouseY && O.MouseY < T + ih) {
    ItemHit = true;
    Res.HitLink = LinkRef;
    HoveredImage = ImageCounter;
  }
  Place(iw, ih, L, T, R);
  // Uses LineHeight after Place has made room for the picture. At a line height of 40 and a text
  // height of 13, "TOP" raises the following text by 27 and "MIDDLE" by 13.
  if (Upper(Tag).find("\"TOP") != std::string::npos)
    Raise = LineHeight - GhHeight();
  else if (Upper(Tag).find("\"MIDDLE") != std::string::npos)
    Raise = (LineHeight - GhHeight()) / 2;
}

// Opens and closes a handle for each part. Callers check ThemesActive first, which makes sure that
// the slots are filled.
void TRenderer::DrawThemed(const char* Class, int Part, int State, const TRect& R) {
  GridXPVS::HTHEME theme = GridXPVS::OpenThemeData(O.ThemeWindow, Class);
  GridXPVS::DrawThemeBackground(theme, C, Part, State, R, nullptr);
  GridXPVS::CloseThemeData(theme);
}

// Draws an embedded control and tests it for the mouse. Only its picture is made here; the caller
// learns of a hit through Res.
void TRenderer::Control(const std::string& Tag, bool Drawing, int L, int T, int R, int B) {
  const GvHTMLE::THtmlControlAttributes a = GvHTMLE::ControlAttributes(Tag);
  int width = 0, height = 0;
  // A missing or unreadable width leaves width and height at 0, apart from the sizes fixed by the
  // type below.
  const std::optional<int> n = ReadNumberPrefix(a.Width);
  if (n) {
    width = *n;
    height = GhHeight() + 6;
  }
  if (a.Type == "COMBO") height = 25;
  else if (a.Type == "CHECK" || a.Type == "RADIO") width = height = 16;
  else if (a.Type == "BUTTON") height = 24;
  // Mouse over the box as drawn, measured up from the line's bottom. This selects only the look;
  // the hit is tested further down.
  const bool hot = X - 2 < O.MouseX && O.MouseX < X + width - 2 && B - height - 2 < O.MouseY && O.MouseY < B - 2;
  if (Drawing) {
    const int H = LineHeight;
    const bool themed = ThemesActive();
    TDeviceContext* dc = nullptr;
    C.Pen->SetColor(clGray);
    C.Brush->SetStyle(bsClear);
    if (a.Type == "EDIT" || a.Type == "COMBO") {
      C.Rectangle(X, B - H + 3, X + width, B + 1);
      const bool combo = a.Type == "COMBO";
      TRect tr(X + 2, B - H + (combo ? 6 : 4), X + width - (combo ? 17 : 0), B);
      dc = C.GetHandle();
      dc->SetBkMode(TRANSPARENT);
      // DT_NOPREFIX shows "&" in a value as it is. Runs get theirs doubled in DecodeRun instead.
      dc->DrawText(a.Value, tr, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
      C.Refresh();
      if (combo) {
        const TRect btn(X + width - 19, B - H + 6, X + width - 3, B - 2);
        if (themed) DrawThemed("combobox", 1, hot ? 2 : 1, btn);
        else Themes::DrawClassicPart(C, Themes::tpComboButton, {}, btn);
      }
    } else if (a.Type == "CHECK") {
      const bool checked = Upper(a.Value) == "TRUE";
      TRect box(X + 2, B - 15, X + 15, B);
      // State 5 is checked and 1 unchecked, both in their normal look.
      if (themed) DrawThemed("button", 3, checked ? 5 : 1, box);
      else C.GetHandle()->DrawFrameControl(box, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_FLAT | (checked ? DFCS_CHECKED : 0));
    } else if (a.Type == "RADIO") {
      const bool checked = Upper(a.Value) == "TRUE";
      const bool pressed = O.ControlPressed && hot;
      TRect box(X + 2, B - 14, X + 14, B);
      // The base is 5 when checked and 1 when not, plus 1 for hot or 2 for pressed: a checked
      // button held down gives 7.
      if (themed) DrawThemed("button", 2, (checked ? 5 : 1) + (pressed ? 2 : hot ? 1 : 0), box);
      else C.GetHandle()->DrawFrameControl(box, DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_FLAT | (checked ? DFCS_CHECKED : 0));
    } else if (a.Type == "BUTTON") {
      TRect box(X + 2, B - 20, X + width - 2, B);
      if (themed) DrawThemed("button", 1, O.ControlPressed ? 3 : hot ? 2 : 1, box);
      else C.GetHandle()->DrawFrameControl(box, DFC_BUTTON, DFCS_BUTTONPUSH | (hot && O.ControlPressed ? DFCS_PUSHED : 0));
      TRect tr(box.Left + 2, box.Top + 2, box.Right - 2, box.Bottom - 2);
      dc = C.GetHandle();
      dc->SetBkMode(TRANSPARENT);
      dc->DrawText(a.Value, tr, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
      C.Refresh();
    }
    C.Refresh();
  }
  if (L + W < O.MouseX && O.MouseX < L + W + width && T < O.MouseY && O.MouseY < T + height) {
    ItemHit = true;
    // "ctrl" in place of a link target tells the caller that a control was hit, with its data in
    // the HitControl fields.
    Res.HitLink = "ctrl";
    Res.HitControlRect = TRect(L + W, T, L + W + width, T + height);
    Res.HitControlId = a.Id;
    Res.HitControlValue = a.Value;
    Res.HitControlType = a.Type;
  }
  Place(width, height, L, T, R);
}

void TRenderer::Body(const std::string& Tag, bool Drawing) {
  if (!Drawing) return;
  const std::string back = AttrValue(Tag, "BACKGROUND");
  if (!back.empty()) {
    THTMLPicture* pic = FindPicture(back);
    // Besides an empty picture, one without width or height is refused, since the tiling steps by
    // these and a step of 0 would not end.
    if (pic && !pic->GetEmpty() && pic->GetWidth() > 0 && pic->GetHeight() > 0) {
      TDeviceContext* dc = C.GetHandle();
      const int saved = dc->SaveDC();
      // Keeps the last tiles from painting past the right and bottom edges. The saved state takes
      // the clipping away again.
      dc->IntersectClipRect(Bounds.Left, Bounds.Top, Bounds.Right, Bounds.Bottom);
      C.Refresh();
      for (int y = Bounds.Top; y < Bounds.Bottom; y += pic->GetHeight())
        for (int x = Bounds.Left; x < Bounds.Right; x += pic->GetWidth())
          pic->Draw(C, TRect(x, y, x + pic->GetWidth(), y + pic->GetHeight()));
      C.GetHandle()->RestoreDC(saved);
      C.Refresh();
    }
  }
  const std::string color = Upper(AttrValue(Tag, "BGCOLOR"));
  TColor bg = clNone;
  // The value was made upper case: one containing "CL" is taken as a name and one with "#" as
  // hexadecimal. Anything else leaves the background as it was.
  if (color.find("CL") != std::string::npos) bg = GvHTMLE::ColorFromName(color);
  else if (color.find('#') != std::string::npos) bg = GvHTMLE::ColorFromHex(color);
  else return;
  SetBackground(bg);
  SavedFontBack = bg;
  C.Brush->SetStyle(bsSolid);
  C.Brush->SetColor(bg);
  C.FillRect(Bounds);
}

}  // namespace

// ================================================================ public routines

bool GvHTMLE::RenderHtml(TCanvas& Canvas, const std::string& Text, const TRect& Bounds,
                         const THtmlRenderOptions& Options, THtmlRenderResult& Result) {
  TRenderer renderer(Canvas, Bounds, Options, Result);
  return renderer.Render(Text);
}

// Names are compared without regard to case, and an unknown one gives black. Values hold red in
// the lowest byte, so clred is 0x0000FF.
TColor GvHTMLE::ColorFromName(const std::string& Name) {
  struct TNamed {
    const char* Name;
    TColor Color;
  };
  static constexpr TNamed kColors[] = {
      {"clred", 0x0000FF},     {"clblack", 0x000000},  {"clblue", 0xFF0000},   {"clgreen", 0x008000},
      {"claqua", 0xFFFF00},    {"clyellow", 0x00FFFF}, {"clfuchsia", 0xFF00FF}, {"clwhite", 0xFFFFFF},
      {"cllime", 0x00FF00},    {"clsilver", 0xC0C0C0}, {"clgray", 0x808080},   {"clolive", 0x008080},
      {"clnavy", 0x800000},    {"clpurple", 0x800080}, {"clteal", 0x808000},   {"clmaroon", 0x000080}};
  static constexpr const char* kSystem[] = {
      "clbackground",  "clactivecaption",  "clinactivecaption", "clmenu",         "clwindow",
      "clwindowframe", "clmenutext",       "clwindowtext",      "clcaptiontext",  "clactiveborder",
      "clinactiveborder", "clappworkspace", "clhighlight",      "clhighlighttext", "clbtnface",
      "clbtnshadow",   "clgraytext",       "clbtntext",         "clinactivecaptiontext", "clbtnhighlight",
      "cl3ddkshadow",  "cl3dlight",        "clinfotext",        "clinfobk"};
  const std::string lower = SysUtils::LowerCase(Name);
  for (const TNamed& n : kColors)
    if (lower == n.Name) return n.Color;
  // The place in kSystem makes the number: "clwindow" at 4 gives 0xFF000005. Inserting or moving a
  // name changes the colours of those after it.
  for (size_t i = 0; i < std::size(kSystem); ++i)
    if (lower == kSystem[i]) return static_cast<TColor>(0xFF000001u + static_cast<uint32_t>(i));
  return 0x000000;
}

// Expects "#RRGGBB" in upper case and swaps red and blue for TColor: "#FF8000" becomes 0x0080FF. A
// pair that is missing counts as 0, and one with a wrong digit stops there.
TColor GvHTMLE::ColorFromHex(const std::string& Value) {
  auto pair = [&](size_t At) -> uint32_t {
    if (At + 2 > Value.size()) return 0;
    uint32_t v = 0;
    for (size_t i = At; i < At + 2; ++i) {
      const char c = Value[i];
      int d = -1;
      if (c >= '0' && c <= '9') d = c - '0';
      else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
      if (d < 0) break;
      v = v * 16 + static_cast<uint32_t>(d);
    }
    return v;
  };
  return static_cast<TColor>(pair(1) | (pair(3) << 8) | (pair(5) << 16));
}

std::string GvHTMLE::StripHtml(const std::string& Text) {
  // Breaks and rules are turned into line ends first; the loop below would drop them like other
  // tags.
  std::string s = ReplaceAllCI(ReplaceAllCI(Text, "<BR>", "\r\n"), "<HR>", "\r\n");
  std::string out;
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] == '<') {
      const size_t gt = s.find('>', i);
      if (gt == std::string::npos) {
        // A "<" that is not closed is kept with all the text behind it. Entities are not replaced
        // here.
        out += s.substr(i);
        break;
      }
      i = gt + 1;
    } else {
      out += s[i++];
    }
  }
  return out;
}

// The names include "=", so an attribute is found only when the sign follows its name directly.
GvHTMLE::THtmlControlAttributes GvHTMLE::ControlAttributes(const std::string& Tag) {
  THtmlControlAttributes a;
  a.Type = Upper(AttrValue(Tag, "TYPE="));
  a.Width = AttrValue(Tag, "WIDTH=");
  a.Id = AttrValue(Tag, "ID=");
  // Undoes the coding that SetHtmlControlValue applies to angle brackets.
  a.Value = ReplaceAllCI(ReplaceAllCI(AttrValue(Tag, "VALUE="), "&lt;", "<"), "&gt;", ">");
  return a;
}

// Rewrites the first control whose Id matches, with case, and returns true. The tag is built anew
// from its id, value, width and type, so other attributes are not kept. With no match the text
// stays unchanged.
bool GvHTMLE::SetHtmlControlValue(std::string& Text, const std::string& Id, const std::string& Value) {
  // Search positions in this copy are used on Text as well. It need not be renewed, since the
  // function returns right after the one replacement.
  const std::string upper = Upper(Text);
  size_t at = upper.find("<CONTROL ");
  while (at != std::string::npos) {
    const size_t gt = Text.find('>', at);
    if (gt == std::string::npos) return false;
    const std::string tag = Text.substr(at, gt - at + 1);
    const THtmlControlAttributes a = ControlAttributes(tag);
    if (a.Id == Id) {
      std::string v;
      // Angle brackets in the value are coded, because a plain ">" would end the tag early the
      // next time it is read.
      for (char c : Value) {
        if (c == '<') v += "&lt;";
        else if (c == '>') v += "&gt;";
        else v += c;
      }
      const std::string rewritten = "CONTROL ID=\"" + Id + "\" VALUE=\"" + v + "\" WIDTH=\"" + a.Width +
                                    "\" TYPE=\"" + a.Type + "\">";
      // Replaces what follows the "<" up to and including the ">", which is why the new text
      // begins without the first and ends with the second.
      Text.replace(at + 1, gt - at, rewritten);
      return true;
    }
    at = upper.find("<CONTROL ", gt);
  }
  return false;
}
