#pragma once
// The two screens of the tab "Sécurité", registered under the frame class names its views give.
void EnregistrerFichesSecurite();
