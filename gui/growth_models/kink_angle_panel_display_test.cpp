#include "gui/growth_models/kink_angle_panel.hpp"

#include <gtest/gtest.h>
