/*
 * Scales by dpi / 96, rounded to nearest: 5 pixels at 120 dpi make 6.25, so 6.
 */
#include "ui/ScreenScaling.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

int ScaleToDpi(int pixels, double dotsPerInch)
{
    return static_cast<int>(std::lround(pixels * dotsPerInch / 96.0));
}

int ScaleToDpi(int pixels)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a screen the size stays unscaled.
    if (!screen)
        return pixels;
    return ScaleToDpi(pixels, screen->logicalDotsPerInch());
}
