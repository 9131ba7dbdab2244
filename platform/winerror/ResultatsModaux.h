#pragma once
// The modal results of dialog and message boxes, with their Windows values, declared once for the
// window layer and the program's message handlers.
constexpr int mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7;
