// The PC keyboard below and the BIOS above. Key events become set 1 scan
// codes (make code, break code = make + 0x80, 0xE0 before the grey keys and
// the right Alt and Control). Unhooked, they fill the type-ahead buffer of
// character and scan code pairs and the Shift state; hooked, the hook gets
// every byte. The operations of console.h for the keyboard state live here;
// those that read the keyboard are in input_pump.cpp.
#pragma once

#include "console/input_event.h"

// One key event from the terminal. A key from a terminal without releases
// presses its modifiers and itself; ReleaseTappedKeys lets them go.
void DeliverKeyEvent(const KeyEvent& event);

// Releases what the last press-only key pressed, once the program has read
// it (taken its character from the buffer, or had its bytes through the
// hook). True when it released anything.
bool ReleaseTappedKeys();

// True while a press-only key waits in the buffer for the program: the next
// keys wait in the terminal meanwhile, so that each is seen with its own
// modifiers.
bool TapAwaitingRead();

// The BIOS bytes the program reads (GetKey): a character, or 0 and then the
// extended code.
bool TypedByteWaiting();
// Only while TypedByteWaiting.
std::uint8_t TakeTypedByte();

// Empties the buffer, lets every key go and unhooks (a fresh keyboard).
void ResetKeyboard();
