// The screenshot key's capture of the back buffer.
#pragma once

// Saves the back buffer as the next ".\screenshot\screenshot%03d.jpg"; 1, or 0 on failure.
int SaveScreenShot();
