// A fixture: a host library header that reaches into a plug-in front end.
#pragma once

#include "vst/sorvel.h"
