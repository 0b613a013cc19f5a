#pragma once
// Recovery copies of the document after a crash, a power cut or a killed session.
//
// While the document is modified, a copy (RTF through our writer, plus a record)
// goes to the user's recovery folder once the user has paused for idleMs, at most
// once per intervalMs. A Save, New, Open or an orderly close removes it. At start
// the copies of processes that are gone are offered, newest first.

class frmMainText;

// Starts keeping recovery copies for the window's document.
void connectRecovery(frmMainText &w);

// Start-up question: offers the copies left by Quillets that are gone. Yes loads
// one as the modified document under its own name; No deletes it.
void offerRecoveredDocuments(frmMainText &w);

// Writes the window's copy now, as the timer would once the user pauses, and
// returns the milliseconds the window's own thread spent on it (for the benchmark).
double writeRecoveryCopyNow(frmMainText &w);
