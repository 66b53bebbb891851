// The program's check of its own image against the digest recorded into it after linking.
#pragma once

// True when the code and read-only data of the running program, as loaded, hash to the digest
// that the build recorded in the program file. False for a modified file, and for a program that
// never had its digest recorded.
bool ProgramImageIntact();
