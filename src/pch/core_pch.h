// Precompiled for the logic libraries (wxUSE_GUI=0).
#pragma once
#include <wx/wxprec.h>
#include <wx/string.h>
#include <wx/log.h>
#include <wx/datetime.h>
#include <wx/wxsqlite3.h>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
