// The cross-process peer program of the tests (see PeerProgram.h).
#include "PeerProgram.h"

int main(int argc, char** argv) { return xproc::RunXprocPeer(argc, argv); }
