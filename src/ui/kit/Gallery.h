// Test builds only: a frame that shows each UI-kit control at its best size, for screenshots and for tests that
// drive the controls from outside the program.
#pragma once

class wxFrame;

// Opens the frame "Quillmere gallery". Once it is on screen, prints (flushed) one line per control:
// "control <class name>[/disabled] <x> <y> <width> <height>" in X11 screen pixels; then "tool <position> <kind> ..."
// for each toolbar item, "popup PreviewTip <x> <y> <width> <height>" for the clip preview shown beside the frame (and
// "popup PreviewTip hidden" once the pointer moves over the frame), "click <name>" for each button press, and
// "tip shown <x> <y> <width> <height>" / "tip hidden" as the fluent tooltip comes and goes.
wxFrame* OpenGallery();
