#include "shell/ScreenShot.h"

int SaveScreenShot()
{
    // TODO(screenshots): stamp the date onto the back buffer and save it as a JPEG file.
    return 0;
}
