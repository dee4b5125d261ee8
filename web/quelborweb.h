// The calculation behind a small C interface for the page: the thirteen field
// texts in, every text the run writes or warns with, in order, out.
#ifndef QUELBOR_WEB_QUELBORWEB_H
#define QUELBOR_WEB_QUELBORWEB_H

#ifdef __cplusplus
extern "C" {
#endif

// Bytes each input buffer holds, its terminating zero included: the dialog's
// edit limit, well past the 9 characters the run reads.
#define QUELBOR_WEB_FIELD_CAPACITY 256

// A step that is a warning rather than a write to a field.
#define QUELBOR_WEB_WARNING (-1)

// The input buffer of `field` (a number of the calculation's Field order:
// Child 0, Car 1, Income 2, Interest 3, Mastercard 4, Other 5, Principle 7,
// StoreCr1 9, StoreCr2 10, StoreCr3 11, Student 12, Term 13, Visa 15), or
// null for a result field or a number out of range. The caller writes the
// field's text there as 8-bit bytes with a terminating zero; an empty text is
// a blank field. Texts stay until overwritten, as a dialog's fields do.
char* quelbor_web_field(int field);

// One Calculate run over the texts in the buffers. Returns the number of
// steps it made; each is a text written to a field or a warning, in the
// order the run made them, and stays readable until the next run.
int quelbor_web_calculate(void);

// The field (Total 14, Payment 6, Solution 8) that step `step` writes, or
// QUELBOR_WEB_WARNING; QUELBOR_WEB_WARNING too for a step out of range.
int quelbor_web_step_field(int step);

// The text of step `step`, zero-terminated; the empty text out of range.
const char* quelbor_web_step_text(int step);

#ifdef __cplusplus
}
#endif

#endif
