// The five elements: training, use, the charge points and their release, and the points the
// five elements give.
#pragma once

class CPacket;

int OnFiveElementsValue(CPacket* packet);
int OnFiveElementsTrain(CPacket* packet);
int OnFiveElementsUse(CPacket* packet);
int OnFiveElementsPoints(CPacket* packet);
int OnFiveElementsRelease(CPacket* packet);
