#pragma once
// The bill words a new account set starts with: for every bill type at least one word, the
// first word of a type being the one a new bill starts with. Counters start at 1.
#include <QString>
#include <vector>

struct BillWordSeed {
    QString BillType;
    QString Word;
    QString Code;   // the word's code (FCode); the sale window leads its bill numbers with it
};

// In the order the rows are written; within a bill type the order gives FOrder (1, 2, …).
const std::vector<BillWordSeed>& BillWordSeeds();
