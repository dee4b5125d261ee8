// The analysis dialog: thirteen input fields, three results, and the
// Calculate and Clear commands.
#ifndef QUELBOR_DIALOG_TMAINDLG_H
#define QUELBOR_DIALOG_TMAINDLG_H

#include "dialog.h"
#include "edit.h"
#include "fields.h"
#include "quelborids.h"

// The transfer buffer: one text per edit member, in creation order.
struct TMainDlgXfer {
  char MyChild[quelbor::kFieldTextLength];
  char MyCar[quelbor::kFieldTextLength];
  char MyIncome[quelbor::kFieldTextLength];
  char MyInterest[quelbor::kFieldTextLength];
  char MyMastercard[quelbor::kFieldTextLength];
  char MyOther[quelbor::kFieldTextLength];
  char MyPayment[quelbor::kFieldTextLength];
  char MyPrinciple[quelbor::kFieldTextLength];
  char MySolution[quelbor::kFieldTextLength];
  char MyStoreCr1[quelbor::kFieldTextLength];
  char MyStoreCr2[quelbor::kFieldTextLength];
  char MyStoreCr3[quelbor::kFieldTextLength];
  char MyStudent[quelbor::kFieldTextLength];
  char MyTerm[quelbor::kFieldTextLength];
  char MyTotal[quelbor::kFieldTextLength];
  char MyVisa[quelbor::kFieldTextLength];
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
