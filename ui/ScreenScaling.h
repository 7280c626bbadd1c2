#pragma once

// A size in pixels, designed for 96 pixels per inch, scaled to the primary screen and
// rounded. Font sizes in points are not passed through it: Qt already scales those.
int ScaleToDpi(int pixels);

// The same for a screen of `dotsPerInch` logical dots per inch.
int ScaleToDpi(int pixels, double dotsPerInch);
