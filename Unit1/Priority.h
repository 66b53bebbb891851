// The monitor asks for the highest priority so its samples keep their pace on a busy machine.
#pragma once

// The real-time priority class for the process and the highest priority for its thread.
void RaisePriority();
