#pragma once

#include <QString>

// Text and number conversions shared by every subsystem.

// "True" or "False", the texts Boolean settings and grid cells hold.
QString BoolToText(bool value);

// True for "True" in any letter case, and for any text IsInt64 accepts other than "0" itself
// (so "00", "-1" and "$10" are true).
bool TextToBool(const QString &text);

// The text is a floating-point number in the user's number format.
bool IsFloat(const QString &text);

// An optional sign and decimal digits, or hexadecimal digits after "$" or "0x", with nothing
// before or after, that fit a 64-bit integer. Hexadecimal texts take up to 64 bits.
bool IsInt64(const QString &text);

// The value of the longest leading run of decimal digits that fits a 32-bit integer; 0 when
// the text starts with anything else (a sign, a letter, a blank).
int LeadingInteger(const QString &text);

// The size as the fields grid shows it.
int DisplayFieldSize(int size);

// The part of text after the first startMarker and before the next endMarker, both found
// ignoring letter case. Empty when startMarker is missing; the rest of the text when
// endMarker is missing. A non-empty result is wrapped in the markers when keepMarkers is set.
QString TextBetween(const QString &text, const QString &startMarker, const QString &endMarker,
                    bool keepMarkers);

// The Bootstrap navbar class for a theme's navbar setting: the dark and light classes stay,
// the light backgrounds get " navbar-light", everything else " navbar-dark".
QString GetNavbarClass(const QString &navbarClass);
