// The control and command ids of dialog template 1, and which field each
// edit control holds: what the dialog and the page's form both build on.
#ifndef QUELBOR_DIALOG_TMAINDLGIDS_H
#define QUELBOR_DIALOG_TMAINDLGIDS_H

#include "fields.h"

// Control and command ids of dialog template 1.
enum {
  IDC_VISA = 101,
  IDC_MASTERCARD = 102,
  IDC_CAR = 103,
  IDC_STORECR1 = 104,
  IDC_STORECR2 = 105,
  IDC_STORECR3 = 106,
  IDC_OTHER = 107,
  IDC_CHILD = 108,
  IDC_STUDENT = 109,
  IDC_PRINCIPLE = 110,
  IDC_INTEREST = 111,
  CM_CALCULATE = 112,
  IDC_PAYMENT = 113,
  IDC_TERM = 114,
  CM_CLEAR = 115,
  IDC_TOTAL = 116,
  IDC_INCOME = 117,
  IDC_SOLUTION = 118,
};

// The edit control of each field, in quelbor::Field order.
constexpr int kFieldControlIds[quelbor::kFieldCount] = {
  IDC_CHILD,    IDC_CAR,      IDC_INCOME,   IDC_INTEREST, IDC_MASTERCARD, IDC_OTHER,
  IDC_PAYMENT,  IDC_PRINCIPLE, IDC_SOLUTION, IDC_STORECR1, IDC_STORECR2,  IDC_STORECR3,
  IDC_STUDENT,  IDC_TERM,     IDC_TOTAL,    IDC_VISA,
};

#endif
