// Precompiled for the GUI libraries.
#pragma once
#include <wx/wxprec.h>
#include <wx/wx.h>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
