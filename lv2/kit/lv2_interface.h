// The LV2 interfaces the plug-in uses, from Debian's lv2-dev headers (ISC).
// The adapter includes nothing else of LV2, so this is the whole surface.
#pragma once

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>
