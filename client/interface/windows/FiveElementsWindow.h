// The Five Elements window, one of the four martial-art windows that share their tabs.
#pragma once

#include "interface/windows/Controls.h"

// WND_FIVE_ELEMENTS: the five arts' icons (150 to 152 at Art1 to Art3, 153 and 154 at Art4 and
// Art5; IconBase + the art's slot), three unused icons, the gauges, the elements' captions, the
// use buttons of elements 1 to 5 (UseBase + element), the train buttons (TrainBase + element)
// and the elements' values (ValueBase + element; element e from 0 to 4 at FirstElement + e).
enum class FiveElementsControl : int {
    Close = 1,
    Title = 3,
    SkillLabel = 6,
    AttacksLabel = 7,
    UseBase = 7,
    FirstUse = 8,
    LastUse = 12,
    Choice = 13,
    Stop = 13,
    SecondGauge = 14,
    FirstGauge = 17,
    Skill = 18,
    FirstRate = 19,
    TrainBase = 24,
    FirstTrain = 25,
    LastTrain = 29,
    ValueBase = 29,
    FirstElement = 30,
    IconBase = 35,
    Art1 = 35,
    Art2 = 36,
    Art3 = 37,
    Unused1 = 38,
    Unused2 = 39,
    Unused3 = 40,
    Art4 = 41,
    Art5 = 42,
    Rate = 43,
    Fire = 44,
    Water = 45,
    Wood = 46,
    Steel = 47,
    Soil = 48,
    HardForceTab = 49,
    SoftForceTab = 50,
    FiveElementsTab = 51,
    RebirthTab = 52,
};

// Its clicks: the tabs, the close button, using, stopping and training an element.
void OnFiveElementsEvent(int value);

// An element (1 to 5) trained: its value and the five-elements skill on the window.
void ShowFiveElementTrained(int element, int value, int skill);
// The element in use (1 to 5; anything else none) pressed, the others released, and the main
// bar's picture for an active or a resting Five Elements.
void ShowFiveElementInUse(int element, bool active);
