#include "records/crack_traction.hpp"
