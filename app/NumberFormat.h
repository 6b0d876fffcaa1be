#pragma once

// The window's number formats (FormatFixed for the running read-outs of x
// and y) live with every other displayed number in charts/NumberText.
#include "charts/NumberText.h"
