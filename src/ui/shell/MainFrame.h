// The main window.
#pragma once

// Creates the main window and makes it the main-frame global.
void StartMainFrame();
