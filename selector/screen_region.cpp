// The globals that the selector shares with the converter.
#include "selector/screen_region.h"

#include "selector/region_selector.h"

std::uint8_t LastKey = 0;
bool MousePresent = false;
const ScreenRegion* referenceRegion = nullptr;
