// The calculation behind a small C interface for the page: the thirteen field
// texts in, every text the run writes or warns with, in order, out.
#ifndef QUELBOR_WEB_QUELBORWEB_H
#define QUELBOR_WEB_QUELBORWEB_H

#ifdef __cplusplus
#include "fields.h"

extern "C" {
#endif

// Bytes each input buffer holds, its terminating zero included: the dialog's
// edit limit, well past the characters the run reads.
#define QUELBOR_WEB_FIELD_CAPACITY quelbor::kFieldTextLength

// A step that is a warning rather than a write to a field.
#define QUELBOR_WEB_WARNING (-1)

// The fields are numbered from 0 in the calculation's order; the module
// tells their names (quelbor-calc's options and CSV columns) and kinds, so
// that no caller keeps a table of its own.

// The name of field `field` ("visa", "store-credit-1", "total", ...), or
// null for a number out of range.
const char* quelbor_web_field_name(int field);

// The key of field `field`, the id of its element on the page ("visa",
// "storecr1", "total", ...), or null for a number out of range.
const char* quelbor_web_field_key(int field);

// Characters of a field's text that a run reads.
int quelbor_web_counted_chars(void);

// The input buffer of `field`, or null for a result field or a number out of
// range. The caller writes the field's text there as 8-bit bytes with a
// terminating zero; an empty text is a blank field. Texts stay until
// overwritten, as a dialog's fields do.
char* quelbor_web_field(int field);

// One Calculate run over the texts in the buffers. Returns the number of
// steps it made; each is a text written to a field or a warning, in the
// order the run made them, and stays readable until the next run.
int quelbor_web_calculate(void);

// The result field that step `step` writes, or QUELBOR_WEB_WARNING; QUELBOR_WEB_WARNING too for a step out of range.
int quelbor_web_step_field(int step);

// The text of step `step`, zero-terminated; the empty text out of range.
const char* quelbor_web_step_text(int step);

// What the page shows below the dialog about the loan of the last run,
// each text zero-terminated and readable until the next run.

// The share of income as a percentage with two decimals ("15.09"), or ""
// where the run has no verdict.
const char* quelbor_web_share(void);

// The most the monthly debts could grow by with the loan still affordable,
// in cents with two decimals ("627.24"); below 0 the cut that would make it
// so; "" where the run has no verdict or no cut would.
const char* quelbor_web_headroom(void);

// The largest affordable principal with every other field as the run read
// it, in whole cents with two decimals ("40934.54"), or "" where none is.
const char* quelbor_web_max_principle(void);

// The schedule's own options, which quelbor-calc takes as --extra and
// --start: texts in buffers as the fields' are, blank for none.
#define QUELBOR_WEB_OPTION_EXTRA 0  // paid on top of every monthly payment
#define QUELBOR_WEB_OPTION_START 1  // the first payment's month, YYYY-MM
#define QUELBOR_WEB_OPTION_COUNT 2
char* quelbor_web_option(int option);

// Lists the schedule of the last run's loan with the options, by month, or
// by year where `yearly` is not 0, and returns its number of rows, or 0
// where it has none, for the reason quelbor_web_schedule_refusal or, for
// an option's text that is no value of it, quelbor_web_option_refusal gives.
int quelbor_web_schedule(int yearly);

// Why the last listed schedule is empty, or "".
const char* quelbor_web_schedule_refusal(void);
const char* quelbor_web_option_refusal(void);

// The last listed schedule's total paid and total interest with two
// decimals, or "" where it has none.
const char* quelbor_web_total_paid(void);
const char* quelbor_web_total_interest(void);

// With an extra payment, the interest it saves ("" without one) and how many
// months sooner the loan is paid; with a first month, the last payment's
// month ("2030-03"), else "".
const char* quelbor_web_interest_saved(void);
int quelbor_web_months_sooner(void);
const char* quelbor_web_paid_off(void);

// Note `note` (from 0) on the last listed schedule, such as a balloon's, or
// null past the last.
const char* quelbor_web_schedule_note(int note);

// The name of column `column` (from 0) of the last listed schedule, as
// quelbor-calc's CSV header gives it ("number", "month" with a first month,
// "payment", ...; "year", "paid", ... by year), or null out of range.
const char* quelbor_web_schedule_column_key(int column);

// Row `row` (from 0) of the last listed schedule as its columns' texts
// separated by spaces: number, month with a first month, payment, interest,
// principal repaid, balance after; by year, year, paid, interest, principal
// repaid, balance at its end; "" out of range.
const char* quelbor_web_schedule_row(int row);

#ifdef __cplusplus
}
#endif

#endif
