#pragma once

class TMainForm;

// The main window's docks on a first start (no layout stored yet): wide enough for what they
// show, the object tree for its names and the option panels for their captions and values.
namespace App {

// Marks the window as laid out for the first time; fitDocksToContent acts only then.
void markFirstLayout(TMainForm &form);
// Widens the docks to their content (never narrows one, never beyond a third of the window).
void fitDocksToContent(TMainForm &form);

} // namespace App
