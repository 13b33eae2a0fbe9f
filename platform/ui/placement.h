// Where windows open: every top-level window, dialog, box and the file and print dialogs go through
// one placing, so none opens off the screen whatever its size and its owner's place.
#pragma once
#include "platform/ui/types.h"

namespace ui {

// The part of the screen the desktop leaves to windows, on the screen under `near`'s window (the
// primary screen when there is none).
Rect AvailableArea(Wnd near = 0);

// A window of `wanted` (outer rectangle) moved into `area`: a window larger than the area is cut to it
// and keeps the area's left or top edge.
Rect PlaceInside(const Rect& wanted, const Rect& area);

// A rectangle of that size centred on `owner`.
Rect CentredOn(const Rect& owner, int width, int height);

// `wanted` moved inside `area` where it covers none of `other`, or as little of it as the area
// allows: where it is, else to the right of `other`, below it, below and to the right, to its left,
// above it.
Rect ClearOf(const Rect& wanted, const Rect& other, const Rect& area);
// Moves the window or dialog `w` so that it leaves `other` (a window of the same program) in sight,
// by their frames, as ClearOf places it.
void PlaceClearOf(Wnd w, Wnd other);

}  // namespace ui
