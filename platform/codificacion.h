// Older name of platform/encoding.h (UTF-8 and Windows-1252 conversions);
// include "platform/encoding.h" in new code.
#pragma once

#include "platform/encoding.h"
