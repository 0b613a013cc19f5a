#pragma once
// Which runs of a paragraph are words to check: Unicode word boundaries,
// apostrophes inside words kept; words with digits, addresses and words over
// 100 characters are never checked.

#include <QList>
#include <QString>
#include <QStringView>

namespace spellwords {

inline constexpr int kMaxCheckedLength = 100;
inline constexpr int kMaxSuggestedLength = 50;   // Hunspell can take seconds over longer words

struct Word {
    int start = 0;
    int length = 0;
};

// The words of text (one paragraph) to check, in order. Only words that lie
// wholly inside [from, to) are returned; to < 0 means the end.
QList<Word> wordsToCheck(QStringView text, int from = 0, int to = -1);

// The form the dictionary is asked about: a typographic apostrophe read as '.
QString normalized(QStringView word);

// True when the blank-delimited run reads as a web or mail address.
bool looksLikeAddress(QStringView run);

} // namespace spellwords
