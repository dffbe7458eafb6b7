#include "core/wrappers/abaqus_wrapper.hpp"

#include <gtest/gtest.h>
