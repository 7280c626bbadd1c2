/*
 * Scales a pixel length from 96 DPI to the primary screen: at 144 DPI, 10 becomes 15.
 */
#include "app/ScreenScaling.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

int ScaleToDpi(int pixels)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return pixels;
    return static_cast<int>(std::lround(pixels * screen->logicalDotsPerInch() / 96.0));
}
