// Shared by the tab strip, drop-down and text box tests: the resource archive, event pumping with a bound, pixels
// read back from the X server, and screenshots into the build folder's screens/.
#pragma once

#include <wx/colour.h>
#include <wx/image.h>
#include <wx/string.h>

#include <chrono>
#include <functional>
#include <string>

class wxWindow;

namespace boxes_test {

// Points the program at the resource archive of this build (the icons live there).
void UseBuildResources();

// Processes events until `condition` holds or the time-out passes; the condition's final value.
bool PumpUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));
// Processes events for a short while (lets repaints and window-manager replies through).
void PumpFor(std::chrono::milliseconds duration);

// Shows, raises and waits until the window manager has made the frame active and it has been painted.
bool ShowAndActivate(wxWindow* frame);

// The pixels of a window's client area as they are on screen.
wxImage GrabClientArea(wxWindow* window);
wxColour PixelAt(const wxImage& image, int x, int y);

// Colour distance as the largest channel difference.
int ColourDistance(const wxColour& a, const wxColour& b);

// Moves the pointer / clicks / types with xdotool (screen pixels), waiting for xdotool to finish.
void MovePointer(int x, int y);
void ClickAt(int x, int y);
void TypeKeys(const std::string& keys); // xdotool key syntax, e.g. "BackSpace" or "alt+Down"
void TypeText(const std::string& text);

// Saves the whole screen (as the X server has it) to <build>/screens/<name>.png.
void SaveScreenshot(const std::string& name);

// Switches the palette and GTK to the dark or light variant (for the rest of this process).
void UseDarkTheme(bool dark);

} // namespace boxes_test
