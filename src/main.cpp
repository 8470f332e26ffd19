// Entry point: everything starts in MyApp.
#include "app/MyApp.h"

wxIMPLEMENT_APP(MyApp);
