#pragma once
// The picture at the left of the account-set wizards, drawn rather than shipped as an image
// file: a deep blue panel that lightens downwards, with an open ledger and a calendar leaf.
#include <QPixmap>
#include <QSize>

QPixmap WizardPicture(QSize size);
