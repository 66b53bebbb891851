// The program's check of its own image against the digest recorded into it after linking.
#pragma once

// True when the code and read-only data of the program file that was started hash to the digest
// that the build recorded in it. False for a modified file, and for a program that
// never had its digest recorded.
bool ProgramImageIntact();
