// For the devices: a fresh console, as at program start.
#pragma once

void ResetSession();
