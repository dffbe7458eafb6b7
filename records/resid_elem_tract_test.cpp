#include "records/resid_elem_tract.hpp"
