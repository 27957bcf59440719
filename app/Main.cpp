// The program's entry: the application object does the work, as the framework's WinMain has it do.
#include "afx/afx.h"

#include "app/TessarinApp.h"

int main(int argc, char** argv)
{
    // Naming the application object also links it in from the application library.
    if (AfxGetApp() != &theApp)
        return 1;
    return AfxWinMain(argc, argv);
}
