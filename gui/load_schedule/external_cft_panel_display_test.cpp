#include "gui/load_schedule/external_cft_panel.hpp"

#include <gtest/gtest.h>

#include "testsupport/kit_window_testing.hpp"
