// The Five Elements window's clicks; its controls are named with the martial-art windows.
#pragma once

void OnFiveElementsEvent(int value);

// An element (1 to 5) trained: its value and the five-elements skill on the window.
void ShowFiveElementTrained(int element, int value, int skill);
// The element in use (1 to 5; anything else none) pressed, the others released, and the main
// bar's picture for an active or a resting Five Elements.
void ShowFiveElementInUse(int element, bool active);
