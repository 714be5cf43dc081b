#pragma once

#include <QPixmap>

namespace ui {

// The 32 x 32 faces of the feedback window's choice panels.
QPixmap SmilingFacePicture();
QPixmap SadFacePicture();
// The picture on its "Send" button: a speech bubble.
QPixmap FeedbackPicture();

}  // namespace ui
