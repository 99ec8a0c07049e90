// Program entry of the launcher Quor.
#include <cstdio>

int main()
{
    std::fputs("Quor: the launcher is not built yet\n", stderr);
    return 0;
}
