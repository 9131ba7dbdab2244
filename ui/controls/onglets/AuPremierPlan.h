#pragma once
// Brings a control's window in front of its siblings (none: nothing).
class TWinControl;
void AuPremierPlan(TWinControl* AControle);
