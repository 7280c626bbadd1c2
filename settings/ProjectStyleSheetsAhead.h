#pragma once

class TMainForm;

// Starts sassc on the project's Bootstrap and AdminLTE sheets (those it outputs) as its style
// build will compile them with the theme's values as they are now, so that they are compiled
// while the generator runs: the style build takes each run started for exactly its input and
// compiles any other sheet as without it. Nothing starts while the colour sets are incomplete
// (the build completes them first). Settings::dropSasscAhead ends what was not taken. Defined
// with the style build, in MainFormThemes.cpp.
namespace Settings {
void startProjectStyleSheetsAhead(TMainForm &form);
} // namespace Settings
