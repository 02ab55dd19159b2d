// A fixture: a run-time header that reaches up into the plug-in core.
#pragma once

#include "plugin_core/plugin_controls.h"
