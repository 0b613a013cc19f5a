#pragma once
// The stretch of a text edit's document on screen, found without Qt's hit test,
// which walks the document's blocks from the top and so costs more the further
// down the view is.

#include <utility>

class QTextEdit;

// Document positions of the first and last character shown in the viewport (the
// first line touching its top, the end of the last line touching its bottom).
// Blocks are found by bisection and lines within a block by bisection, so the cost
// grows with the logarithm of the document's length.
std::pair<int, int> visibleTextRange(const QTextEdit &view);
