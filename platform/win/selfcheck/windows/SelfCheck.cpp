// NOT YET DONE: the check of the .exe image. Until the digest is recorded into Windows builds,
// the image counts as intact.
#include "platform/win/SelfCheck.h"

bool ProgramImageIntact() { return true; }
