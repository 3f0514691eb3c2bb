#pragma once
// Moving the current row of a list grid (a table view whose model holds the list's rows, then
// filler rows that fill the page).

class QTableView;

// Makes the model's row `row` current and selected, on the first shown column after the hidden
// key column 0; a row outside the model clears the current row. The row goes to the top of the
// grid as far as the data rows below it fill the page; a row near the end of the list goes no
// higher than the page that ends with the last data row, so the rows above it stay in sight
// instead of going under the header while filler rows fill the page.
void SelectListRow(QTableView* view, int row, int dataRows);
