#pragma once

#include <QString>

// Text and number conversions shared by every subsystem.
QString BoolToText(bool value);
