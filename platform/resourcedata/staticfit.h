// How a static control's one line of text fits its rectangle, as the
// desktop's statics draw it and the page's labels are laid out.
#ifndef QUELBOR_PLATFORM_RESOURCEDATA_STATICFIT_H
#define QUELBOR_PLATFORM_RESOURCEDATA_STATICFIT_H

// Our font's fractional advances run wider than the window system's
// whole-pixel ones: a line too wide by no more than this share of the room
// is condensed to fit rather than wrapped.
constexpr int kCondensePercent = 15;

#endif
