#pragma once
// The yes/no question about something wrong, asked before the program has a message loop of its
// own (the option files read at start-up): a confirmation box with the error's band and icon,
// "&Oui" focused, shown modally on a loop made for it when none lives yet. Main thread, the
// widget application created.
#include <string>

class TKvbsSkinData;

// True when the user answered "&Oui"; ASkinData: the skin to dress it in, none for the default.
bool PoserQuestionErreur(const std::u16string& AQuestion, TKvbsSkinData* ASkinData);
