// The program's command and control ids, which the resource script and the
// classes answering them both include, and the edit control of each field.
#ifndef QUELBOR_RESOURCES_QUELBORIDS_H
#define QUELBOR_RESOURCES_QUELBORIDS_H

#include "windefs.h"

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

// Help/About, in menu 100.
const UINT CM_HELPABOUT = 2009;

// The edit control of each of the dialog's sixteen fields, in the order the
// dialog creates its edit members, which is the calculation's field order
// (quelbor::Field); its users check the count against it.
constexpr int kFieldControlIds[] = {
  IDC_CHILD,    IDC_CAR,      IDC_INCOME,   IDC_INTEREST, IDC_MASTERCARD, IDC_OTHER,
  IDC_PAYMENT,  IDC_PRINCIPLE, IDC_SOLUTION, IDC_STORECR1, IDC_STORECR2,  IDC_STORECR3,
  IDC_STUDENT,  IDC_TERM,     IDC_TOTAL,    IDC_VISA,
};

#endif
