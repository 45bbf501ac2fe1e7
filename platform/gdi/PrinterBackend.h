#pragma once
// Internal to platform/gdi: the device-context backend that draws on a print
// page as vectors (lines, fills and texts go to the page as such, at the
// printer's resolution). Include from .cpp files only.

#include "platform/gdi/DeviceContext.h"

#include <functional>
#include <memory>

class QPainter;

// Paints through Painter (open on a printer or PDF device) onto a page of
// Width x Height device pixels; Caps answers the device capabilities.
std::unique_ptr<TDCBackend> CreatePrinterBackend(QPainter& Painter, int32_t Width, int32_t Height,
                                                 std::function<int(int)> Caps);
