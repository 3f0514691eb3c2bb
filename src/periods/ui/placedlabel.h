#pragma once
// A caption label sized to its text at a place given in twips.
#include "platform/ui/twips.h"

#include <QLabel>

inline QLabel* PlacedLabel(const QString& text, QWidget* parent, int left, int top)
{
    auto* l = new QLabel(text, parent);
    l->adjustSize();
    l->move(Twips(left), Twips(top));
    return l;
}
