#pragma once
// frmSplash: the first window of the run. Loading it reads the workstation file into the
// program-wide values (MMPosSet: the workstation and connection values; MMOemSet: title,
// maker line, series number and code, versions, the splash picture and size). A workstation
// file that cannot be opened or read ends the program with its message.
#include <QWidget>

class QLabel;

class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);

    // Reads the workstation file. False when it has shown its message and ended the program
    // (under test the end is recorded and load returns).
    bool load();

    QLabel* Image2 = nullptr;

private:
    QString StepText;
};
