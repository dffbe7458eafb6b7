#include "records/crack_traction_list.hpp"
