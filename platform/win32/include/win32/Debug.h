// The debugger output channel. There is no debugger to listen here, so the text goes to
// standard error, where a person running the program or a test can see it.
#pragma once

void OutputDebugStringA(const char* text);
