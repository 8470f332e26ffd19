// What the main window reaches of the tray icon and the update check, filled in at start-up.
#pragma once

void RegisterShellServices();
