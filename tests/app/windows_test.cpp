// The program's windows against the function table that opens them.
#include "app/windows.h"
#include "shell/ui/functable.h"

#include <gtest/gtest.h>
#include <iostream>

namespace {

// The program's registered windows must have the elements that the table writes and tests,
// under the same names. Lists the functions that still have no window (their names do
// nothing until the window's area registers it): this records the gap, it does not fail
// because of it.
TEST(FunctionTableGap, RegisteredWindowsAgreeAndTheRestAreListed)
{
    registerAllWindows();
    EXPECT_EQ(FunctionElementMismatches(), QStringList());

    const QStringList missing = FunctionsWithoutWindow();
    ::testing::Test::RecordProperty("FunctionsWithoutWindow", missing.join(QStringLiteral("; ")).toStdString());
    std::cout << "Functions without a window yet (" << missing.size() << "):\n";
    for (const QString& line : missing)
        std::cout << "  " << line.toStdString() << '\n';
}

} // namespace
