// qxplayer: the demo player. Its command line is fixed: nothing plays
// demo.dat from the current folder, a name containing ".dat" plays that
// packed file, anything else names a demo description among loose files.
#include "app/command_line.h"
#include "app/player.h"

int main(int argc, char** argv)
{
    return WinMain(joinCommandLine(argc, argv));
}
