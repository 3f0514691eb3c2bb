#pragma once
// The workstation file POS_CONFIG.KX: a small database of each workstation's own that says
// which workstation this is and where its account-set database lies (MMPosSet, one row), and
// carries the installation's branding (MMOemSet, one row of scrambled texts and pictures).
//
// The program never creates it at start-up; an installation gets one from CreateWorkstationFile
// (shopdesk --init-home).
#include "schema/schemasteps.h"

#include <QString>

// The file name of the workstation file in the program folder.
inline const QString PosConfigFileName = QStringLiteral("POS_CONFIG.KX");

// The structure version recorded in a new workstation file.
inline constexpr int WorkstationStructureVersion = 2;

// The one MMPosSet row of a new workstation file.
struct WorkstationPosRow {
    QString PosNo = QStringLiteral("1");
    QString SqlDatabase;   // file name of the account-set database
    QString DataPath;      // its folder; empty: the program folder
};

// The branding of a new workstation file, in plain form (stored scrambled).
struct WorkstationBranding {
    // The program's default title, the one the boxes before the splash carry, so that one title
    // is seen throughout; a home branded otherwise keeps its own.
    QString ProductName = QStringLiteral("行业管理软件");
    QString CorpName = QStringLiteral("shopdesk");
    QString ProductVer = QStringLiteral("7400");
    // FZConSet: the series code, the seat or room word and the version numbers.
    QString ZConSet = QStringLiteral("PRG_XL0=HYK,PDX=桌台,VER_Major=4,VER_Minor=0,VER_Revision=0");
    QString CorpInfo = QStringLiteral("shopdesk 商业管理软件");
};

// The tables of the workstation file: MMPosSet, MMOemSet and the catalogue MMCreateObject
// (no rows).
SchemaSteps WorkstationTableSteps();
// The catalogue table MMCreateObject alone, which version 2 added.
SchemaSteps ObjectCatalogSteps();

// Creates the workstation file `path` (which must not exist yet) with its one MMPosSet row and
// its branding row, the texts scrambled with G().ScrambleKey. "" or the reason of the failure.
QString CreateWorkstationFile(const QString& path, const WorkstationPosRow& pos,
                              const WorkstationBranding& branding = WorkstationBranding());
