#pragma once
// The system's default beep (a refused key). Main thread only.
void MessageBeep();
