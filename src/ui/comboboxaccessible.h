#pragma once

namespace ui {

// Makes a drop-down list (a QComboBox that can't be typed into) read its own
// name, its accessible name or else its label's text, as its name over the
// accessibility bus, and its current item as its value. Qt's own interface
// names such a list by its current item on Linux, leaving the label to a
// relation that not every screen reader follows: "Video Output Format" was
// read as "MP4". Installs the interface for every list created afterwards;
// calling it again does nothing.
void NameDropDownListsByTheirLabels();

}  // namespace ui
