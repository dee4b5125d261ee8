// The analysis dialog: thirteen input fields, three results, and the
// Calculate and Clear commands.
#ifndef QUELBOR_DIALOG_TMAINDLG_H
#define QUELBOR_DIALOG_TMAINDLG_H

#include "dialog.h"
#include "edit.h"
#include "tmaindlgids.h"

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
