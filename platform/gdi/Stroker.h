#pragma once
// Internal to platform/gdi: the outline of what a pen draws along figures
// (caps, joins and dashes), as polygons to fill with the winding rule.

#include "platform/gdi/DeviceContext.h"

#include <vector>

// The device area that is drawn on, where the outline is wanted for drawing
// only: what lies beyond it (past the pen's reach) is left out, so that the
// work follows the pixels covered rather than the length of the figures.
struct TVisibleArea {
  double Left, Top, Right, Bottom;
};

std::vector<std::vector<TPointF>> PenOutline(const std::vector<TPathFigure>& Figures, const TDCState& S,
                                             const TVisibleArea* Visible = nullptr);
