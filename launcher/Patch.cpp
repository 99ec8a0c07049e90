#include "Patch.h"

int CheckInstalledFiles()
{
    // TODO(file-check): compare the installed files with the check lists.
    return 1;
}
