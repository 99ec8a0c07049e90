// The message loop and the frame it runs while the queue is empty.
#pragma once

// Runs frames while the queue is empty until the quit message; 1.
int RunMessageLoop();
// One frame; 1.
int ProcessFrame();
// Plays the positional sounds queued during the frame and empties the queue.
void PlayQueuedSounds();
