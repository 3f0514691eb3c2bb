#pragma once
// The picture at the left of the account-set wizards, drawn rather than shipped as an image
// file: a deep blue panel that lightens downwards, with an open ledger and a calendar leaf.
#include <QPixmap>
#include <QRect>
#include <QSize>

class QLabel;
class QWidget;

QPixmap WizardPicture(QSize size);

// The framed box "Image1" on `parent` at `geometry`, showing the picture drawn to fill it.
QLabel* NewWizardPictureBox(QWidget* parent, const QRect& geometry);
