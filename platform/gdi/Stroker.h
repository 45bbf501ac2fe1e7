#pragma once
// Internal to platform/gdi: the outline of what a pen draws along figures
// (caps, joins and dashes), as polygons to fill with the winding rule.

#include "platform/gdi/DeviceContext.h"

#include <cstdint>
#include <vector>

// The device area that is drawn on, where the outline is wanted for drawing
// only: what lies beyond it (past the pen's reach) is left out, so that the
// work follows the pixels covered rather than the length of the figures.
struct TVisibleArea {
  double Left, Top, Right, Bottom;
};

// Dash runs (on, off, ...) of a cosmetic pen's style in device pixels, each at
// least one pixel and the period kept; empty for a solid pen.
std::vector<uint32_t> CosmeticDashes(const TLogPen& Pen);

// A cosmetic pen's style followed pixel by pixel along a thin line, the count
// running on across the segments of one call: the raster and the printer walk
// it the same way, so that dashes fall on the same pixels on screen and paper.
class TDashWalk {
public:
  explicit TDashWalk(const TLogPen& Pen);
  bool Solid() const { return Period == 0; }
  // Whether the pixel Count pixels along the style is ink (else a gap), with
  // the pixels of its run from it on (it included) in RunLeft.
  bool InkAt(uint64_t Count, uint64_t& RunLeft) const;

private:
  std::vector<uint32_t> Dashes;
  uint64_t Period = 0;
};

// One segment of a thin pen's polyline as the raster walks it: Steps pixels
// from (X0, Y0) toward (X1, Y1), one per step along the longer axis, the end
// point left out.
struct TThinSegment {
  int64_t X0, Y0, X1, Y1, Steps;
};

// The segments of a thin pen's polyline on a surface of W x H pixels; a
// segment far longer than the surface is cut to it first.
std::vector<TThinSegment> ThinPenSegments(const std::vector<TPoint>& Points, bool Closed, int64_t W, int64_t H);

std::vector<std::vector<TPointF>> PenOutline(const std::vector<TPathFigure>& Figures, const TDCState& S,
                                             const TVisibleArea* Visible = nullptr);
