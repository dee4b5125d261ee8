// The analysis dialog: thirteen input fields, three results, and the
// Calculate and Clear commands.
#ifndef QUELBOR_DIALOG_TMAINDLG_H
#define QUELBOR_DIALOG_TMAINDLG_H

#include "dialog.h"
#include "edit.h"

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

// The transfer buffer: one 255-byte text per edit member, in creation order.
struct TMainDlgXfer {
  char MyChild[255];
  char MyCar[255];
  char MyIncome[255];
  char MyInterest[255];
  char MyMastercard[255];
  char MyOther[255];
  char MyPayment[255];
  char MyPrinciple[255];
  char MySolution[255];
  char MyStoreCr1[255];
  char MyStoreCr2[255];
  char MyStoreCr3[255];
  char MyStudent[255];
  char MyTerm[255];
  char MyTotal[255];
  char MyVisa[255];
};

extern TMainDlgXfer TMainDlgData;

class TMainDlg : public TDialog {
 public:
  TMainDlg(TWindow* parent, TResId resId, TModule* module = nullptr);
  ~TMainDlg() override;

  bool EvInitDialog(HWND hWndFocus) override;
  bool Find(TEventInfo& eventInfo, TEqualOperator equal = nullptr) override;

  void OnCalculate();
  void OnClear();

  // Created in this order; the framework deletes them with the dialog.
  TEdit* MyChild;
  TEdit* MyCar;
  TEdit* MyIncome;
  TEdit* MyInterest;
  TEdit* MyMastercard;
  TEdit* MyOther;
  TEdit* MyPayment;
  TEdit* MyPrinciple;
  TEdit* MySolution;
  TEdit* MyStoreCr1;
  TEdit* MyStoreCr2;
  TEdit* MyStoreCr3;
  TEdit* MyStudent;
  TEdit* MyTerm;
  TEdit* MyTotal;
  TEdit* MyVisa;

 private:
  static const TResponseTableEntry<TMainDlg> ResponseTable[];
};

#endif
