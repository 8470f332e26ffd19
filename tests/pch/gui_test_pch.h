// Precompiled for the test programs that link the windows: the toolkit and the test framework are most of what
// every one of their files compiles.
#pragma once
#include <wx/wxprec.h>
#include <wx/wx.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>
