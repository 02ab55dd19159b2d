// A fixture: a front end that reaches into another front end.
#pragma once

#include "vst3/sorvel_vst3.h"
