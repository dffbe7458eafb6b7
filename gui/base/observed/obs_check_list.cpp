#include "gui/base/observed/obs_check_list.hpp"

// The one instance the widgets and the growth wizards use, built once here.
template class ObsCheckList<double>;
