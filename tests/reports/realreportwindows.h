#pragma once
// The real report windows in the registry for one test, with the ten working slots free before
// and after it: for the tests of the windows that open reports.
#include "platform/ui/windowregistry.h"
#include "reports/reportstore.h"
#include "reports/ui/frmreport.h"
#include "reports/ui/frmreportclone.h"

namespace testing_support {

class RealReportWindows {
public:
    RealReportWindows()
    {
        reports::registerReportWindows();
        reports::ReportSlots().fill(QString());
    }
    ~RealReportWindows()
    {
        UnregisterWindow(QStringLiteral("FrmReportClone"));
        UnregisterWindow(QStringLiteral("FrmReport"));
        reports::ReportSlots().fill(QString());
    }
    RealReportWindows(const RealReportWindows&) = delete;
    RealReportWindows& operator=(const RealReportWindows&) = delete;
};

} // namespace testing_support
